#pragma once

#include "shell/GuideSeam.h"

#include <memory>

class GuideView;

// The newbie guide as the player sees it: the current step, the tower's
// scroll lock and the step's overlay (`GuideView`) on top of the window.
// The model starts it (`beginGuide` with 0); the scene's and the panels'
// own events move it on through `showGuide`, which shows whatever step it
// is given (1 to 24; no order is checked). A tap on step 24's overlay ends
// it: scrolling on, `needGuide` NO, step 24, and the controller tells the
// model (guide flag 100, the save).
//
// The step is never stored: a guide cut short starts again at step 1.
class PlayerGuideManager {
  public:
    static PlayerGuideManager& getInstance();

    // The model's start (always step 0): the tower back to the top, scrolling
    // off, step 1 shown 0.2 s later. A step of 25 or more only unlocks scrolling.
    void beginGuide(int step);
    // Replaces the overlay by the one of that step (1 to 24) and variant.
    // A step outside that range shows nothing and keeps the current step.
    void showGuide(int step, int step2);
    // Shows the current step, variant 0 (the timer of `beginGuide`).
    void delayGuide();
    // Takes the overlay off the window, if one is shown.
    void removeGuidView();
    // The end of the guide.
    void finishGuide();

    bool needGuide() const { return needGuide_; }
    unsigned guideStep() const { return guideStep_; }
    unsigned guideStep2() const { return guideStep2_; }
    // The overlay on the window; the window owns it.
    std::shared_ptr<GuideView> guideView() const { return guideView_.lock(); }

    // The guide as the scene and its alerts see it (one source for both).
    static GuideSeam::Guide seam();
    // Installs `seam()` into the scene's guide seam (and with it AlertView's query).
    static void install();

    void resetForTests();

  private:
    PlayerGuideManager() = default;
    void setScrollEnabled(bool enabled);

    bool needGuide_ = false;
    unsigned guideStep_ = 0;
    unsigned guideStep2_ = 0;
    std::weak_ptr<GuideView> guideView_;
};
