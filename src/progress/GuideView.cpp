/*
 * Draws and drives one newbie-guide step from a table of 24 rows. layoutOf turns a row plus the
 * screen's height gap into positions for the bubble, arrow, pass-through rectangle and finger.
 * init records the step and builds the finger, and drawRect reads the layout again to paint the
 * bubble. pointInside lets touches fall through inside the pass-through rectangles, and
 * touchesEnded hands control back to PlayerGuideManager on steps 1 and 24. init must run first,
 * since it sets heightGap_ and alterType_, which both the layout and the drawing read.
 */
#include "progress/GuideView.h"

#include "progress/PlayerGuideManager.h"

#include "shell/AlertGuideView.h"
#include "shell/AnimationsHelper.h"
#include "shell/ImageCache.h"
#include "shell/QYGlobal.h"
#include "shell/SystemInfo.h"

#include "ui/Canvas.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

const ui::Font kFont{"Arial-BoldMT", 14};
const ui::Font kLineFont{"Arial-BoldMT", 12};
// The small bubble's text box; the bubble is at least this wide plus its margins.
constexpr double kBubbleTextWidth = 194;
constexpr double kBubbleTextHeight = 100;
// Added to the text's height when sizing the bubble, so centred text keeps 10 points above and 10
// below.
constexpr double kBubbleMargin = 20;
// The large dialog's text box.
constexpr double kDialogTextWidth = 170;
constexpr double kDialogTextHeight = 200;

// How a row's y values move on the tall screen: not at all, by the whole
// height gap (rows measured from the bottom) or by 30.
enum class Shift { Fixed, Gap, Thirty };

// One table row in 480-point coordinates, kept in step order so that step n sits at index n - 1;
// finger orientations are read through rotationOf.
struct Row {
    int step;
    int text; // 0: no bubble
    Shift shift;
    double bubbleX, bubbleY;
    double arrowX, arrowY;
    int arrowOrientation;              // -1: no arrow (the large dialog)
    double rectX, rectY, rectW, rectH; // width 0: every touch swallowed
    double tipX, tipY;                 // where the finger's tip rests: on what to tap
    int fingerOrientation;             // -1: no finger
};

// The 24 steps on the 480-point screen.
constexpr Row kRows[] = {
    {1, 4000, Shift::Gap, 50, 150, 0, 0, -1, 0, 0, 0, 0, 0, 0, -1},
    {2, 4001, Shift::Fixed, 60, 110, 130, 95, 2, 80, 30, 150, 73, 100, 66, 3},
    {3, 4002, Shift::Fixed, 60, 110, 130, 186, 3, 0, 207, 320, 80, 165, 250, 1},
    {4, 4003, Shift::Thirty, 40, 100, 100, 85, 2, 80, 50, 78, 33, 100, 67, 3},
    {5, 4004, Shift::Thirty, 60, 200, 150, 185, 2, 36, 99, 224, 107, 74, 145, 3},
    {6, 4005, Shift::Fixed, 60, 110, 130, 186, 3, 0, 0, 0, 0, 0, 0, -1},
    {7, 4006, Shift::Fixed, 60, 110, 130, 186, 3, 0, 207, 320, 80, 165, 250, 1},
    {8, 4007, Shift::Gap, 60, 140, 130, 125, 2, 13, 73, 263, 50, 165, 97, 0},
    {9, 4009, Shift::Gap, 60, 155, 130, 140, 2, 35, 83, 250, 54, 165, 113, 0},
    {10, 4010, Shift::Gap, 60, 140, 130, 125, 2, 0, 0, 0, 0, 0, 0, -1},
    {11, 4011, Shift::Gap, 60, 140, 130, 125, 2, 13, 73, 263, 50, 165, 97, 0},
    {12, 4012, Shift::Gap, 40, 270, 200, 346, 3, 168, 374, 113, 38, 185, 395, 3},
    {13, 0, Shift::Gap, 0, 0, 0, 0, -1, 140, 440, 40, 40, 160, 455, 0},
    {14, 4014, Shift::Fixed, 60, 110, 130, 95, 2, 80, 30, 150, 73, 100, 66, 3},
    {15, 4015, Shift::Fixed, 60, 110, 130, 186, 3, 0, 207, 320, 80, 165, 250, 1},
    {16, 4016, Shift::Thirty, 60, 200, 150, 185, 2, 36, 99, 224, 107, 74, 145, 3},
    {17, 4017, Shift::Fixed, 60, 110, 130, 186, 3, 0, 207, 320, 80, 165, 250, 1},
    {18, 0, Shift::Fixed, 0, 0, 0, 0, -1, 75, 230, 154, 37, 165, 250, 1},
    {19, 4019, Shift::Fixed, 60, 110, 130, 186, 3, 0, 207, 320, 80, 165, 250, 1},
    {20, 4020, Shift::Fixed, 60, 110, 130, 186, 3, 0, 207, 320, 80, 165, 250, 1},
    {21, 4021, Shift::Gap, 60, 170, 143, 155, 2, 135, 81, 77, 77, 166, 116, 0},
    {22, 4022, Shift::Thirty, 46, 170, 130, 155, 2, 5, 93, 300, 60, 140, 118, 0},
    {23, 4023, Shift::Gap, 80, 256, 211, 332, 3, 170, 376, 116, 34, 200, 395, 3},
    {24, 4024, Shift::Gap, 50, 150, 0, 0, -1, 0, 0, 0, 0, 0, 0, -1},
};

