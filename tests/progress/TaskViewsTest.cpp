/*
 * Checks the task list panel and the completion banners as drawn on screen. Rows are fed as string
 * dictionaries, with type 1 for tasks and type 2 for offer walls. Each cell shows or hides its
 * gems, icon, progress label and state icon according to the row's state or cost. Selecting a row
 * sends a button event with code 75 to the delegate. Banners queue and show one at a time, playing
 * a sound as each one appears.
 */
#include "panels/PanelTestSupport.h"

#include "progress/MissionCompleteNotifyView.h"
#include "progress/ProgressViews.h"
#include "progress/TaskCell.h"
#include "progress/TaskListView.h"

#include "shell/UIColorCreate.h"

#include "ui/Animation.h"
#include "ui/Label.h"

#include <cstdlib>

namespace {

using platform::Value;

// The task list and the banners on the 568-point screen at scale 2. Set
// TOWER_SCREENSHOT_DIR to keep the pictures.
struct TaskViewsTest : paneltest::PanelTest {
    // Registers the progress views so that open can build the panel for tag 2028.
    void SetUp() override {
        PanelTest::SetUp();
        registerProgressViews();
    }
    void TearDown() override {
        MissionCompleteNotifyView::resetForTests();
        PanelTest::TearDown();
    }
    // Builds a task row with every value as a string; as the cells below show, state "0" is
    // running, "1" is done and "2" is claimed.
    static Value task(int id, const std::string& state, int current, int target, int reward) {
        return Value::Dictionary{{"taskType", "1"},
                                 {"name", "任务" + std::to_string(id)},
                                 {"description", "盖到" + std::to_string(target) + "层"},
                                 {"taskId", std::to_string(id)},
                                 {"num", std::to_string(target)},
                                 {"currentNum", std::to_string(current)},
                                 {"state", state},
                                 {"reward", std::to_string(reward)}};
    }
    // Builds an offer-wall row. A cost of 0 shows the plain get label; a positive cost shows the
    // red claim label with the amount.
    static Value wall(int type, int cost, const std::string& name) {
        return Value::Dictionary{{"taskType", "2"},
                                 {"add_type", std::to_string(type)},
                                 {"cost", std::to_string(cost)},
                                 {"name", name},
                                 {"des", "获取免费楼币"}};
    }
    // Returns null when the row's cell is of another class.
    template <typename Cell> static std::shared_ptr<Cell> cell(TaskListView& panel, int row) {
        return std::dynamic_pointer_cast<Cell>(panel.tableView()->cellForRowAtIndexPath({0, row}));
    }
    void shoot(const std::string& name) {
        host->render();
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
            host->compositor().writePng(std::string(dir) + "/" + name + ".png");
    }
    // Checks only the hidden flag, not whether the view is attached.
    static bool shown(const ui::View& view) { return !view.isHidden(); }
};

TEST_F(TaskViewsTest, RowsShowEachStateAndSendTheirTask) {
    auto panel = open<TaskListView>(
        2028, Value::Dictionary{{"list", Value::Array{task(1001, "0", 3, 5, 20), task(1002, "2", 5, 5, 10),
                                                       task(1003, "1", 9, 9, 30), wall(2, 0, "有米免费楼币"),
                                                       wall(0, 25, "力美免费楼币")}}});
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), "任  务");
    EXPECT_EQ(panel->tableView()->frame(), ui::Rect(30, 100, 260, 388)); // 30 lower, gap - 30 taller
    ASSERT_EQ(panel->tableView()->numberOfRows(), 5);
    // Row 4, a wall row, is 64 points tall.
    EXPECT_EQ(panel->tableView()->rectForRowAtIndexPath({0, 4}).size.height, 64);

    auto running = cell<TaskCell>(*panel, 0);
    // A running row shows its progress as current/target in light blue.
    EXPECT_EQ(running->bottomLabel()->text(), "3/5");
    EXPECT_EQ(running->bottomLabel()->textColor(), UIColorCreate::lightBlue());
    EXPECT_TRUE(shown(*running->gemsLabel()) && shown(*running->icon()));
    EXPECT_FALSE(shown(*running->bottomIcon()));

    auto claimed = cell<TaskCell>(*panel, 1);
    EXPECT_FALSE(shown(*claimed->gemsLabel()) || shown(*claimed->icon()) || shown(*claimed->bottomLabel()));
    // A claimed row shows only its state icon, with no animation.
    EXPECT_EQ(claimed->bottomIcon()->frame().origin, ui::Point(198, 15));
    EXPECT_EQ(claimed->bottomIcon()->layer().animationForKey("ani"), nullptr);

    auto done = cell<TaskCell>(*panel, 2);
    EXPECT_EQ(done->gemsLabel()->text(), "30");
    EXPECT_FALSE(shown(*done->bottomLabel()));
    // A done row places its icon at (190, 33) and pulses it in scale every 0.4 seconds, without
    // end.
    EXPECT_EQ(done->bottomIcon()->frame().origin, ui::Point(190, 33));
    auto pulse = done->bottomIcon()->layer().animationForKey("ani");
    ASSERT_TRUE(pulse);
    EXPECT_EQ(pulse->keyPath(), "transform.scale");
    EXPECT_DOUBLE_EQ(pulse->duration(), 0.4);
    EXPECT_TRUE(pulse->isForever());

    auto empty = cell<AdWallCell>(*panel, 3);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->bottomLabel()->text(), "获取楼币");
    EXPECT_FALSE(shown(*empty->gemsLabel()) || shown(*empty->icon()));
    auto full = cell<AdWallCell>(*panel, 4);
    EXPECT_EQ(full->bottomLabel()->text(), "领取");
    EXPECT_EQ(full->bottomLabel()->textColor(), UIColorCreate::r(227, 43, 48));
    EXPECT_EQ(full->gemsLabel()->text(), "25");
    EXPECT_TRUE(shown(*full->gemsLabel()));
    shoot("task_list");

    // Row 2 sends its task id with type 1; row 4, a wall, sends its add_type (0 here) with type 2.
    panel->didSelectRowAtIndexPath(*panel->tableView(), {0, 2});
    panel->didSelectRowAtIndexPath(*panel->tableView(), {0, 4});
    ASSERT_EQ(delegate.events.size(), 2u);
    const auto& row = *delegate.events[0];
    EXPECT_EQ(std::vector<int>({row.buttonIndex(), row.value(), row.type(), row.value2()}),
              std::vector<int>({75, 1003, 1, 0}));
    const auto& wallRow = *delegate.events[1];
    EXPECT_EQ(std::vector<int>({wallRow.buttonIndex(), wallRow.value(), wallRow.type(), wallRow.value2()}),
              std::vector<int>({75, 0, 2, 0}));

    // A refresh keeps the panel and reads the new rows.
    scene->updateBoxWithInfo(Value::Dictionary{{"list", Value::Array{task(1003, "2", 9, 9, 30)}}}, 2028);
    // The update to tag 2028 reaches the same panel, which now lists the one claimed row.
    EXPECT_EQ(panel->tableView()->numberOfRows(), 1);
    EXPECT_FALSE(shown(*cell<TaskCell>(*panel, 0)->gemsLabel()));
}

