#pragma once

#include "ui/ImageView.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Animation;
}

// The banner that tells the player a task is done. Banners wait in one
// queue and are shown one at a time, oldest first, on the application window
// (above every panel); only its close button takes it away. A banner never
// covers a question: while an alert, a popup or a panel is up it waits, and
// comes once that is answered or closed; one whose news went stale while it
// waited (the reward claimed meanwhile) is dropped unseen. Only the banner's
// body takes touches: around it the game goes on being played.
class MissionCompleteNotifyView : public ui::View {
  public:
    static constexpr double kDuration = 0.3;
    // How often a waiting banner looks whether the screen is free.
    static constexpr double kWaitSeconds = 0.5;

    // Queues a banner for the text; shown as soon as no other is waiting and
    // nothing the player must answer is up. `stillTrue`, when given, is asked
    // before the banner comes: false drops it.
    static void showMessage(const std::string& text, std::function<bool()> stillTrue = {});
    // The banners waiting, the one on screen last.
    static const std::vector<std::shared_ptr<MissionCompleteNotifyView>>& queue();
    static void resetForTests();

    void initWithMessage(const std::string& text);
    // "vip.wav", the scale-in of the body and the icon, onto the window.
    void show();
    // The close button: the icon flies to the menu bar while the body shrinks.
    void onClick();
    // Gone: the next banner comes.
    void next();
    // The body and the icon take touches; the clear rest of the screen lets them through.
    ui::View* hitTest(ui::Point p) override;

    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
    const std::shared_ptr<ui::ImageView>& icon() const { return icon_; }
    const std::string& message() const { return message_; }

  private:
    // Shows the oldest waiting banner once nothing the player must answer is up.
    static void showWhenFree();
    void animationEnded(ui::Animation& animation);

    std::string message_;
    std::function<bool()> stillTrue_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::ImageView> icon_;
};
