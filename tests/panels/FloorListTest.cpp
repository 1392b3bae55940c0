/*
 * Checks the FloorList panel (tag 2013) in two ways: alone, against fixed per-position lists and
 * the ButtonInfo events its rows send to the fixture's delegate, and through the model with a
 * ResidentBridge, where a citizen's card and shop list open over an order or house panel and OK at
 * the confirmation assigns the job. Each tab shows the array under "manager", "buyer" or "seller",
 * with the no-job row (shopId 0) first. The helpers fetch a cell by row in section 0 and flatten
 * the recorded events into (type, value) pairs in the order they arrived.
 */
#include "ResidentPanelsSupport.h"

#include "panels/CitizenInfoBoxView.h"
#include "panels/FloorList.h"

#include "shell/SystemInfo.h"

#include "model/CitizenInfoBox.h"
#include "model/FloorManage.h"
#include "model/HouseInfoBox.h"
#include "model/OrderBox.h"
#include "model/OrderInfo.h"
#include "model/ShopListBox.h"

#include <algorithm>

namespace {

using paneltest::PanelTest;

struct FloorListTest : PanelTest {
    static platform::Value row(int shopId, const std::string& name) {
        return platform::Value::Dictionary{{"shopId", shopId}, {"shopName", name}};
    }
    // The three lists have 2, 3 and 1 entries, so each tab switch changes which rows are real.
    static platform::Value lists() {
        platform::Value noJob = row(0, SystemInfo::getInfo(1023));
        return platform::Value::Dictionary{
            {"manager", platform::Value::Array{noJob, row(4, "便利店")}},
            {"buyer", platform::Value::Array{noJob, row(4, "便利店"), row(6, "书店")}},
            {"seller", platform::Value::Array{noJob}}};
    }
    // Yields null when the row's cell is not a FloorCell.
    static std::shared_ptr<FloorCell> cell(FloorList& panel, int row) {
        return std::dynamic_pointer_cast<FloorCell>(panel.tableView()->cellForRowAtIndexPath({0, row}));
    }
    std::vector<std::pair<int, int>> typed() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& e : delegate.events)
            out.emplace_back(e->type(), e->value());
        return out;
    }
};

TEST_F(FloorListTest, TabsRowsAndWhatTheySend) {
    auto panel = open<FloorList>(2013, lists());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), "工作");
    EXPECT_EQ(panel->tableView()->frame(), ui::Rect(0, 114, 320, 364));
    // Four rows while the first tab's list holds two: rows past the list are trailing rows, and
    // selecting one sends no event.
    ASSERT_EQ(panel->tableView()->numberOfRows(), 4);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(panel->tableView()->rectForRowAtIndexPath({0, r}).size.height, 40);
    // Tabs stand 106 points apart from x 2, so tab 2 starts at 2 + 212 = 214 and is 104 wide.
    EXPECT_EQ(panel->tabs()->buttons()[2]->frame(), ui::Rect(2 + 106 * 2, 80, 104, 35));
    auto noJob = cell(*panel, 0);
    EXPECT_EQ(noJob->nameLabel()->text(), "不安排工作");
    // The no-job row takes the colour of position 3, the type it sends.
    EXPECT_EQ(noJob->nameLabel()->textColor(), SystemInfo::getPositionColor(3));
    EXPECT_EQ(cell(*panel, 1)->nameLabel()->textColor(), ui::Color::black());

    // The no-job row sends type 3 on every tab; a shop row the tab's position.
    for (int tab : {0, 1, 2}) {
        // Tab 0 is selected on opening, so only tabs 1 and 2 are tapped; the loop ends on the
        // seller's tab.
        if (tab) tap(*panel->tabs()->buttons()[static_cast<std::size_t>(tab)]);
        tap(*cell(*panel, 0));
    }
    panel->didSelectRowAtIndexPath(*panel->tableView(), {0, 1}); // a trailing row of the seller's tab
    // Back to the buyer's tab, whose row 2 is the shop with id 6.
    tap(*panel->tabs()->buttons()[1]);
    tap(*cell(*panel, 2));
    // Three no-job taps give (3, 0); the buyer's shop row gives (1, 6), type 1 for the buyer
    // position and the shop id as value; the trailing row adds nothing.
    EXPECT_EQ(typed(), (std::vector<std::pair<int, int>>{{3, 0}, {3, 0}, {3, 0}, {1, 6}}));
    for (const auto& e : delegate.events)
        EXPECT_EQ(e->buttonIndex(), 16);
    // The current list is the buyer's, three entries.
    EXPECT_EQ(panel->floorInfoList().count(), 3u);
}

