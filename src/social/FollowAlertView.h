#pragma once

#include "shell/CunstomButton.h"
#include "shell/SceneViewInterfaces.h"
#include "shell/ShowBaseView.h"

#include "ui/Label.h"

#include "platform/Value.h"

#include <memory>

// The day's result of the player's follow recruitment (answer 1026): how
// many Sina Weibo users just followed, the invitations that cost and those
// left, with a details button (81) that opens the new followers' list over
// the popup, which stays open.
class FollowAlertView : public ShowBaseView, public ShowsItself {
  public:
    static constexpr int kCharacterCreationTag = 2023;

    void init(const platform::Value& info);
    // Pops in just below the character creation when that is on `root`,
    // else on top of `root` (the window without one).
    void show(const ui::ViewPtr& root) override;
    void onClick(const ButtonInfoPtr& info);
    void onClose();

    const std::shared_ptr<ui::Label>& followLabel() const { return followLabel_; }
    const std::shared_ptr<ui::Label>& spentLabel() const { return spentLabel_; }
    const std::shared_ptr<ui::Label>& remainLabel() const { return remainLabel_; }
    const std::shared_ptr<CunstomButton>& detailsButton() const { return detailsButton_; }
    const std::shared_ptr<CunstomButton>& closeButton() const { return closeButton_; }

  private:
    std::shared_ptr<ui::Label> textStrip(double y, const std::string& text);

    platform::Value info_;
    std::shared_ptr<ui::Label> followLabel_, spentLabel_, remainLabel_;
    std::shared_ptr<CunstomButton> detailsButton_, closeButton_;
};
