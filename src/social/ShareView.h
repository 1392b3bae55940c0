#pragma once

#include "shell/CunstomButton.h"
#include "shell/SceneViewInterfaces.h"
#include "shell/ShowBaseView.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

#include <memory>
#include <string>

// The counter shared by the share editors: a text counts 1 per UTF-16 unit
// whose UTF-8 form is three bytes (Chinese) and a half per other unit,
// rounded up; at most 140 may be posted.
namespace sharecount {
constexpr int kLimit = 140;
int textLength(const std::string& text);
// Sets the counter to "n/140" (red past the limit) and enables the share
// button only for a text that is not empty and within the limit.
void calculateTextLength(const std::string& text, ui::Label& counter, CunstomButton& shareButton);

// The pieces both share editors build alike: the editable text on its
// stretched background in `frame` of `parent`, and the network's icon
// (1 Sina Weibo, 2 Tencent Weibo, 3 Renren; none for others) on the share button.
std::shared_ptr<ui::TextView> addTextView(ui::View& parent, const ui::Rect& frame, const std::string& text,
                                          ui::TextViewDelegate* delegate);
void addNetworkIcon(CunstomButton& shareButton, int type, ui::Point origin);
} // namespace sharecount

// The free-standing share editor: a picture, an editable text and the target
// network (1 Sina Weibo, 2 Tencent Weibo, 3 Renren). Cancel sends 59, share
// sends 60 with the network as value; the controller posts and closes it.
class ShareView : public ShowBaseView, public ShowsItself, public EditsShare, private ui::TextViewDelegate {
  public:
    void init(const std::string& editText, const ui::ImagePtr& uploadImage, int type);
    void show(const ui::ViewPtr& root) override;
    void setEditText(const std::string& text);
    void setUploadImage(const ui::ImagePtr& image);
    void onClick(const ButtonInfoPtr& info);

    std::string editText() const override { return textView_->text(); }
    ui::ImagePtr uploadImage() const override { return uploadImageView_->image(); }

    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
    const std::shared_ptr<ui::Label>& wordCountLabel() const { return wordCountLabel_; }
    const std::shared_ptr<CunstomButton>& shareButton() const { return shareButton_; }
    const std::shared_ptr<CunstomButton>& cancelButton() const { return cancelButton_; }

    void touchesEnded(const ui::Touch& touch) override;

  private:
    void textViewDidChange(ui::TextView& view) override;
    void placeImage();

    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::Label> label_, wordCountLabel_;
    std::shared_ptr<ui::ImageView> uploadImageView_;
    std::shared_ptr<CunstomButton> shareButton_, cancelButton_;
};
