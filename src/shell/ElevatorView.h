#pragma once

#include "ui/ImageView.h"
#include "ui/View.h"

#include <memory>

// The elevator car at the left edge of the tower. One is made per process,
// with the player's own tower; the scene places and moves it. Takes no touches.
class ElevatorView : public ui::View {
  public:
    void init(const ui::Rect& frame = {});
    void initWithFrame(const ui::Rect& frame) { init(frame); }
    // The art of the car; the first call shows "elevator3.png".
    void setElevatorLevel(int level);
    int level() const { return level_; }
    const std::shared_ptr<ui::ImageView>& elevator() const { return elevator_; }

    // Whether the one elevator of the process has been made.
    static void addMainView(bool made);
    static bool isAddMainView();

  private:
    std::shared_ptr<ui::ImageView> elevator_;
    int level_ = 0;
};