TEST_F(TaskViewsTest, BannersComeOneAfterAnotherOldestFirst) {
    for (const char* name : {"\"一\"任务已经完成，请领取奖励!", "\"二\"任务已经完成，请领取奖励!",
                             "\"三\"任务已经完成，请领取奖励!"})
        MissionCompleteNotifyView::showMessage(name);
    // Newer banners go to the front. The back, which holds the first one raised, is the only
    // banner attached, and only it has played vip.wav.
    const auto& queue = MissionCompleteNotifyView::queue();
    ASSERT_EQ(queue.size(), 3u);
    auto first = queue.back();
    EXPECT_EQ(first->message(), "\"一\"任务已经完成，请领取奖励!");
    EXPECT_TRUE(first->superview());
    EXPECT_FALSE(queue.front()->superview());
    EXPECT_EQ(sound->effects(), std::vector<std::string>{"vip.wav"}); // the waiting ones are silent
    host->advance(MissionCompleteNotifyView::kDuration + 0.01);
    shoot("task_banner");

    // A click flies the icon and animates the content view. After one more duration the banner is
    // gone, and the next one appears with its own sound.
    first->onClick();
    ASSERT_TRUE(first->icon());
    auto fly = first->icon()->layer().animationForKey("icon");
    ASSERT_TRUE(fly);
    EXPECT_EQ(fly->keyPath(), "transform.translation");
    EXPECT_EQ(fly->value("name").stringValue(), "icon");
    ASSERT_TRUE(first->contentView()->layer().animationForKey("2"));
    host->advance(MissionCompleteNotifyView::kDuration + 0.01);
    EXPECT_FALSE(first->superview());
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.back()->message(), "\"二\"任务已经完成，请领取奖励!");
    EXPECT_TRUE(queue.back()->superview());
    EXPECT_EQ(sound->effects(), (std::vector<std::string>{"vip.wav", "vip.wav"}));
}

} // namespace
