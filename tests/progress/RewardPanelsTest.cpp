/*
 * Checks the daily attendance panel, the thirty-day reward details panel and the text that names
 * each reward, all driven through the scene on a headless host. Each panel test opens its panel
 * from the scene and finds it among the root's direct subviews. It then checks the layout and
 * labels, taps close and expects the panel detached. Expected reward labels are built from the
 * global day table and rewardText, so they follow whatever that table holds.
 */
#include "GuideSupport.h"

#include "progress/DailyAttendanceView.h"
#include "progress/RewardDetailCell.h"
#include "progress/RewardDetailView.h"
#include "progress/RewardText.h"

#include "shell/ImageCache.h"
#include "shell/QYGlobal.h"

#include <cstdlib>

namespace progresstest {
namespace {

struct RewardPanelsTest : GuideTest {
    // Returns the first direct child of the root that casts to T, or null; a panel nested deeper
    // is not found.
    template <typename T> std::shared_ptr<T> shown() {
        for (const ui::ViewPtr& view : root->subviews())
            if (auto found = std::dynamic_pointer_cast<T>(view)) return found;
        return nullptr;
    }
    // Renders every time, so layout runs even when no picture is kept; the PNG is written only
    // when TOWER_SCREENSHOT_DIR is set.
    void picture(const std::string& name) {
        host->render();
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
            host->compositor().writePng(std::string(dir) + "/" + name + ".png");
    }
    // Looks up the day's reward in the global day table and formats its type and count; for
    // example, type 4 with count 10 reads 奖励10楼币.
    static std::string dayReward(int day) {
        platform::Value reward = QYGlobal::rewardInfoByDay(day);
        return rewardText(reward["type"].intValue(), reward["count"].intValue());
    }
};

TEST_F(RewardPanelsTest, TheRewardTexts) {
    EXPECT_EQ(rewardText(0, 0), "奖励已使用");
    EXPECT_EQ(rewardText(1, 1), "免费装修一次店铺");
    EXPECT_EQ(rewardText(2, 1), "免费升级一次仓库");
    EXPECT_EQ(rewardText(3, 4), "连续4次VIP");
    EXPECT_EQ(rewardText(4, 10), "奖励10楼币");
    EXPECT_EQ(rewardText(5, 200), "奖励200金币");
    // A type outside the known ones, whether above them or below them, gives an empty string.
    EXPECT_EQ(rewardText(9, 1), "");
    EXPECT_EQ(rewardText(-1, 1), "");
}

TEST_F(RewardPanelsTest, TheAttendancePanelMarksTheDaysReached) {
    installProgress();
    scene->showDailyAttendanceViewWithDay(9, 2);
    auto panel = shown<DailyAttendanceView>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->tag(), 2019);
    host->advance(1);
    picture("daily-attendance-day9");

    const auto& marks = panel->markView()->marks();
    ASSERT_EQ(marks.size(), 30u);
    ui::ImagePtr reached = ImageCache::loadNamed("qy_mark2.png");
    ui::ImagePtr plain = ImageCache::loadNamed("qy_mark1.png");
    // Marks run seven to a row, 41 points apart across and 28 down. Day 9 (i = 8) sits in column
    // 1, row 1, at (60, 33), and the first nine days use the reached image.
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(marks[static_cast<std::size_t>(i)]->frame().origin,
                  ui::Point(19 + (i % 7) * 41, 5 + (i / 7) * 28));
        EXPECT_EQ(marks[static_cast<std::size_t>(i)]->image(), i < 9 ? reached : plain);
    }
    const auto& stamps = panel->markView()->stamps();
    ASSERT_EQ(stamps.size(), 9u);
    // Each reached day gets a stamp 13 to the right of its mark and 4 above it, so day 9's stamp
    // is at (73, 29).
    EXPECT_EQ(stamps[8]->frame().origin, ui::Point(19 + 1 * 41 + 13, 5 + 1 * 28 - 4));
    EXPECT_EQ(panel->dayLabel()->text(), "已经连续签到9天");
    EXPECT_EQ(panel->rewardLabel()->text(), "今日奖励:" + dayReward(9));

    // The details button asks the controller for the details; close takes the panel away.
    tap(*panel->detailsButton());
    tap(*panel->closeButton());
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_EQ(bridge->events, (std::vector<std::pair<int, int>>{{57, 0}, {56, 0}}));
}

TEST_F(RewardPanelsTest, TheDetailsListTheThirtyDays) {
    installProgress();
    scene->showRewardDetailsView();
    auto panel = shown<RewardDetailView>();
    ASSERT_NE(panel, nullptr);
    picture("reward-details");
    ui::TableView& table = *panel->tableView();
    EXPECT_EQ(panel->numberOfRowsInSection(table, 0), 30);
    for (int row = 0; row < 30; ++row) {
        SCOPED_TRACE(row + 1);
        EXPECT_EQ(panel->heightForRowAtIndexPath(table, {0, row}), 44);
        auto cell =
            std::dynamic_pointer_cast<RewardDetailCell>(panel->cellForRowAtIndexPath(table, {0, row}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->dayLabel()->text(), std::to_string(row + 1));
        EXPECT_EQ(cell->rewardLabel()->text(), dayReward(row + 1));
        EXPECT_FALSE(cell->rewardLabel()->text().empty());
    }
    tap(*panel->closeButton());
    EXPECT_EQ(panel->superview(), nullptr);
}

} // namespace
} // namespace progresstest
