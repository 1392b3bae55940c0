#include "AppTestSupport.h"
#include "GuideFinger.h"

using namespace apptest;
using platform::Value;

#include "panels/DecorationTypeView.h"
#include "panels/RenovationView.h"

#include "progress/TaskListView.h"

#include "shell/MenuBar.h"
#include "shell/MenuView.h"
#include "shell/PopView.h"

namespace {

// How the update prompt asks, and which of its buttons the player taps.
struct UpdatePrompt {
    const char* name;
    int needUpdate; // 2 forced: "立即去更新" only; 1: "以后再说" and "立即去更新"
    int button;     // the tag of the button tapped
    std::vector<int> exits;
};
void PrintTo(const UpdatePrompt& prompt, std::ostream* out) {
    *out << prompt.name;
}

const UpdatePrompt kPrompts[] = {
    {"Forced", 2, 6, {0}},                      // "立即去更新": the game ends
    {"Optional", 1, AlertView::kCancelTag, {}}, // "以后再说"
};

const std::vector<std::string> kBanners = {"\"初具规模\"任务已经完成，请领取奖励!",
                                           "\"电梯服务\"任务已经完成，请领取奖励!",
                                           "\"邀请好友\"任务已经完成，请领取奖励!"};

} // namespace

// The program against the tests' game server on a tower past the guide
// whose fifth floor is being built, after ten elevator visitors and one
// text invitation: three tasks ("初具规模", "电梯服务", "邀请好友") are
// reached at start and announced a few seconds later.
class TaskBannersTest : public AppTest {
  protected:
    void startTower() {
        writeTowerSave(
            [](Value& save) {
                Value user = save["u"];
                user.set("euc", 10);
                user.set("smc", 1);
                save.set("u", user);
            },
            true);
        start();
        ASSERT_TRUE(settle());
    }
    // A tap at the centre of a view, which must be what the window hands the tap to.
    void tapOnTop(const ui::View& view) {
        ui::Point centre = windowFrame(view).center();
        EXPECT_EQ(host->window().hitTest(centre), &view) << "covered";
        tapAt(centre, 1);
    }
    // The texts of the banners as they come, each closed with its button.
    std::vector<std::string> closeBannersAsTheyCome() {
        std::vector<std::string> shown;
        for (int left = 5; left > 0 && shownTaskBanner() != nullptr; --left) {
            shown.push_back(shownTaskBanner()->message());
            closeTaskBanner();
        }
        EXPECT_TRUE(MissionCompleteNotifyView::queue().empty());
        return shown;
    }
};

// With the day's update prompt up at start.
class UpdatePromptTest : public TaskBannersTest, public ::testing::WithParamInterface<UpdatePrompt> {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        server.setData("1049", Value::Dictionary{{"need_update", GetParam().needUpdate},
                                                 {"update_msg", "有新版本"},
                                                 {"url", server.gameHost() + "/update"}});
        startTower();
    }
};

// The prompt stays on top of the banners that come while it is up, and its
// button answers the first tap; the banners follow, oldest first.
TEST_P(UpdatePromptTest, StaysOnTopAndAnswersTheFirstTapWhileTasksComplete) {
    AlertView* prompt = topAlert();
    ASSERT_NE(prompt, nullptr);
    ASSERT_NE(prompt->messageLabel()->text().find("有新版本"), std::string::npos);
    host->advance(6); // the tasks are measured and announced
    ASSERT_EQ(MissionCompleteNotifyView::queue().size(), 3u);

    ui::ViewPtr button = prompt->viewWithTag(GetParam().button);
    ASSERT_NE(button, nullptr);
    tapOnTop(*button);
    EXPECT_EQ(topAlert(), nullptr);
    EXPECT_EQ(exits, GetParam().exits);
    if (!GetParam().exits.empty()) return; // the game ends for the update
    EXPECT_EQ(closeBannersAsTheyCome(), kBanners);
}

INSTANTIATE_TEST_SUITE_P(Prompts, UpdatePromptTest, ::testing::ValuesIn(kPrompts),
                         [](const auto& info) { return std::string(info.param.name); });

