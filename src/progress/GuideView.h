#pragma once

#include "ui/Geometry.h"
#include "ui/Layer.h"
#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The full-screen overlay of one step of the newbie guide. It draws the
// step's speech bubble (a large dialog with the butler on steps 1 and 24, a
// small bubble with an arrow elsewhere, none on steps 13 and 18), lets
// touches reach the game only inside the step's pass-through rectangle,
// shakes a pointing finger at what to tap, and turns a tap on step 1 into
// step 2 and a tap on step 24 into the end of the guide. Steps 1, 6, 10 and
// 24 have no pass-through rectangle: they swallow every touch (6 and 10 go
// when the game replaces them).
//
// Coordinates are of the 480-point screen; `heightGap` (88 on the
// 568-point screen, else 0) moves the rows measured from the bottom, and
// some rows move by 30 only on the tall screen. Each step names the point
// the finger's tip rests on, inside what the player must tap, and the finger
// is placed from there whatever the size of its art.
class GuideView : public ui::View {
  public:
    enum AlterType { kSmallBubble = 0, kLargeDialog = 1, kNoBubble = 2 };

    // One step's layout on the current screen.
    struct StepLayout {
        int text = 0;     // id in the text table; 0: no bubble
        ui::Point bubble; // the bubble's top-left point
        ui::Point arrow;  // the arrow image's top-left point
        int arrowOrientation = 0;
        std::optional<ui::Rect> passThrough; // none: every touch is swallowed
        std::optional<ui::Point> fingerTip;  // where the finger points; none: no finger
        int fingerOrientation = 0;
    };
    // The layout of a step (1 to 24) for a screen `heightGap` taller than 480.
    static StepLayout layoutOf(int step, double heightGap);

    void init(int step, int step2);
    void initWithGuideStep(int step, int step2) { init(step, step2); }
    ~GuideView() override;

    void drawRect(ui::Canvas& canvas) override;
    bool drawsContent() const override { return true; }
    // False inside a pass-through rectangle: the touch goes to the game below.
    bool pointInside(ui::Point p) const override;
    void touchesBegan(const ui::Touch& touch) override;
    void touchesEnded(const ui::Touch& touch) override;
    // The finger at `point`, turned by its orientation (1 half a turn, 2 a
    // quarter clockwise, 3 a quarter anticlockwise) and shaking 5 points
    // every 0.2 s along y (0, 1) or x (2, 3), for ever, under "shake".
    void addFingerAnimation(ui::Point point, int orientation);
    // Where the finger art of that size goes so that, turned by `orientation`,
    // its tip (the middle of its bottom edge as drawn) rests on `tip`.
    static ui::Point fingerOrigin(ui::Point tip, int orientation, ui::Size size);

    int guideStep() const { return guideStep_; }
    int guideStep2() const { return guideStep2_; }
    int alterType() const { return alterType_; }
    const std::vector<ui::Rect>& touchRects() const { return touchRects_; }
    const std::shared_ptr<ui::Layer>& finger() const { return finger_; }
    double heightGap() const { return heightGap_; }

  private:
    void initTouchRectsAndFingerAnimation();
    void drawAlertAtPoint(ui::Canvas& canvas, ui::Point point, const std::string& text, ui::Point arrowPoint,
                          int orientation);
    void drawLargeDialog(ui::Canvas& canvas, ui::Point point, const std::string& text);

    int guideStep_ = 0;
    int guideStep2_ = 0;
    int alterType_ = kSmallBubble;
    std::vector<ui::Rect> touchRects_;
    std::shared_ptr<ui::Layer> finger_;
    double heightGap_ = 0;
};
