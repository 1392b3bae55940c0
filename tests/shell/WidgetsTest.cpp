/*
 * Checks the shell's widgets in two ways: by drawing them onto a recording canvas and comparing
 * where their images land, or by rendering the host window and reading pixels. The fixture writes
 * solid-colour PNGs into the bundle's art folder so that views loading art by name find it.
 * advance moves the clock so animations and delayed removals can be checked at set moments. Each
 * test calls start before making any view.
 */
#include "PopupKitSupport.h"
#include "RecordingCanvas.h"

#include "shell/DrawText.h"
#include "shell/FloorOpenView.h"
#include "shell/LevelView.h"
#include "shell/ProgressLoadView.h"
#include "shell/ProgressView.h"
#include "shell/QYLoadingView.h"
#include "shell/QYNumberView.h"
#include "shell/QYProgressImageView.h"
#include "shell/TouchFilterView.h"

#include "ui/Button.h"

#include <gtest/gtest.h>

namespace {

using shelltest::PopupKitTest;
using shelltest::RecordingCanvas;

struct WidgetsTest : PopupKitTest {
    // Writes a width × height PNG of one colour into the art folder under name; views load these
    // by file name.
    void writeArt(const std::string& name, int width, int height, ui::Color color = {0.2, 0.2, 0.8, 1}) {
        shelltest::writePng(dirs.bundle() / QYGlobal::kArtFolder / name, width, height, color);
    }
    // Writes the ten digit images prefix0.png to prefix9.png, all the same size, as one digit set
    // for a number view.
    void writeDigits(const std::string& prefix, int width, int height) {
        for (int digit = 0; digit <= 9; ++digit)
            writeArt(prefix + std::to_string(digit) + ".png", width, height);
    }
    // Where the view draws its images.
    static std::vector<ui::Rect> drawnImages(ui::View& view) {
        RecordingCanvas canvas;
        view.drawRect(canvas);
        return canvas.imageRects();
    }
};

TEST_F(WidgetsTest, NumberViewCentresItsDigitsAtTheFontHeight) {
    start();
    writeDigits("qy_number_", 10, 20);
    auto number = ui::make<QYNumberView>(ui::Rect(0, 0, 100, 30));
    number->setNumber(250);
    EXPECT_EQ(number->fontSize(), 16);
    EXPECT_FALSE(number->isUserInteractionEnabled());
    using Rects = std::vector<ui::Rect>;
    // Digits of 10 × 20 drawn at font size 16 keep their aspect: 10 × 16 / 20 = 8 wide. So "250"
    // is 24 wide and starts at (100 − 24) / 2 = 38.
    EXPECT_EQ(drawnImages(*number), (Rects{{38, 1, 8, 16}, {46, 1, 8, 16}, {54, 1, 8, 16}}));

    // Front images go leftwards from the digits, end images rightwards; neither moves the digits.
    auto sign = shelltest::solidImage(16, 16, {1, 0, 0, 1});
    auto unit = shelltest::solidImage(32, 16, {0, 1, 0, 1});
    number->addImageToFront(sign);
    number->addImageToFront(sign);
    number->addImageToEnd(unit);
    // The first front image ends where the digits start, at 38 − 16 = 22, and the second goes on
    // to 6. The end image starts at 38 + 24 = 62. Front images are listed first, in the order they
    // were added.
    EXPECT_EQ(drawnImages(*number), (Rects{{22, 1, 16, 16},
                                           {6, 1, 16, 16},
                                           {38, 1, 8, 16},
                                           {46, 1, 8, 16},
                                           {54, 1, 8, 16},
                                           {62, 1, 32, 16}}));

    // Another digit set by its prefix.
    writeDigits("qy_red_", 20, 20);
    auto red = ui::make<QYNumberView>(ui::Rect(0, 0, 100, 30), "qy_red_");
    red->setFontSize(10);
    red->setNumber(7);
    // 20 × 20 digits at font size 10 become 10 × 10, so the single 7 sits at (100 − 10) / 2 = 45.
    EXPECT_EQ(drawnImages(*red), (Rects{{45, 1, 10, 10}}));
}

TEST_F(WidgetsTest, LevelViewScalesOnlyItsIcon) {
    start();
    writeArt("qy_level_icon.png", 30, 20);
    writeDigits("qy_number_", 10, 14);
    auto level = ui::make<LevelView>(ui::Rect(0, 0, 80, 20));
    level->setScale(0.5);
    level->setLevel(12);
    // The 30 × 20 icon at scale 0.5 becomes 15 × 10 at the left. The digits keep their 10 × 14
    // size and follow at 15 and 25, so the scale does not reach them.
    EXPECT_EQ(drawnImages(*level), (std::vector<ui::Rect>{{0, 0, 15, 10}, {15, 1, 10, 14}, {25, 1, 10, 14}}));
}

TEST_F(WidgetsTest, ProgressBarClampsAndKeepsItsCaps) {
    start();
    auto bar = ui::make<ProgressView>(ui::Rect(0, 0, 100, 12), shelltest::solidImage(10, 12, {0, 0, 0, 1}),
                                      shelltest::solidImage(10, 12, {1, 1, 0, 1}));
    EXPECT_EQ(bar->backView()->frame(), ui::Rect(0, 0, 100, 12));
    EXPECT_EQ(bar->proView()->frame(), ui::Rect(0, 0, 0, 12));
    bar->setLeftCap(5, 2);
    // The cap insets the fill by 5 on each side and by 2 at top and bottom. Its height is
    // therefore 12 − 2 × 2 = 8 and its full width 100 − 2 × 5 = 90.
    EXPECT_EQ(bar->proView()->frame(), ui::Rect(5, 2, 0, 8));
    bar->setProgress(1.5);
    EXPECT_EQ(bar->progress(), 1);
    // 1.5 is clamped to 1, giving the full 90.
    EXPECT_EQ(bar->proView()->frame(), ui::Rect(5, 2, 90, 8));
    bar->setProgress(0.5);
    EXPECT_EQ(bar->proView()->frame(), ui::Rect(5, 2, 45, 8));
    // A value below zero clamps to 0, leaving an empty fill.
    bar->setProgress(-0.2);
    EXPECT_EQ(bar->progress(), 0);
    EXPECT_EQ(bar->proView()->frame().size.width, 0);
}

TEST_F(WidgetsTest, GaugeIgnoresChangesBelowOneHundredth) {
    start();
    writeArt("qy_image_progress1.png", 40, 40);
    auto gauge = ui::make<QYProgressImageView>(ui::Rect(0, 0, 40, 40));
    // The inner view is inset 2 on each side: 40 − 2 × 2 = 36.
    EXPECT_EQ(gauge->loadView()->frame(), ui::Rect(2, 2, 36, 36));
    gauge->setProgress(0.5);
    EXPECT_EQ(gauge->loadView()->progress(), 0.5);
    // 0.505 is within one hundredth of 0.5, so both the gauge and its inner view keep 0.5.
    gauge->setProgress(0.505);
    EXPECT_EQ(gauge->progress(), 0.5);
    EXPECT_EQ(gauge->loadView()->progress(), 0.5);
    gauge->setProgress(0.51);
    EXPECT_EQ(gauge->progress(), 0.51);
    EXPECT_EQ(gauge->loadView()->progress(), 0.51);
    // Out-of-range values reach the inner view clamped to 1.
    gauge->setProgress(3);
    EXPECT_EQ(gauge->loadView()->progress(), 1);
}

TEST_F(WidgetsTest, PieFillsClockwiseFromTwelve) {
    start();
    auto pie = ui::make<ProgressLoadView>(ui::Rect(100, 100, 40, 40));
    pie->setProgress(0.25);
    host->window().addSubview(pie);
    host->render();
    // The quarter from 12 to 3 o'clock is filled, the rest not.
    EXPECT_RGB(pixel(130, 110), 240, 80, 40, 2);
    EXPECT_NE(pixel(110, 110).r, 240);
    EXPECT_NE(pixel(130, 130).r, 240);
}

TEST_F(WidgetsTest, LoadingIndicatorTurnsOnceAndFadesAway) {
    start();
    writeArt("qy_show_wait_big.png", 40, 40);
    auto half = ui::make<QYLoadingView>(0);
    // Kind 0 is a 20 × 20 spinner with no mask.
    EXPECT_EQ(half->frame().size, (ui::Size{20, 20}));
    EXPECT_EQ(half->maskView(), nullptr);

    auto loading = ui::make<QYLoadingView>(1, true);
    // Kind 1 is 40 × 40 and centred on the 320 × 480 screen: (320 − 40) / 2 = 140 and (480 − 40) /
    // 2 = 220. The mask's box is 10 larger on each side.
    EXPECT_EQ(loading->frame(), ui::Rect(140, 220, 40, 40));
    ASSERT_NE(loading->maskView(), nullptr);
    EXPECT_EQ(loading->maskView()->frame(), ui::Rect(0, 0, 320, 480));
    EXPECT_EQ(loading->maskView()->subviews()[0]->frame(), ui::Rect(130, 210, 60, 60));
    loading->showInView(*scene->root);
    auto children = scene->root->subviews();
    ASSERT_EQ(children.size(), 2u);
    // The mask goes in first, so it lies below the spinner.
    EXPECT_EQ(children[0], loading->maskView());

    loading->stopLoading(true); // idle: nothing
    advance(1);
    EXPECT_EQ(loading->superview(), scene->root.get());

    loading->startLoading(true);
    auto turn = loading->loadingView()->layer().animationForKey("ani");
    ASSERT_NE(turn, nullptr);
    EXPECT_TRUE(turn->isForever());
    EXPECT_DOUBLE_EQ(turn->duration(), 1.2);
    advance(0.5);
    loading->startLoading(true); // already turning: the same turn goes on
    EXPECT_EQ(loading->loadingView()->layer().animationForKey("ani"), turn);
    EXPECT_DOUBLE_EQ(loading->alpha(), 1);

    // Stopping without a fade removes the turn at once but leaves the view in place.
    loading->stopLoading(false);
    EXPECT_FALSE(loading->isLoading());
    EXPECT_EQ(loading->loadingView()->layer().animationForKey("ani"), nullptr);
    EXPECT_EQ(loading->superview(), scene->root.get());

    loading->startLoading();
    loading->stopLoading(true);
    // A fading stop lasts about 0.6 s. The view is still loading at 0.59, and by 0.61 it is gone
    // and out of its superview together with the mask.
    advance(0.59);
    EXPECT_TRUE(loading->isLoading());
    advance(0.02);
    EXPECT_FALSE(loading->isLoading());
    EXPECT_EQ(loading->superview(), nullptr);
    EXPECT_TRUE(scene->root->subviews().empty()); // the mask went with it
}

TEST_F(WidgetsTest, TouchFilterLetsTouchesThroughOnlyWhereTheGuideWants) {
    start(568);
    int taps = 0;
    auto below = ui::make<ui::Button>(host->window().bounds());
    below->setOnTouchUpInside([&](ui::Button&) { ++taps; });
    scene->root->addSubview(below);
    auto filter = ui::make<TouchFilterView>(ui::Rect(35, 100, 50, 50));
    // On the 568-tall screen the view covers the whole window. The given rectangle is laid out for
    // the 480-tall screen, so it moves down by 568 − 480 = 88, to y 188.
    EXPECT_EQ(filter->frame(), ui::Rect(0, 0, 320, 568));
    EXPECT_EQ(filter->filterFrame(), ui::Rect(35, 188, 50, 50));
    scene->root->addSubview(filter);

    // The moved rectangle spans x 35 to 85 with its right edge excluded. The square at the bottom
    // takes x 130 to 177 inclusive.
    const struct {
        ui::Point at;
        bool passes;
    } cases[] = {
        {{40, 190}, true},                       // inside the moved rectangle
        {{40, 110}, false},                      // where the rectangle was on the short screen
        {{84, 237}, true},   {{85, 237}, false}, // its right edge
        {{130, 520}, true},  {{177, 567}, true}, // the square at the bottom
        {{178, 540}, false}, {{129, 540}, false},
    };
    for (const auto& c : cases) {
        int before = taps;
        host->tap(c.at);
        // A tap passes when the button below counts it.
        EXPECT_EQ(taps - before, c.passes ? 1 : 0) << c.at.x << "," << c.at.y;
    }
}

TEST_F(WidgetsTest, FloorOpeningLetsTheBalloonsGoAndRemovesItself) {
    start();
    for (const char* name : {"openingLine.png", "openingFlower.png", FloorOpenView::kSparkleImage})
        writeArt(name, 20, 10);
    for (int i = 1; i <= 4; ++i)
        writeArt("balloon" + std::to_string(i) + ".png", 12, 20);
    // A random source that always returns 0 fixes the balloon positions that the frames below
    // expect. It is reset at the end so later tests get the default.
    FloorOpenView::setRandom([] { return 0; });
    auto floor = ui::make<FloorOpenView>(ui::Rect(0, 0, 320, 115));
    scene->root->addSubview(floor);
    EXPECT_FALSE(floor->isUserInteractionEnabled());
    EXPECT_EQ(floor->subviews().size(), 5u);
    ASSERT_EQ(floor->balloonLayers().size(), 8u);
    EXPECT_EQ(floor->balloonLayers()[1]->frame(), ui::Rect(52, 26, 12, 20));
    EXPECT_EQ(floor->balloonLayers()[7]->frame(), ui::Rect(265, 40, 12, 20));

    // Starting removes the five subviews, plays the sound and sets each balloon swaying between 10
    // and −10 forever.
    floor->startAnimation();
    EXPECT_TRUE(floor->subviews().empty());
    EXPECT_EQ(sound->effects(), std::vector<std::string>{"vip.wav"});
    const auto& balloon = floor->balloonLayers()[0];
    auto sway = balloon->animationForKey("move");
    ASSERT_NE(sway, nullptr);
    EXPECT_TRUE(sway->isForever());
    EXPECT_DOUBLE_EQ(sway->from()->toDouble(), 10);
    EXPECT_DOUBLE_EQ(sway->to()->toDouble(), -10);
    advance(0.7);
    EXPECT_NEAR(balloon->presentation().transform.ty, -75, 1e-6); // half way up
    advance(0.5);
    EXPECT_LT(balloon->presentation().opacity, 1); // fading since 1 s
    advance(0.19);
    EXPECT_EQ(floor->superview(), scene->root.get());
    // The view is removed at 1.4 s (0.7 + 0.5 + 0.19 + 0.01) and takes the balloons' animations
    // with it.
    advance(0.01);
    EXPECT_EQ(floor->superview(), nullptr);
    EXPECT_FALSE(balloon->hasAnimations());
    FloorOpenView::setRandom({});
}

TEST_F(WidgetsTest, DrawTextCentresItsLinesAndPlacesImagesOnThem) {
    start();
    ui::AttributedString text("tower", {"Arial-BoldMT", 14.0, ui::Color::black()});
    auto view = ui::make<DrawText>(ui::Rect(0, 0, 200, 100), text);
    RecordingCanvas canvas;
    view->drawRect(canvas);
    ASSERT_EQ(canvas.layouts.size(), 1u);
    double lineHeight = canvas.layouts[0].size.height;
    double h = std::floor(lineHeight) + 1;
    EXPECT_DOUBLE_EQ(canvas.layouts[0].origin.y, (100 - h) / 2);

    // Taller than the view: the whole view from its top, showing the lines that fit.
    std::string lines;
    for (int i = 0; i < 20; ++i)
        lines += "line " + std::to_string(i) + "\n";
    view->setString(ui::AttributedString(lines, {"Arial-BoldMT", 14.0, ui::Color::black()}));
    RecordingCanvas tall;
    view->drawRect(tall);
    EXPECT_EQ(tall.layouts[0].origin.y, 0);
    ASSERT_FALSE(tall.clips.empty());
    EXPECT_LE(tall.clips[0].maxY(), 100);
    // The clip keeps only whole lines: it ends within the view, but less than one line above its
    // bottom.
    EXPECT_GT(tall.clips[0].maxY(), 100 - lineHeight);

    // An image goes where its placeholder lies: after "ab", on the baseline.
    writeArt("qy_icon_coin.png", 12, 12);
    view->setString(ui::AttributedString("abcd", {"Arial-BoldMT", 14.0, ui::Color::black()}));
    view->addImageNamed("qy_icon_coin.png", 2);
    // A placeholder space goes in at offset 2, and the text after it becomes a second run starting
    // at 3.
    EXPECT_EQ(view->drawString().text(), "ab cd");
    ASSERT_EQ(view->drawString().runs().size(), 2u);
    EXPECT_EQ(view->drawString().runs()[1].start, 3u);
    EXPECT_EQ(view->inlineImages(), (std::vector<DrawText::InlineImage>{{2, "qy_icon_coin.png"}}));
    RecordingCanvas withImage;
    view->drawRect(withImage);
    ASSERT_EQ(withImage.images.size(), 1u);
    double abWidth =
        ui::TextLayout(ui::AttributedString("ab", {"Arial-BoldMT", 14.0, ui::Color::black()}), {})
            .size()
            .width;
    // The image is drawn at its own 12 × 12 size, starting where "ab" ends.
    EXPECT_NEAR(withImage.images[0].rect.minX(), abWidth, 0.5);
    EXPECT_EQ(withImage.images[0].rect.size, (ui::Size{12, 12}));

    // No text, no image; an offset past the end changes nothing.
    view->addImageNamed("qy_icon_coin.png", 99);
    EXPECT_EQ(view->drawString().text(), "ab cd");
    // An empty string takes no placeholder, so no image is recorded.
    auto empty = ui::make<DrawText>(ui::Rect(0, 0, 100, 40), ui::AttributedString());
    empty->addImageNamed("qy_icon_coin.png", 0);
    EXPECT_EQ(empty->drawString().text(), "");
    EXPECT_TRUE(empty->inlineImages().empty());
}

} // namespace
