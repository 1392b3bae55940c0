#include "UiTestSupport.h"

#include "ui/AttributedString.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

#include <pango/pango.h>

using namespace ui;

namespace {

const Font kBold{"ArialRoundedMTBold", 14};
const std::string kLong = "今天的任务是把所有的楼层都开起来，然后去电梯口接客人。Visit every floor today!";

} // namespace

TEST(FontTest, DesignNamesMapToTheInstalledFamilyAndWeight) {
    struct Case {
        const char* name;
        bool bold;
    } cases[] = {{"ArialRoundedMTBold", true},
                 {"Arial-BoldMT", true},
                 {"MarkerFelt-Wide", true},
                 {"ArialMT", false},
                 {"--unknown-1--", false}};
    for (const Case& c : cases) {
        Font f{c.name, 16};
        EXPECT_EQ(f.isBold(), c.bold) << c.name;
        auto d = f.description();
        EXPECT_STREQ(pango_font_description_get_family(d.get()), "WenQuanYi Micro Hei");
        EXPECT_EQ(pango_font_description_get_size(d.get()), 16 * PANGO_SCALE);
        EXPECT_TRUE(pango_font_description_get_size_is_absolute(d.get()));
    }
}

TEST(TextLayoutTest, ChineseTextHasEveryGlyph) {
    TextLayout layout("金币 钻石 123 ABC", kBold, Color::black(), {});
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout.pangoLayout()), 0);
    EXPECT_EQ(layout.lineCount(), 1);
}

TEST(TextLayoutTest, SizeWithFontWrapsInsideTheBox) {
    Size one = TextLayout::sizeWithFont("金币", kBold, {210, 70});
    EXPECT_GT(one.width, 20);
    EXPECT_LT(one.width, 40);
    EXPECT_EQ(one.width, std::ceil(one.width));

    Size wrapped = TextLayout::sizeWithFont(kLong, kBold, {210, 1000});
    EXPECT_LE(wrapped.width, 210);
    EXPECT_GT(wrapped.height, 2 * one.height);

    Size boxed = TextLayout::sizeWithFont(kLong, kBold, {210, 40});
    EXPECT_LE(boxed.height, 40);
    EXPECT_GE(boxed.height, one.height);
}

TEST(TextLayoutTest, TailTruncationKeepsTheTextInsideTheBox) {
    TextLayout::Options o;
    o.width = 80;
    o.height = 30;
    o.lineBreak = LineBreakMode::TailTruncation;
    TextLayout layout(kLong, {"Arial-BoldMT", 8}, Color::black(), o);
    EXPECT_TRUE(pango_layout_is_ellipsized(layout.pangoLayout()));
    EXPECT_LE(layout.size().width, 80);
    EXPECT_LE(layout.size().height, 30);

    o.numberOfLines = 1;
    TextLayout single(kLong, kBold, Color::black(), o);
    EXPECT_EQ(single.lineCount(), 1);
    EXPECT_TRUE(pango_layout_is_ellipsized(single.pangoLayout()));
}

TEST(TextLayoutTest, SingleClippedLineIsAlignedByHand) {
    TextLayout::Options o;
    o.width = 200;
    o.numberOfLines = 1;
    o.lineBreak = LineBreakMode::Clip;
    o.alignment = TextAlignment::Right;
    TextLayout layout("12", kBold, Color::black(), o);
    EXPECT_NEAR(layout.offsetX() + layout.size().width, 200, 1e-9);
}

TEST(TextLayoutTest, AttributedRunsChangeSizeAndColour) {
    AttributedString plain("ab", AttributedString::Attributes::of({"ArialMT", 10}, Color::black()));
    AttributedString mixed = plain;
    mixed.addAttributes(1, 1, {std::nullopt, 30.0, std::nullopt});
    EXPECT_GT(TextLayout(mixed, {}).size().height, 2 * TextLayout(plain, {}).size().height);

    mixed.addAttributes(5, 10, {}); // out of range: ignored
    EXPECT_EQ(mixed.runs().size(), 2u);
    AttributedString built;
    built.append("金", {std::nullopt, std::nullopt, Color{1, 0, 0, 1}});
    built.append("币");
    EXPECT_EQ(built.text(), "金币");
    EXPECT_EQ(built.runs().size(), 1u);
    EXPECT_EQ(built.runs()[0].length, 3u); // bytes of one Chinese character
}