TEST_F(FloorListTest, TheHintBubbleGoesAtOnceAfterARowAndWithThePanel) {
    auto panel = open<FloorList>(2013, lists());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(scene->alertMessage(13, 0));
    ASSERT_TRUE(scene->guideAlert());
    EXPECT_EQ(scene->guideAlert()->superview(), panel.get());
    tap(*cell(*panel, 1));
    EXPECT_FALSE(scene->guideAlert()) << "gone at once, not after 10 s";
    // A later hint is not taken by the removal the first one had pending.
    host->advance(5);
    ASSERT_TRUE(scene->alertMessage(13, 0));
    host->advance(6);
    EXPECT_TRUE(scene->guideAlert());
    scene->closeViewByTag(2013);
    EXPECT_FALSE(scene->guideAlert()) << "the panel takes its bubble along";
}

// The staff choice through the model. The shop on 5 has all three
// positions free; 20001 sells in the shop on 4 and opens from the shop
// panel, 20002 lives on 3 without a job and opens from the house panel.
TEST_F(FloorListTest, AFreeShopOnEveryTabAndOkClosesTheCardAndItsOpener) {
    paneltest::ResidentBridge game(*scene, host->runLoop(), dirs.home());
    // The former shop on 4 has 20001 in position 2, the seller.
    FloorInfo* former = game.addShop(4, {{2, 20001}}, 0, 0);
    FloorInfo* free = game.addShop(5, {}, 0, 0);
    free->name = "书店";
    auto* house = FloorInfo::getFinishFloorInfo(3, 5003, 3);
    // The map takes ownership of the house floor through reset.
    General::floorInfoMap[3].reset(house);
    for (FloorInfo* floor : {former, free, house})
        FloorManage::getInstance()->createFloor(floor);
    former->isActive = free->isActive = true;
    game.addResident(20002, "小明", 3);

    // Each case pairs a citizen with the tag of the panel the shop list opens from: 2006 the order
    // box, 2004 the house box.
    const struct { int citizenId, opener; } cases[] = {{20001, 2006}, {20002, 2004}};
    for (const auto& c : cases) {
        if (c.opener == 2006)
            OrderBox::getInstance()->showBox(former);
        else
            HouseInfoBox::getInstance()->showBox(3);
        ASSERT_TRUE(scene->getViewWithTag(c.opener));
        CitizenInfoBox::getInstance()->showBox(c.citizenId, c.opener, 0);
        ShopListBox::getInstance()->showBox(c.citizenId, c.opener);
        auto panel = std::dynamic_pointer_cast<FloorList>(scene->getViewWithTag(2013));
        ASSERT_TRUE(panel);
        // Waits out the slide-in before reading the panel's data.
        host->advance(PopView::kSlideDuration + 0.01);
        // Index of the first row with that shop id, or -1 when absent.
        auto rowOf = [](const platform::Value& rows, int shopId) {
            for (std::size_t i = 0; i < rows.count(); ++i)
                if (rows.at(i)["shopId"].intValue() == shopId) return static_cast<int>(i);
            return -1;
        };
        for (const char* key : {"manager", "buyer", "seller"}) {
            // On every tab the no-job row is first and the free shop on 5 follows it.
            EXPECT_EQ(rowOf(panel->myDic()[key], 0), 0) << key;
            EXPECT_GT(rowOf(panel->myDic()[key], 5), 0) << key;
        }
        tap(*panel->tabs()->buttons()[1]);
        tap(*cell(*panel, rowOf(panel->floorInfoList(), 5)));
        ASSERT_FALSE(game.confirms.empty());
        EXPECT_NE(game.confirms.back().find("书店"), std::string::npos);
        // Cleared so only the boxes opened by the OK are seen afterwards.
        game.boxes.clear();
        game.ok();
        EXPECT_FALSE(scene->getViewWithTag(2013)) << c.opener;
        EXPECT_FALSE(scene->getViewWithTag(2011)) << c.opener;
        // The citizen now fills position 1, the buyer, of the shop on 5.
        EXPECT_EQ(free->orderInfo->getStaffId(1), c.citizenId);
        if (c.opener == 2006) {
            ASSERT_FALSE(game.boxes.empty());
            EXPECT_EQ(game.boxes.back().first, 2006) << "the former shop opens again";
            EXPECT_TRUE(scene->getViewWithTag(2006));
            // Moving the citizen left the former shop's seller place empty.
            EXPECT_EQ(former->orderInfo->getStaffId(2), 0);
            scene->closeViewByTag(2006);
            free->orderInfo->positionCitizen[1] = 0; // the buyer's place is free again for the next case
            General::CitizenInfoMap[20001]->shopId = 0;
        } else {
            EXPECT_FALSE(scene->getViewWithTag(2004)) << "the house panel closes";
        }
    }
}

} // namespace