// Orientation 1 gives half a turn, 2 a quarter turn, 3 a negative quarter turn, and any other
// code, including 0 and -1, gives no turn.
double rotationOf(int orientation) {
    return orientation == 1 ? M_PI : orientation == 2 ? M_PI / 2 : orientation == 3 ? -M_PI / 2 : 0;
}

// Gap rows move by the whole gap: with a gap of 88, step 1's bubble goes from y 150 to 238. Thirty
// rows move by 30 whenever any gap exists, and Fixed rows never move.
double shiftOf(Shift shift, double heightGap) {
    switch (shift) {
    case Shift::Gap:
        return heightGap;
    case Shift::Thirty:
        // y + heightGap - (gap - 30): the tall screen's gap is the height gap.
        return heightGap > 0 ? 30 : 0;
    case Shift::Fixed:
        break;
    }
    return 0;
}

// Only these two steps draw the large dialog, and they are also the only steps whose taps
// touchesEnded acts on.
bool isLargeDialog(int step) {
    return step == 1 || step == 24;
}

} // namespace

// A step outside 1 to 24 returns the default layout with text 0, so init treats it as a step with
// no bubble, no finger and no pass-through rectangle.
GuideView::StepLayout GuideView::layoutOf(int step, double heightGap) {
    StepLayout layout;
    if (step < 1 || step > 24) return layout;
    const Row& row = kRows[step - 1];
    double dy = shiftOf(row.shift, heightGap);
    layout.text = row.text;
    layout.bubble = {row.bubbleX, row.bubbleY + dy};
    layout.arrow = {row.arrowX, row.arrowY + dy};
    // Rows without an arrow store -1; clamping it to 0 keeps the field a valid orientation, and
    // those rows never draw the small bubble anyway.
    layout.arrowOrientation = std::max(row.arrowOrientation, 0);
    // For example, step 12 on a screen with a gap of 88 passes touches through in the rectangle at
    // 168, 462, 113 by 38.
    if (row.rectW > 0) layout.passThrough = ui::Rect(row.rectX, row.rectY + dy, row.rectW, row.rectH);
    if (row.fingerOrientation >= 0) {
        layout.fingerTip = ui::Point{row.tipX, row.tipY + dy};
        layout.fingerOrientation = row.fingerOrientation;
    }
    return layout;
}

void GuideView::init(int step, int step2) {
    // The width is fixed at 320, while the height follows the screen.
    View::init(ui::Rect(0, 0, 320, QYGlobal::height()));
    setBackgroundColor(ui::Color::clear());
    guideStep_ = step;
    guideStep2_ = step2;
    alterType_ = isLargeDialog(step) ? kLargeDialog : kSmallBubble;
    // On a 568-point screen this gives 568 - 480 = 88; on every other device the gap is 0.
    heightGap_ = QYGlobal::isiPhone5() ? QYGlobal::height() - 480 : 0;
    // alterType_ is set before this call because it may change it to kNoBubble.
    initTouchRectsAndFingerAnimation();
}

