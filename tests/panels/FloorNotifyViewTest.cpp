/*
 * Checks the popup listing floors that can now be built, one name label and one bordered picture
 * per row in a scroll view under a header, with an OK button below. The rows come from the
 * controller's unlock list or straight from the scene with dictionaries of "sysId" and "name".
 * Cases cover the row layout and content height, a picture cut from the floor's art, rows with
 * unusable art or names, an empty list, the pop-in scale animation, the OK button, and a rendered
 * picture sampled by pixel. `show` drains pending work before `shown` looks for the popup among
 * the root view's subviews.
 */
#include "RenovationSupport.h"

#include "panels/FloorNotifyView.h"

#include "shell/ImageCache.h"

#include "controller/PanelDataBuilders.h"

namespace {

using V = platform::Value;

// The popup on the 568-point screen: g = 44.
struct FloorNotifyViewTest : paneltest::RenovationTest {
    // Added to window y values below, such as the OK button's y of 383 + 44 = 427.
    static constexpr double g = 44;

    std::shared_ptr<FloorNotifyView> shown() const {
        for (const auto& view : root->subviews())
            if (auto popup = std::dynamic_pointer_cast<FloorNotifyView>(view)) return popup;
        return nullptr;
    }
    std::shared_ptr<FloorNotifyView> show(const V& rows) {
        scene->showFloorNotifyWith(rows);
        drain();
        return shown();
    }
};

TEST_F(FloorNotifyViewTest, ThreeKindsFromTheControllersList) {
    startGame();
    showUnlockList({6001, 6002, 6003});
    drain();
    auto popup = shown();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->frame(), ui::Rect(0, 0, 320, 568));
    EXPECT_EQ(popup->header()->text(), "新的楼层可以建造了！");
    ASSERT_EQ(popup->names().size(), 3u);
    for (int j = 0; j < 3; ++j) {
        // Rows repeat every 128 points; a picture starts 14 points below its name's top.
        EXPECT_EQ(popup->names()[j]->frame(), ui::Rect(3, 5 + 128 * j, 220, 12));
        EXPECT_EQ(popup->pictures()[j]->frame(), ui::Rect(5, 19 + 128 * j, 230, 108));
        EXPECT_EQ(popup->pictures()[j]->borderWidth(), 2);
        EXPECT_TRUE(popup->pictures()[j]->contents()) << "row " << j;
    }
    EXPECT_EQ(popup->names()[0]->text(), "便利店");
    // Three rows give 389, which is 3 × 128 + 5.
    EXPECT_EQ(popup->scrollView()->contentSize().height, 389);
    // Taller than the visible area, so three rows scroll.
    EXPECT_GT(popup->scrollView()->contentSize().height, popup->scrollView()->frame().size.height);
    EXPECT_EQ(popup->okButton()->frame().origin.y, 383 + g);
    EXPECT_EQ(popup->okButton()->tag(), 6);
}

TEST_F(FloorNotifyViewTest, ThePictureIsTheArtsCutInsideTheImage) {
    auto popup = show(V::Array{V::Dictionary{{"sysId", 6001}, {"name", "便利店"}}});
    ASSERT_TRUE(popup);
    ui::ImagePtr picture = popup->pictures()[0]->contents();
    ASSERT_TRUE(picture);
    // The art (298 x 121.5 at scale 2) at 0.9 ends 98.35 points below y 11.
    EXPECT_EQ(picture->size().width, 230);
    EXPECT_NEAR(picture->size().height, 98.35, 0.5);
}

TEST_F(FloorNotifyViewTest, TwoRowsFitAndRowsWithoutArtOrNamesStayEmpty) {
    // An unknown sysId, a name that is a number and a sysId holding a path: no row gets a picture,
    // and the third, with no "name" key, gets an empty name.
    auto popup = show(V::Array{V::Dictionary{{"sysId", 6999}, {"name", "新店"}}, V::Dictionary{{"name", 5}},
                               V::Dictionary{{"sysId", "../6001"}}});
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->pictures().size(), 3u);
    EXPECT_EQ(popup->names()[0]->text(), "新店");
    for (const auto& picture : popup->pictures())
        EXPECT_FALSE(picture->contents());
    EXPECT_EQ(popup->names()[2]->text(), "");
    // Removed so `shown` finds the next popup and not this one.
    popup->removeFromSuperview();

    popup = show(V::Array{V::Dictionary{{"sysId", 6001}, {"name", "a"}},
                          V::Dictionary{{"sysId", 6002}, {"name", "b"}}});
    ASSERT_TRUE(popup);
    // Two rows fit without scrolling.
    EXPECT_LE(popup->scrollView()->contentSize().height, popup->scrollView()->frame().size.height);
}

TEST_F(FloorNotifyViewTest, AnEmptyListShowsTheHeaderAndTheButton) {
    auto popup = show(V::Array{});
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->names().empty());
    EXPECT_FALSE(popup->header()->text().empty());
    // The list always bounces.
    EXPECT_GT(popup->scrollView()->contentSize().height, popup->scrollView()->frame().size.height);
}

TEST_F(FloorNotifyViewTest, ThePopInAndTheOkButton) {
    auto popup = show(V::Array{V::Dictionary{{"sysId", 6001}, {"name", "便利店"}}});
    ASSERT_TRUE(popup);
    // The pop-in is the animation under the key "ani" on the popup's layer.
    auto pop = popup->layer().animationForKey("ani");
    ASSERT_TRUE(pop);
    double duration = pop->duration();
    // The key times 0, 0.5 and (just before the end) 1.
    const double times[] = {0, 0.5, 0.99999}, scales[] = {0, 1.2, 1};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pop->valueAt(duration * times[i], ui::AnimationValue(1.0))->toDouble(), scales[i], 1e-4);
    // Lets the pop-in finish before tapping OK.
    host->advance(duration + 0.01);
    tap(*popup->okButton());
    EXPECT_FALSE(popup->superview());
    EXPECT_FALSE(shown());
    // OK only closes the popup; nothing is sent.
    EXPECT_TRUE(sent().empty());
}

// The popup with two kinds: the board's fill and the first picture, whose
// point (24, 70) is the art's (36, 81) / 0.9, a plain stretch of wall.
TEST_F(FloorNotifyViewTest, Picture) {
    auto popup = show(V::Array{V::Dictionary{{"sysId", 6001}, {"name", "便利店"}},
                               V::Dictionary{{"sysId", 5001}, {"name", "公寓"}}});
    ASSERT_TRUE(popup);
    shoot("popup-floor-notice");
    EXPECT_EQ(pixel(20, 300), (std::array<int, 3>{250, 240, 215})) << "board";
    ui::ImagePtr art = ui::Image::fromFile(std::string(TOWER_BUNDLE_DIR) + "/art/6001_f.png", 2);
    // The art is read at scale 2, so the art's point (36, 81) / 0.9 maps to pixel (80, 180).
    auto expected =
        shelltest::imagePixel(*art, static_cast<int>(36 / 0.9 * 2), static_cast<int>(81 / 0.9 * 2));
    // The window point 40 + 5 + 24 = 69 across and 115 + 44 + 19 + 70 = 248 down; each channel may
    // differ by 12 from the art.
    auto got = pixel(40 + 5 + 24, 115 + g + 19 + 70);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], expected[i], 12) << "picture";
}

} // namespace
