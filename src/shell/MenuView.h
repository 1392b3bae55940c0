#pragma once

#include "ui/View.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CunstomButton;
class MainView;

// The fan menu the menu button opens over the whole screen: six buttons
// spring out of a close button onto a half circle of radius 100 whose centre
// lies 40 points above it, "self" at the far left and "setting" at the far
// right. An item sends ButtonInfo 1 with its index as value and its name as
// key, then the menu closes; a touch anywhere else closes it too. While it
// opens or closes (0.2 s) the application takes no touches; closed, it
// leaves the screen.
class MenuView : public ui::View {
  public:
    static constexpr double kDuration = 0.2;
    static constexpr double kRadius = 100;
    static constexpr double kLift = 40;
    static constexpr std::array<const char*, 6> kNames = {"self",    "gems", "citizens",
                                                          "friends", "stat", "setting"};

    ~MenuView() override;

    // `scene` receives the taps and holds the menu; none: the player's scene.
    void init(MainView* scene = nullptr);
    void initMenuView(MainView* scene = nullptr) { init(scene); }

    // Joins the scene's root view and opens.
    void show();
    void menuOpen();
    void menuClose();
    bool isMenuOpen() const { return menuOpen_; }

    void onMenuClick(CunstomButton& item);
    void onButtonClick(CunstomButton& button);
    void touchesEnded(const ui::Touch& touch) override;
    void removeFromSuperview() override;

    const std::shared_ptr<CunstomButton>& closeButton() const { return closeButton_; }
    const std::vector<std::shared_ptr<CunstomButton>>& menus() const { return menus_; }
    const std::vector<std::string>& buttonNames() const { return buttonNames_; }
    // Where item i stands when the menu is open, relative to the close button's centre.
    static ui::Point openOffset(size_t i);

  private:
    MainView* scene() const;
    void lockTouches();
    void unlockTouches();

    MainView* scene_ = nullptr;
    std::shared_ptr<CunstomButton> closeButton_;
    std::vector<std::shared_ptr<CunstomButton>> menus_;
    bool menuOpen_ = false;
    std::vector<std::string> buttonNames_;
    int touchLocks_ = 0;
};