GuideView::~GuideView() {
    if (finger_) finger_->removeAllAnimations();
}

void GuideView::initTouchRectsAndFingerAnimation() {
    StepLayout layout = layoutOf(guideStep_, heightGap_);
    // Rows with text 0 (steps 13 and 18) override the small bubble chosen in init.
    if (layout.text == 0) alterType_ = kNoBubble;
    if (layout.passThrough) touchRects_.push_back(*layout.passThrough);
    if (layout.fingerTip) {
        ui::ImagePtr art = ImageCache::loadNamed("qy_guide_finger.png");
        // The art is loaded here only to measure it for placement; addFingerAnimation loads it
        // again for the layer's contents.
        ui::Size size = art ? art->size() : ui::Size{0, 0};
        addFingerAnimation(fingerOrigin(*layout.fingerTip, layout.fingerOrientation, size),
                           layout.fingerOrientation);
    }
}

// Worked example: art 40 by 60, tip (100, 66). Orientation 0 gives a centre of (100, 36) and an
// origin of (80, 6). Orientation 1 gives a centre of (100, 96) and an origin of (80, 66), so after
// the half turn the bottom middle lands on the tip.
ui::Point GuideView::fingerOrigin(ui::Point tip, int orientation, ui::Size size) {
    // From the centre to the tip, the bottom middle of the art, turned clockwise.
    double turn = rotationOf(orientation);
    double reach = size.height / 2;
    ui::Point centre{tip.x + reach * std::sin(turn), tip.y - reach * std::cos(turn)};
    return {centre.x - size.width / 2, centre.y - size.height / 2};
}

void GuideView::addFingerAnimation(ui::Point point, int orientation) {
    ui::ImagePtr art = ImageCache::loadNamed("qy_guide_finger.png");
    ui::Size size = art ? art->size() : ui::Size{0, 0};
    finger_ = std::make_shared<ui::Layer>();
    finger_->setContents(art);
    finger_->setFrame(ui::Rect(point, size));
    ui::Transform turn;
    turn.rotation = rotationOf(orientation);
    finger_->setTransform(turn);
    // Orientations 2 and 3 turn the finger sideways, so it shakes along x; 0 and 1 shake along y.
    const bool alongX = orientation == 2 || orientation == 3;
    auto shake = AnimationsHelper::animationWithKeyPath(
        alongX ? "transform.translation.x" : "transform.translation.y", std::nullopt, std::nullopt, FLT_MAX,
        "shake", ui::AnimationValue(5.0), 0.2);
    shake->setRemovedOnCompletion(true);
    // The shake stays on the finger layer until ~GuideView removes the layer's animations.
    finger_->addAnimation(shake, "shake");
    layer().addSublayer(finger_);
}

// Returning false for a point in any pass-through rectangle makes hit-testing skip this overlay,
// so the view underneath gets the touch; everywhere else the normal bounds check decides.
bool GuideView::pointInside(ui::Point p) const {
    for (const ui::Rect& rect : touchRects_)
        if (rect.contains(p)) return false;
    return View::pointInside(p);
}

// Does nothing with the touch; the overlay acts only when the touch ends.
void GuideView::touchesBegan(const ui::Touch& touch) {
    (void)touch;
}

void GuideView::touchesEnded(const ui::Touch& touch) {
    (void)touch;
    // The manager takes this view off the window: keep it alive until the end.
    auto self = shared_from_this();
    PlayerGuideManager& manager = PlayerGuideManager::getInstance();
    // Taps on any step other than 24 and 1 do nothing here.
    if (guideStep_ == 24) {
        manager.removeGuidView();
        manager.finishGuide();
    } else if (guideStep_ == 1) {
        // Step 1's tap moves the guide on to step 2, with a second step of 0.
        manager.showGuide(2, 0);
    }
}

