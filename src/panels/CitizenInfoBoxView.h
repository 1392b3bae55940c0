#pragma once

#include "shell/PopView.h"
#include "shell/SceneViewInterfaces.h"

#include "controller/OCCitizenInfo.h"

#include <array>
#include <memory>
#include <string>

class CitizenView;
class CunstomButton;
namespace ui {
class Layer;
class TextLayer;
} // namespace ui

// The resident card (2011): figure, name, home, workplace and dream job, the
// three skills with the bonus each gives, and the buttons dismiss (52 value
// 1), job (52 value 2) and move (52 value 3). The follow button (64 with the
// friend's id) appears only when the controller asks for it.
class CitizenInfoBoxView : public PopView, public HasFollowButton {
  public:
    static constexpr int kButtonIndex = 52;
    static constexpr int kFollowIndex = 64;

    void update(const platform::Value& info) override;
    void drawbackGround() override;
    void setShadowTop();
    void setShadowBottom();
    void removeOnClick(CunstomButton& button);
    void assignOnClick(CunstomButton& button);
    // Makes the follow button on the first call; every call sets its state and title.
    void setFollowButtonEnable(bool enabled, const std::string& title) override;

    // The bonus line of a staff position: "( +3 分钟 )", "( -12% 货物 )", "( +12% 收入 )".
    static std::string bonusText(int position, double addition);

    const OCCitizenInfoPtr& citizenInfo() const { return citizenInfo_; }
    const std::shared_ptr<CunstomButton>& followButton() const { return followButton_; }
    const std::shared_ptr<CitizenView>& figure() const { return figure_; }
    const std::shared_ptr<ui::Layer>& famousBoard() const { return famousBoard_; }
    const std::shared_ptr<ui::Layer>& starView() const { return starView_; }
    const std::shared_ptr<ui::Layer>& socialMark() const { return socialMark_; }
    const std::shared_ptr<ui::TextLayer>& nameLayer() const { return nameLayer_; }
    // Home, workplace and dream job as shown.
    const std::array<std::shared_ptr<ui::TextLayer>, 3>& infoValues() const { return infoValues_; }
    const std::array<std::shared_ptr<ui::Label>, 3>& skillValues() const { return skillValues_; }
    const std::array<std::shared_ptr<ui::Label>, 3>& bonuses() const { return bonuses_; }
    // Dismiss, job and move.
    const std::array<std::shared_ptr<CunstomButton>, 3>& buttons() const { return buttons_; }

  private:
    void send(CunstomButton& button);

    OCCitizenInfoPtr citizenInfo_;
    std::shared_ptr<CunstomButton> followButton_;
    std::shared_ptr<CitizenView> figure_;
    std::shared_ptr<ui::Layer> famousBoard_, starView_, socialMark_;
    std::shared_ptr<ui::TextLayer> nameLayer_;
    std::array<std::shared_ptr<ui::TextLayer>, 3> infoValues_;
    std::array<std::shared_ptr<ui::Label>, 3> skillValues_, bonuses_;
    std::array<std::shared_ptr<CunstomButton>, 3> buttons_;
};
