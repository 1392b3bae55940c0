/*
 * Tests the house choice panel (tag 2024). The panel reads a "list" of floor dictionaries and
 * shows one row for each house, then two empty rows. A tap on a house row sends code 71 with its
 * floorId. The last test drives the model singletons. It checks that confirming a move changes the
 * resident's home and closes the house list, the resident card and the list that opened it. The
 * fixture wraps a list under the "list" key and fetches a row's cell as a HouseListCell.
 */
#include "ResidentPanelsSupport.h"

#include "panels/HouseListView.h"

#include "model/BedInfo.h"
#include "model/CitizenInfoBox.h"
#include "model/CitizenListBox.h"
#include "model/FloorManage.h"
#include "model/HouseListBox.h"

namespace {

using paneltest::PanelTest;

struct HouseListViewTest : PanelTest {
    static platform::Value houses(platform::Value list) {
        // The panel reads its houses from the "list" key of a dictionary.
        return platform::Value::Dictionary{{"list", std::move(list)}};
    }
    static std::shared_ptr<HouseListCell> cell(HouseListView& panel, int row) {
        // The dynamic cast gives null for any row whose cell is not a HouseListCell.
        return std::dynamic_pointer_cast<HouseListCell>(panel.tableView()->cellForRowAtIndexPath({0, row}));
    }
};

TEST_F(HouseListViewTest, RowsReadTheHouseAndSendItsFloor) {
    auto panel = open<HouseListView>(
        2024, houses(platform::Value::Array{
                  platform::Value::Dictionary{{"floorId", 3}, {"size", 3}, {"name", "公寓"}},
                  platform::Value::Dictionary{{"floorId", 7}, {"name", "别墅"}}, // no "size"
              }));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), "选择住宅");
    EXPECT_EQ(panel->tableView()->frame(), ui::Rect(17, 100, 286, 386));
    // Two houses give four rows: the two after the houses are the trailing rows, which ignore
    // selection.
    ASSERT_EQ(panel->tableView()->numberOfRows(), 4);
    EXPECT_EQ(panel->tableView()->rectForRowAtIndexPath({0, 3}).size.height, 58);
    auto first = cell(*panel, 0);
    EXPECT_EQ(first->nameLabel()->text(), "公寓");
    EXPECT_EQ(first->floorLabel()->text(), "楼层：3");
    EXPECT_EQ(first->sizeLabel()->text(), "空床位：3");
    // A house without "size" shows zero free beds rather than failing.
    EXPECT_EQ(cell(*panel, 1)->sizeLabel()->text(), "空床位：0");

    panel->didSelectRowAtIndexPath(*panel->tableView(), {0, 2});
    panel->didSelectRowAtIndexPath(*panel->tableView(), {0, 3});
    EXPECT_TRUE(sent().empty()) << "the trailing rows do nothing";
    tap(*cell(*panel, 1));
    // Only the tap on the second house sends anything: code 71 with that house's floorId, 7.
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{71, 7}}));
}

TEST_F(HouseListViewTest, NoListGivesTwoEmptyRows) {
    // A null Value instead of a dictionary leaves no houses, but the two trailing rows stay.
    auto panel = open<HouseListView>(2024, platform::Value());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->tableView()->numberOfRows(), 2);
}

// Through the model: the resident of the card, opened from the resident
// list, lives on 3 (one bed free); the house on 6 has three free beds.
TEST_F(HouseListViewTest, OkMovesTheResidentAndClosesListCardAndOpener) {
    // The bridge records the confirmation texts the game asks for and answers one with ok().
    paneltest::ResidentBridge game(*scene, host->runLoop(), dirs.home());
    // Builds a finished floor with the given bed states and occupant ids. It hands ownership to
    // floorInfoMap through reset and registers the floor with FloorManage.
    auto house = [](int floorId, std::vector<int> states, std::vector<int> ids) {
        auto* floor = FloorInfo::getFinishFloorInfo(floorId, 5003, floorId);
        floor->name = floorId == 3 ? "公寓" : "别墅";
        floor->bedInfo->bedStates = std::move(states);
        floor->bedInfo->citizenIds = std::move(ids);
        General::floorInfoMap[floorId].reset(floor);
        FloorManage::getInstance()->createFloor(floor);
        return floor;
    };
    // Floor 3 has one empty bed of four, and resident 20001 holds its first bed; floor 6 has three
    // empty beds.
    house(3, {BED_OCCUPIED, BED_EMPTY, BED_OCCUPIED, BED_OCCUPIED}, {20001, 0, 0, 0});
    house(6, {BED_EMPTY, BED_EMPTY, BED_EMPTY, BED_OCCUPIED}, {0, 0, 0, 0});
    game.addResident(20001, "小红", 3);

    // The resident list, the resident card and then the house list are opened in that order, so
    // that after OK the test can check that all three are closed.
    CitizenListBox::getInstance()->showBox(0, 3);
    CitizenInfoBox::getInstance()->showBox(20001, 2012, 0);
    HouseListBox::getInstance()->showBox(20001, 2012);
    auto panel = std::dynamic_pointer_cast<HouseListView>(scene->getViewWithTag(2024));
    ASSERT_TRUE(panel);
    // Waits out the slide so the panel takes touches again.
    host->advance(PopView::kSlideDuration + 0.01);
    // Both floors are offered: the resident's own house stays in the list because it still has a
    // free bed.
    ASSERT_EQ(panel->floorList().count(), 2u);
    EXPECT_EQ(cell(*panel, 0)->nameLabel()->text(), "公寓") << "the own house has a free bed";
    EXPECT_EQ(cell(*panel, 1)->sizeLabel()->text(), "空床位：3");

    // The tap asks for confirmation, naming the target house, and moves nothing until ok() answers
    // it.
    tap(*cell(*panel, 1));
    ASSERT_EQ(game.confirms.size(), 1u);
    EXPECT_NE(game.confirms[0].find("别墅"), std::string::npos);
    game.ok();
    EXPECT_EQ(General::CitizenInfoMap[20001]->homeId, 6);
    EXPECT_FALSE(scene->getViewWithTag(2024));
    EXPECT_FALSE(scene->getViewWithTag(2011));
    EXPECT_FALSE(scene->getViewWithTag(2012));
}

} // namespace