void GuideView::drawRect(ui::Canvas& canvas) {
    // Steps with no bubble draw nothing, which leaves only the finger layer visible.
    if (alterType_ == kNoBubble) return;
    StepLayout layout = layoutOf(guideStep_, heightGap_);
    std::string text = SystemInfo::getInfo(layout.text);
    if (alterType_ == kLargeDialog)
        drawLargeDialog(canvas, layout.bubble, text);
    else
        drawAlertAtPoint(canvas, layout.bubble, text, layout.arrow, layout.arrowOrientation);
}

void GuideView::drawAlertAtPoint(ui::Canvas& canvas, ui::Point point, const std::string& text,
                                 ui::Point arrowPoint, int orientation) {
    ui::Size textSize = ui::TextLayout::sizeWithFont(text, kFont, {kBubbleTextWidth, kBubbleTextHeight},
                                                     ui::LineBreakMode::WordWrap);
    ui::ImagePtr bubble = QYGlobal::capImageNamed("qy_alert2.png", 20, 20);
    ui::Size imageSize = bubble ? bubble->size() : ui::Size{0, 0};
    // The bubble is at least 214 wide (194 + 20). It grows to the text's height plus 20 when that
    // is taller than the art: art 60 high with text 70 high becomes 90, and an orientation 3 arrow
    // moves down the same 30 to follow the grown bubble.
    ui::Size size{std::max(imageSize.width, kBubbleTextWidth + kBubbleMargin), imageSize.height};
    if (imageSize.height < textSize.height + kBubbleMargin) {
        size.height = textSize.height + kBubbleMargin;
        if (orientation == 3) arrowPoint.y += size.height - imageSize.height;
    }
    if (bubble) canvas.drawImage(*bubble, ui::Rect(point, size));
    ui::ImagePtr arrow =
        AlertGuideView::orientedImage(ImageCache::loadNamed("qy_alert_arrow.png"), orientation);
    if (arrow) canvas.drawImage(*arrow, ui::Rect(arrowPoint, arrow->size()));
    // The text box is centred horizontally in the bubble and centred vertically on the text's
    // measured height.
    ui::Rect box(point.x + (size.width - kBubbleTextWidth) / 2, point.y + (size.height - textSize.height) / 2,
                 kBubbleTextWidth, textSize.height);
    canvas.drawText(text, box, kFont, ui::Color::black(), ui::TextAlignment::Center,
                    ui::LineBreakMode::WordWrap);
}

void GuideView::drawLargeDialog(ui::Canvas& canvas, ui::Point point, const std::string& text) {
    ui::Size textSize = ui::TextLayout::sizeWithFont(text, kFont, {kDialogTextWidth, kDialogTextHeight},
                                                     ui::LineBreakMode::TailTruncation);
    ui::ImagePtr dialog = QYGlobal::capImageNamed("qy_alert1.png", 25, 25);
    if (dialog) {
        ui::Size size = dialog->size();
        // The dialog's height is the art's height plus the text's height, less 80; for example,
        // art 250 high with text 50 high draws 220 high.
        canvas.drawImage(*dialog, ui::Rect(point, {size.width, size.height + textSize.height - 80}));
    }
    if (ui::ImagePtr icon = ImageCache::loadNamed("qy_icon_citizen.png"))
        canvas.drawImage(*icon, ui::Rect({point.x - 15, point.y + 5}, icon->size()));
    canvas.drawText(text, ui::Rect(point.x + 50, point.y + 12, kDialogTextWidth, textSize.height), kFont,
                    ui::Color::black(), ui::TextAlignment::Left, ui::LineBreakMode::TailTruncation);
    // Step 1 shows a different footer line from step 24.
    std::string line = SystemInfo::getInfo(guideStep_ == 1 ? 1076 : 1077);
    // The footer's y uses the same text height less 80 as the dialog's stretch, plus heightGap_,
    // so it tracks the dialog's bottom; its x is fixed at 127 whatever `point` is.
    canvas.drawText(line, ui::Rect(127, heightGap_ + textSize.height - 80 + 246, 136, 15), kLineFont,
                    ui::Color{1, 0, 0, 1}, ui::TextAlignment::Right, ui::LineBreakMode::TailTruncation);
}
