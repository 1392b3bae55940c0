#include "GuideSupport.h"

#include "shell/AlertGuideView.h"
#include "shell/TouchFilterView.h"

namespace progresstest {
namespace {

// The hints that follow the guide, raised by the model and shown by the scene.
struct HintTest : GuideTest {
    void SetUp() override {
        GuideTest::SetUp();
        General::userInfo[0].guideFlag = 100;
        GameGuide::getInstance()->checkGuide();
        scene->addFloor(floorInfo(3, 5001, 5, "公寓"));
    }
    // A panel stand-in under that tag, for the hints shown on a panel.
    ui::ViewPtr panel(int tag) {
        auto view = ui::make<ui::View>(ui::Rect(0, 20, 320, 400));
        view->setTag(tag);
        root->addSubview(view);
        return view;
    }
    // Raises a hint; the bubble it put on screen, if any.
    ui::View* raise(int hint, int value = 0) {
        ui::ViewPtr before = scene->guideAlert();
        GameGuide::getInstance()->triggerGuide(hint, value);
        ui::ViewPtr after = scene->guideAlert();
        return after != before && after && after->superview() ? after.get() : nullptr;
    }
    std::map<int, int>& flags() { return General::userInfo[0].triggerFlag; }
};

TEST_F(HintTest, AHintIsShownOnceAndHintNineEveryTime) {
    EXPECT_NE(raise(2, 3), nullptr);
    host->advance(10.5); // the bubble goes after 10 s
    EXPECT_EQ(scene->guideAlert(), nullptr);
    EXPECT_EQ(raise(2, 3), nullptr);
    EXPECT_EQ(flags(), (std::map<int, int>{{2, 1}}));

    ui::ViewPtr renovation = panel(2005);
    ui::View* first = raise(9);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->superview(), renovation.get());
    host->advance(10.5);
    EXPECT_NE(raise(9), nullptr);
}

TEST_F(HintTest, AHintWhileABubbleIsShownIsSpentUnseen) {
    ASSERT_NE(raise(2, 3), nullptr);
    EXPECT_EQ(raise(4), nullptr);
    EXPECT_EQ(flags().count(4), 1u);
    host->advance(10.5);
    EXPECT_EQ(raise(4), nullptr); // never again

    // A hint whose panel is not open is spent as well.
    EXPECT_EQ(raise(6, 3), nullptr);
    EXPECT_EQ(flags().count(6), 1u);
}

TEST_F(HintTest, NoHintWhileTheGuideRuns) {
    General::userInfo[0].guideFlag = 0;
    GameGuide::getInstance()->checkGuide();
    EXPECT_EQ(raise(2, 3), nullptr);
    EXPECT_TRUE(flags().empty());
}

TEST_F(HintTest, TheChooserHintFiltersTouchesUntilItsPanelGoes) {
    restart(480); // the filter moves down with the chooser on the tall screen
    General::userInfo[0].guideFlag = 100;
    GameGuide::getInstance()->checkGuide();
    panel(2029);
    ASSERT_NE(raise(14), nullptr);
    ASSERT_NE(scene->filterView(), nullptr);
    EXPECT_EQ(scene->filterView()->filterFrame(), ui::Rect(35, 205, 248, 53));
    host->advance(10.5);
    EXPECT_NE(scene->guideAlert(), nullptr);
    EXPECT_NE(scene->filterView()->superview(), nullptr);
}

} // namespace
} // namespace progresstest