// A panel the player has open (the store, from the gems of the money bar)
// keeps its taps too: the banners wait until it is closed.
TEST_F(TaskBannersTest, AnOpenPanelKeepsItsTapsAndTheBannersComeWhenItCloses) {
    startTower();
    host->advance(1); // the splash has gone
    tapOnTop(*scene()->menuBar()->gemsChargeButton());
    ASSERT_TRUE(settle());
    ASSERT_FALSE(scene()->viewList().empty());
    std::shared_ptr<PopView> store = scene()->viewList().back();
    host->advance(6);
    ASSERT_EQ(MissionCompleteNotifyView::queue().size(), 3u);

    tapOnTop(*store->closeButton());
    EXPECT_TRUE(scene()->viewList().empty());
    EXPECT_EQ(closeBannersAsTheyCome(), kBanners);
}

// A banner held while the task list was open, for a task the player claimed
// there meanwhile, is dropped: only the tasks still waiting are announced.
TEST_F(TaskBannersTest, ABannerHeldForATaskClaimedMeanwhileIsDropped) {
    startTower();
    host->advance(1); // the splash has gone
    tapOnTop(*scene()->buttonMap().at("2"));
    ASSERT_TRUE(settle());
    auto* tasks = dynamic_cast<TaskListView*>(scene()->getViewWithTag(TaskListView::kTag).get());
    ASSERT_NE(tasks, nullptr);
    host->advance(6);
    ASSERT_EQ(MissionCompleteNotifyView::queue().size(), 3u);

    int row = 0;
    for (; row < tasks->tableView()->numberOfRows(); ++row)
        if (tasks->list().at(static_cast<std::size_t>(row))["name"].stringValue() == "初具规模") break;
    ASSERT_LT(row, tasks->tableView()->numberOfRows()) << "no row of the task";
    tapAt(windowFrame(*tasks->tableView()->cellForRowAtIndexPath({0, row})).center(), 1);
    ASSERT_NE(topAlert(), nullptr) << "no reward";
    tapAlertButton(6);
    host->advance(1);

    tapOnTop(*tasks->closeButton());
    EXPECT_EQ(closeBannersAsTheyCome(), std::vector<std::string>(kBanners.begin() + 1, kBanners.end()));
}

// A banner on the window lets the taps around its body through: the menu
// button answers while it is up, and only the body keeps its taps from the
// tower under it. Here it is the banner of the fifth floor, bought and
// renovated as a player does, shown once the renovation panel has closed.
TEST_F(TaskBannersTest, TheMenuOpensWhileABannerIsUpAfterARenovation) {
    writeTowerSave([](Value& save) { // coins for the floor and the house
        Value user = save["u"];
        user.set("c", 50000);
        save.set("u", user);
    });
    start();
    ASSERT_TRUE(settle());
    host->advance(1); // the splash has gone
    while (scene()->scrollView()->contentOffset().y > 0) { // the roof into sight
        host->drag({160, 150}, {160, 450}, 0.5);
        host->advance(3);
    }
    tapOnTop(*scene()->viewWithTag(MainView::kRoofButtonTag));
    tapAlertButton(AlertView::kApplyTag);
    host->advance(1);
    ASSERT_EQ(scene()->floorCount(), 5);
    tapAt(windowFrame(*scene()->floorView(5)).center(), 1);
    auto* chooser = dynamic_cast<DecorationTypeView*>(scene()->viewList().back().get());
    ASSERT_NE(chooser, nullptr);
    tapOnTop(*chooser->buttons().at(1)); // houses
    host->advance(1);
    auto* list = dynamic_cast<RenovationView*>(scene()->viewList().back().get());
    ASSERT_NE(list, nullptr);
    tapAt(windowFrame(*list->tableView()->cellForRowAtIndexPath({0, 0})).center(), 0);
    ASSERT_TRUE(scene()->viewList().empty());
    for (int s = 0; s < 6 && shownTaskBanner() == nullptr; ++s)
        host->advance(1);
    ASSERT_NE(shownTaskBanner(), nullptr);
    host->advance(1.5);

    // The banner's body keeps its tap from the floors under it.
    MissionCompleteNotifyView& banner = *shownTaskBanner();
    tapAt(windowFrame(*banner.contentView()).center(), 1);
    EXPECT_TRUE(scene()->viewList().empty());
    EXPECT_EQ(shownTaskBanner(), &banner);
    // The menu button is not the banner's.
    host->touch(ui::Touch::Phase::Began, windowFrame(*scene()->menuBar()->menuButton()).center());
    host->advance(0.1);
    host->touch(ui::Touch::Phase::Ended, windowFrame(*scene()->menuBar()->menuButton()).center());
    host->advance(1);
    EXPECT_NE(findView<MenuView>(*delegate->viewController()->view()), nullptr) << "the menu did not open";
    EXPECT_EQ(shownTaskBanner(), &banner);
}
