/*
 * Checks the small view, colour, label and text-layer helpers on top of the GlobalTest fixture.
 * The frame setters and getters must each touch only one part of a frame. The named colours are
 * given as 0–255 channels. The label and text-layer factories must keep the frame, font, colour
 * and alignment they were passed.
 */
#include "GlobalTestSupport.h"

#include "shell/CATextLayerCreate.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"
#include "shell/UIViewAdditions.h"

namespace {

// Each setter is checked against the whole frame, so a change that leaks into another part fails.
// The origin may go negative.
TEST_F(GlobalTest, FrameSettersChangeOnlyTheirOwnPart) {
    auto view = ui::make<ui::View>(ui::Rect(10, 20, 30, 40));
    UIViewAdditions::setX(*view, 1);
    EXPECT_EQ(view->frame(), ui::Rect(1, 20, 30, 40));
    UIViewAdditions::setY(*view, 2);
    EXPECT_EQ(view->frame(), ui::Rect(1, 2, 30, 40));
    UIViewAdditions::setWidth(*view, 3);
    EXPECT_EQ(view->frame(), ui::Rect(1, 2, 3, 40));
    UIViewAdditions::setHeight(*view, 4);
    EXPECT_EQ(view->frame(), ui::Rect(1, 2, 3, 4));
    UIViewAdditions::setSize(*view, {50, 60});
    EXPECT_EQ(view->frame(), ui::Rect(1, 2, 50, 60));
    UIViewAdditions::setOrigin(*view, {-5, 7});
    EXPECT_EQ(view->frame(), ui::Rect(-5, 7, 50, 60));
    EXPECT_EQ(UIViewAdditions::x(*view), -5);
    EXPECT_EQ(UIViewAdditions::y(*view), 7);
    EXPECT_EQ(UIViewAdditions::width(*view), 50);
    EXPECT_EQ(UIViewAdditions::height(*view), 60);
    EXPECT_EQ(UIViewAdditions::size(*view), (ui::Size{50, 60}));
    EXPECT_EQ(UIViewAdditions::origin(*view), (ui::Point{-5, 7}));
}

TEST_F(GlobalTest, NamedColoursAreOpaqueAndOutOf255) {
    // r takes 0–255 channels and divides each by 255: 51 / 255 = 0.2, with alpha 1.
    EXPECT_EQ(UIColorCreate::r(255, 0, 51), (ui::Color{1, 0, 0.2, 1}));
    struct Case {
        ui::Color color;
        int r, g, b;
    };
    for (Case c :
         {Case{UIColorCreate::darkRed(), 172, 55, 20}, Case{UIColorCreate::darkBlue(), 41, 156, 206},
          Case{UIColorCreate::lightBlue(), 40, 183, 193}, Case{UIColorCreate::lightGreen(), 46, 183, 119},
          Case{UIColorCreate::darkOrange(), 250, 135, 36}, Case{UIColorCreate::lightBrown(), 191, 108, 28},
          Case{UIColorCreate::darkBrown(), 131, 60, 34}}) {
        // Multiplying back by 255 compares each channel with its 0–255 value.
        EXPECT_DOUBLE_EQ(c.color.r * 255, c.r);
        EXPECT_DOUBLE_EQ(c.color.g * 255, c.g);
        EXPECT_DOUBLE_EQ(c.color.b * 255, c.b);
        EXPECT_EQ(c.color.a, 1);
    }
}

TEST_F(GlobalTest, MadeLabelsAndTextLayersCarryWhatTheyWereGiven) {
    auto label = UILabelCreate::labelWithFrame({0, 21, 320, 30}, {"ArialRoundedMTBold", 16},
                                               UIColorCreate::darkRed(), ui::TextAlignment::Center);
    EXPECT_EQ(label->frame(), ui::Rect(0, 21, 320, 30));
    EXPECT_EQ(label->font(), (ui::Font{"ArialRoundedMTBold", 16}));
    EXPECT_EQ(label->textColor(), UIColorCreate::darkRed());
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
    // The background is clear even though none was passed.
    EXPECT_TRUE(label->backgroundColor().isClear());

    // Switching to a 568-point screen at scale 2 before making the layer is what gives it contents
    // scale 2.
    setScreen(568, 2);
    auto layer = CATextLayerCreate::textLayerFrame({0, 5, 34, 20}, "Arial-BoldMT", 12,
                                                   ui::TextAlignment::Center, ui::Color::white());
    EXPECT_EQ(layer->frame(), ui::Rect(0, 5, 34, 20));
    EXPECT_EQ(layer->fontName(), "Arial-BoldMT");
    EXPECT_EQ(layer->fontSize(), 12);
    EXPECT_EQ(layer->alignment(), ui::TextAlignment::Center);
    EXPECT_EQ(layer->foregroundColor(), ui::Color::white());
    EXPECT_EQ(layer->contentsScale(), 2); // sharp on the double-scale screen
}

} // namespace
