/*
 * Drives two scene flows end to end on a headless host: claiming the first sign-in day from the
 * panel behind side button "1", and tapping a random drop that waits on a floor. Balances are
 * checked both before and after the step that should pay, because a sign-in payment waits for the
 * alert's answer.
 */
#include "ProgressSceneSupport.h"

#include "progress/LocalMarkView.h"

#include "shell/FloorBarView.h"
#include "shell/FloorView.h"
#include "shell/QYGlobal.h"

#include "model/General.h"
#include "model/Random_Reward.h"

#include <cstdlib>

namespace progresstest {
namespace {

using SignInViewTest = ProgressSceneTest;

// Always renders; a PNG is kept only when TOWER_SCREENSHOT_DIR is set.
void shoot(ui::HeadlessHost& host, const std::string& name) {
    host.render();
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host.compositor().writePng(std::string(dir) + "/" + name + ".png");
}

TEST_F(SignInViewTest, TheFirstDayIsClaimedFromTheView) {
    UserInfo& user = General::userInfo[0];
    user.coins = 100;
    GameConvert::getInstance().floorInitEnd();
    ASSERT_EQ(scene->buttonMap().count("1"), 1u);

    tap(*scene->buttonMap().at("1"));
    auto view = std::dynamic_pointer_cast<LocalMarkView>(scene->markView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->superview(), root.get());
    EXPECT_EQ(view->dayLabel()->text(), "已经连续登录1天");
    ASSERT_EQ(view->tableView()->numberOfRows(), 7);
    auto cell = view->tableView()->cellForRowAtIndexPath({0, 4});
    ASSERT_TRUE(cell);
    auto back = std::dynamic_pointer_cast<ui::ImageView>(cell->contentView()->subviews().front());
    ASSERT_TRUE(back);
    // Row 4 holds the fifth day, and its background is the first subview of the cell's content
    // view.
    EXPECT_EQ(back->image(), QYGlobal::capImageNamed("qy_btn_reward2.png", 30, 10)); // the fifth day
    shoot(*host, "sign-in");

    tap(*view->tableView()->cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(progress->alerts, std::vector<std::string>{"签到获取奖励5000金币"});
    // The tap marks day 1 claimed at once, but coins stay at 100 until the alert is answered with
    // 6, which adds the 5000 for a total of 5100.
    EXPECT_EQ(user.dayMark[1], 2);
    EXPECT_EQ(user.coins, 100);
    progress->answers.back()(6);
    EXPECT_EQ(user.coins, 5100);
    // Claiming one day leaves side button "1" in place.
    EXPECT_EQ(scene->buttonMap().count("1"), 1u);
    shoot(*host, "sign-in-claimed");

    tap(*view->closeButton());
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_FALSE(scene->markView());
}

using DropSceneTest = ProgressSceneTest;

TEST_F(DropSceneTest, ATappedDropPaysAndBurstsOverItsFloorBar) {
    scene->addFloor(floorInfo(1, 1001, 1, "大堂"));
    scene->addFloor(floorInfo(2, 5001, 5, "公寓"));
    UserInfo& user = General::userInfo[0];
    user.coins = 1000;
    auto drop = std::make_unique<Random_Reward>();
    drop->type = 1;
    drop->floorNum = 2;
    drop->value = 75;
    user.randomDropMap[20001] = std::move(drop);
    GameConvert::getInstance().floorInitEnd(); // waiting drops show again
    FloorView* floor = scene->floorView(2);
    ASSERT_NE(floor, nullptr);
    ASSERT_EQ(floor->randomItems().count("20001"), 1u);
    ui::View* container = floor->floorBar()->superview();
    // Counts the sublayers of the floor bar's container that carry an "index" value; that is how
    // the burst sprites are told apart from the other layers.
    auto sprites = [container] {
        int n = 0;
        for (const auto& layer : container->layer().sublayers())
            if (!layer->value("index").isNull()) ++n;
        return n;
    };
    ASSERT_EQ(sprites(), 0);

    // Tapping the drop pays its 75 coins (1000 to 1075), removes it from both the user's map and
    // the floor, and adds sprites over the bar.
    tap(*floor->randomItems().at("20001"));
    EXPECT_EQ(user.coins, 1075);
    EXPECT_TRUE(user.randomDropMap.empty());
    EXPECT_TRUE(floor->randomItems().empty());
    EXPECT_GT(sprites(), 0);
}

} // namespace
} // namespace progresstest
