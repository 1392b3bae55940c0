#pragma once

#include "shell/CunstomButton.h"
#include "shell/SceneViewInterfaces.h"
#include "shell/ShowBaseView.h"

#include "ui/ImageView.h"

#include "platform/HttpClient.h"

#include <memory>
#include <string>

class DrawText;
class QYLoadingView;

// The elevator visitor's invitation to follow another player's Sina Weibo
// account, rewarded with 1 gem: the inviter's picture and name and a
// follow button (69). Removing the popup in any way ends the waiting
// follow letter, so the same invitation is not offered again.
class FollowView : public ShowBaseView, public ShowsItself, public KnowsServerID {
  public:
    static constexpr int kCloseTag = 9999;
    // Avatars larger than this are dropped.
    static constexpr std::size_t kMaxPictureBytes = 1u << 20;

    void init(const std::string& followId, const std::string& name, int type);
    void setServerID(const std::string& uid) override;
    void show(const ui::ViewPtr& root) override;
    void onClick(const ButtonInfoPtr& info);
    void onClose();
    void setFollowButtonEnable(bool enabled, const std::string& title);
    void removeFromSuperview() override;

    const std::shared_ptr<CunstomButton>& followButton() const { return followButton_; }
    const std::shared_ptr<DrawText>& invitation() const { return invitation_; }
    const std::shared_ptr<ui::ImageView>& photoView() const { return photoView_; }
    const std::shared_ptr<QYLoadingView>& spinner() const { return spinner_; }

  private:
    void drawBackGround();
    void addFollowUI();
    void loadPicture(const std::string& url);

    std::string uid_, name_, serverID_;
    int type_ = 0;
    std::shared_ptr<CunstomButton> followButton_;
    std::shared_ptr<DrawText> invitation_;
    ui::ViewPtr photoFrame_;
    std::shared_ptr<ui::ImageView> photoView_;
    std::shared_ptr<QYLoadingView> spinner_;
};
