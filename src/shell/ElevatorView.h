#pragma once

#include "controller/OCCitizenInfo.h"

#include "ui/ImageView.h"
#include "ui/View.h"

#include <memory>

class CitizenView;
class CunstomButton;
class MainView;

// The elevator car at the left edge of the tower. One is made per process,
// with the player's own tower; the scene places and moves it. Takes no touches.
//
// A visitor task puts the visitor in the car and the pulsing notice button
// (tag 20009) on the scene, near the bottom left; tapping it sends
// ButtonInfo 1 with value 26, scrolls to the ground and starts the task.
// Task kinds: 1 to 3 VIP visitors, 4 a shop visitor, 5 a delivery.
class ElevatorView : public ui::View {
  public:
    static constexpr double kFade = 0.7;

    ~ElevatorView() override;

    void init(const ui::Rect& frame = {});
    void initWithFrame(const ui::Rect& frame) { init(frame); }
    // The art of the car; the first call shows "elevator3.png".
    void setElevatorLevel(int level);
    int level() const { return level_; }
    const std::shared_ptr<ui::ImageView>& elevator() const { return elevator_; }

    // A new task: the visitor replaces the one in the car at once. While the
    // guide runs it shows its step 2 instead of the notice button.
    void addTaskWith(const OCCitizenInfoPtr& info, int floorNum, int type);
    // The notice button, unless the scene shows one already.
    void addNotifyButton();
    void notifyClick(CunstomButton& button);
    // The visitor leaves the car, fading out over 0.7 s or at once.
    void removeCitizen(bool fade);

    const std::shared_ptr<CitizenView>& visitor() const { return visitor_; }
    int nowFloorNum() const { return nowFloorNum_; }
    int taskType() const { return taskType_; }
    // Set by the scene while the task's message is shown.
    bool isTasking() const { return isTasking_; }
    void setIsTasking(bool tasking) { isTasking_ = tasking; }

    // Whether the one elevator of the process has been made.
    static void addMainView(bool made);
    static bool isAddMainView();

  private:
    MainView* scene() const;

    std::shared_ptr<ui::ImageView> elevator_;
    int level_ = 0;
    std::shared_ptr<CitizenView> visitor_;
    int nowFloorNum_ = 0;
    int taskType_ = 0;
    bool isTasking_ = false;
};