namespace {

struct TextRenderTest : uitest::UiTest {
    ViewPtr root = make<View>(window().bounds());
    TextRenderTest() {
        root->setBackgroundColor(Color::white());
        window().addSubview(root);
    }
    // Rows (window points) that hold dark or coloured pixels between x0 and x1.
    std::pair<int, int> inkRows(int x0, int x1) {
        host->render();
        int first = -1, last = -1;
        for (int y = 0; y < 480; ++y) {
            for (int x = x0; x < x1; ++x) {
                Color c = compositor().pixel(x, y);
                if (c.r + c.g + c.b < 2.4) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
            }
        }
        return {first, last};
    }
};

struct RunsView : View {
    AttributedString text;
    bool drawsContent() const override { return true; }
    void drawRect(Canvas& c) override {
        TextLayout layout(text, {});
        c.drawLayout(layout, {0, 0});
    }
};

} // namespace

TEST_F(TextRenderTest, LabelCentresItsLinesVertically) {
    auto label = make<Label>(Rect(0, 100, 320, 200));
    label->setFont(kBold);
    label->setText("金币");
    root->addSubview(label);
    auto [top, bottom] = inkRows(0, 320);
    EXPECT_NEAR((top + bottom) / 2.0, 200, 3);

    label->setNumberOfLines(0);
    label->setFrame({0, 100, 100, 200});
    label->setText(kLong);
    auto [top2, bottom2] = inkRows(0, 320);
    EXPECT_GT(bottom2 - top2, 3 * 14);
    EXPECT_NEAR((top2 + bottom2) / 2.0, 200, 4);
}

TEST_F(TextRenderTest, SizeToFitWrapsToTheText) {
    auto label = make<Label>(Rect(10, 10, 0, 0));
    label->setFont(kBold);
    label->setText("+ 1,200");
    label->sizeToFit();
    Size s = TextLayout::sizeWithFont("+ 1,200", kBold, {1e6, 1e6});
    EXPECT_EQ(label->frame(), Rect(10, 10, s.width, s.height));
    label->setText("");
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, (Size{0, 0}));
}

TEST_F(TextRenderTest, RunsDrawInTheirOwnColours) {
    auto view = make<RunsView>(Rect(0, 0, 200, 60));
    view->text =
        AttributedString("金币", AttributedString::Attributes::of({"Arial-BoldMT", 40}, Color{1, 0, 0, 1}));
    view->text.addAttributes(3, 3, {std::nullopt, std::nullopt, Color{0, 0, 1, 1}});
    root->addSubview(view);
    host->render();
    int red = 0, blue = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            Color c = compositor().pixel(x, y);
            if (c.r > 0.8 && c.g < 0.2 && c.b < 0.2) red += x < 40 ? 1 : -1000;
            if (c.b > 0.8 && c.r < 0.2 && c.g < 0.2) blue += x >= 40 ? 1 : -1000;
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
}

// A light green stands out from no light board: it is drawn on a dark rim
// (a grey is not), and the rim counts in what the label draws, also where
// the text runs out of its bounds, so a redraw covers it.
TEST_F(TextRenderTest, LightBrightTextStandsOnADarkRimWithinWhatTheLabelDraws) {
    auto label = make<Label>(Rect(20, 20, 10, 30));
    label->setFont(kBold);
    label->setText("金币 120");
    root->addSubview(label);
    auto darkPixels = [&](int* outside) {
        Rect drawn = label->drawingBounds();
        drawn.origin = {drawn.origin.x + 20, drawn.origin.y + 20};
        host->render();
        int dark = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 200; ++x) {
                Color c = compositor().pixel(x, y);
                if (c.r + c.g + c.b > 0.6) continue;
                ++dark;
                if (!drawn.contains({x + 0.5, y + 0.5})) ++*outside;
            }
        return dark;
    };
    int outside = 0;
    label->setTextColor(Color{170 / 255.0, 170 / 255.0, 170 / 255.0, 1});
    EXPECT_EQ(darkPixels(&outside), 0);
    label->setTextColor(Color{46 / 255.0, 183 / 255.0, 119 / 255.0, 1});
    EXPECT_GT(darkPixels(&outside), 20);
    EXPECT_EQ(outside, 0);
    label->setText("");
    EXPECT_EQ(darkPixels(&outside), 0);
}
