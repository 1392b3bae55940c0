#pragma once

#include "shell/PopView.h"
#include "shell/SceneViewInterfaces.h"

#include "controller/OCCitizenInfo.h"

#include "platform/Value.h"

#include <memory>
#include <string>

class AlertView;
class CitizenLayer;
class CunstomButton;
namespace ui {
class ImageView;
class Label;
class TextLayer;
} // namespace ui

// The player card (2020): the player's name, figure, invitations, the new
// followers' badge and one row per social account (1 Sina Weibo, 2 Tencent
// Weibo) that binds (1031) or unbinds (1032) it on the game server. The other
// buttons send only their code: 65 change the look, 68 buy invitations, 80
// the invitations' introduction, 81 the new followers. A row's button has
// the network as tag, its nickname the network + 100.
class UserInfoView : public PopView, public ShowsPlayerCard {
  public:
    static constexpr int kFansTag = 11;
    static constexpr int kChangeLook = 65;
    static constexpr int kBuyInvitations = 68;
    static constexpr int kIntroduction = 80;
    static constexpr int kNewFollowers = 81;

    void update(const platform::Value& info) override;
    // {"fans": n}: the invitations after a purchase.
    void updateAfterInited(const platform::Value& info) override;
    // Shows that resident as the player's figure.
    void changeCitizen(const OCCitizenInfoPtr& citizen) override;
    // The new followers' badge: none below 1, "99" from 100.
    void addFollowCount(int count) override;
    // (Re)builds the row of that network.
    void setLoginState(bool bound, int type, const std::string& nickName);
    void login(CunstomButton& button);
    void logout(CunstomButton& button);
    void alertViewCallBack(AlertView& alert, int buttonIndex);
    void onClick(CunstomButton& button);
    void drawbackGround() override;

    const platform::Value& myDic() const { return myDic_; }
    const std::shared_ptr<CitizenLayer>& citizenLayer() const { return citizenLayer_; }
    const std::shared_ptr<ui::ImageView>& banner() const { return banner_; }
    const std::shared_ptr<ui::Label>& bannerLabel() const { return bannerLabel_; }
    const std::shared_ptr<ui::TextLayer>& nameLayer() const { return nameLayer_; }

  private:
    std::shared_ptr<CunstomButton> codeButton(const ui::Rect& frame, const std::string& normal,
                                              const std::string& highlighted, int buttonIndex);

    platform::Value myDic_;
    std::shared_ptr<CitizenLayer> citizenLayer_;
    std::shared_ptr<ui::ImageView> banner_;
    std::shared_ptr<ui::Label> bannerLabel_;
    std::shared_ptr<ui::TextLayer> nameLayer_;
};
