#pragma once

#include "shell/CunstomButton.h"
#include "shell/PopView.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

#include <memory>
#include <string>

// Panel 2030: after a resident is hired from a social network's friend list,
// the game offers to tell that friend. Data: {"name", "type" (1 Sina Weibo,
// 2 Tencent Weibo, 3 Renren), "friendId"}. The text is a random share text
// with the share link; the player may edit it. Share sends 79 with the text
// and picture and closes the panel; skip only closes it.
class FriendShareView : public PopView, private ui::TextViewDelegate {
  public:
    static constexpr const char* kShareImage = "qy_weibo_shareImage.png";

    void update(const platform::Value& info) override;
    void share();
    void skip();

    const std::string& shareString() const { return shareString_; }
    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
    const std::shared_ptr<ui::Label>& wordCountLabel() const { return wordCountLabel_; }
    const std::shared_ptr<CunstomButton>& shareButton() const { return shareButton_; }
    const std::shared_ptr<CunstomButton>& skipButton() const { return skipButton_; }

    void touchesEnded(const ui::Touch& touch) override;

  private:
    void initUI();
    void textViewDidChange(ui::TextView& view) override;

    platform::Value data_;
    std::string shareString_;
    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::Label> wordCountLabel_;
    std::shared_ptr<ui::ImageView> shareImageView_;
    std::shared_ptr<CunstomButton> shareButton_, skipButton_;
};
