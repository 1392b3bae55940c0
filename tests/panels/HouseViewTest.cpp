/*
 * Tests the house panel (tag 2004). It shows one row for each bed record under "houseInfo", and
 * the record's state, 1 to 4, picks the row's cell type and reuse identifier. The tests check the
 * labels and social mark of each state, and the code 47 values that row taps and the rebuild
 * button send. They check that the advertised bed counts down with the model clock across
 * refreshes and that odd data still opens the panel. They check which newbie guide steps follow
 * opening, refreshing and closing. The last test goes through HouseInfoBox over real model data.
 * The fixture's helpers build bed records and a friend resident and wrap them as the panel's
 * input.
 */
#include "GameBridge.h"
#include "PanelTestSupport.h"

#include "panels/HouseView.h"

#include "shell/QYNumberView.h"

#include "controller/HouseBoxStruct.h"

#include "model/BedInfo.h"
#include "model/BoxEventManage.h"
#include "model/HouseInfoBox.h"

#include "ui/ImageView.h"
#include "ui/TextLayer.h"

namespace {

using paneltest::PanelTest;

// Four beds: a Tencent Weibo friend, an empty bed, an advertisement with 3 s
// left and two applicants waiting.
struct HouseViewTest : PanelTest {
    // Builds one bed record. For an advertised bed (state 3), time is the seconds left. For a
    // waiting bed (state 4), result is the applicant count, so 2 shows "2位应聘者".
    static std::shared_ptr<HouseBoxStruct> bed(int state, int time = 0, int result = 0,
                                               OCCitizenInfoPtr citizen = nullptr) {
        auto record = std::make_shared<HouseBoxStruct>();
        record->state = state;
        record->time = time;
        record->result = result;
        record->citizen = std::move(citizen);
        return record;
    }
    // Resident 20001 with a friend id and a fromType. The fromType picks the social mark: 2 gives
    // the qy_tc_icon.png mark.
    static OCCitizenInfoPtr friendResident(std::optional<std::string> friendId, int fromType) {
        auto info = resident(20001);
        info->setName("小红");
        info->setLevel(2);
        info->setShopName("便利店");
        info->setPosition(2);
        info->setFriendId(std::move(friendId));
        info->setFromType(fromType);
        return info;
    }
    static platform::Value houseInfo(std::vector<std::shared_ptr<HouseBoxStruct>> beds) {
        // Each record goes into the array as an object Value, and the panel reads the array from
        // the "houseInfo" key.
        platform::Value list = platform::Value::Array{};
        for (auto& b : beds)
            list.append(platform::Value::object(b));
        return platform::Value::Dictionary{{"houseInfo", list}};
    }
    platform::Value fourBeds() {
        // States 1 to 4 in order: the friend resident, an empty bed, the advertisement with 3 s
        // left and a bed with two applicants.
        return houseInfo({bed(1, 0, 0, friendResident("tc-1", 2)), bed(2), bed(3, 3), bed(4, 0, 2)});
    }
    std::shared_ptr<HouseCell> cell(HouseView& panel, int row) {
        return std::static_pointer_cast<HouseCell>(panel.tableView()->cellForRowAtIndexPath({0, row}));
    }
};

TEST_F(HouseViewTest, FourBedsGiveFourRowsOfTheirStates) {
    auto panel = open<HouseView>(2004, fourBeds());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), "住宅");
    EXPECT_EQ(panel->tableView()->frame(), ui::Rect(18, 72, 284, 280));
    // Four rows of 50 points all fit in the 280-point table, so all four cells exist.
    ASSERT_EQ(panel->tableView()->visibleCells().size(), 4u);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(panel->tableView()->rectForRowAtIndexPath({0, row}).size.height, 50);
        // Cell type equals the bed state, and the reuse identifier ends in it, so each state draws
        // on its own pool of cells.
        EXPECT_EQ(cell(*panel, row)->type(), row + 1);
        EXPECT_EQ(cell(*panel, row)->reuseIdentifier(), "reuseIdentifier+" + std::to_string(row + 1));
    }
    auto resident = cell(*panel, 0);
    EXPECT_EQ(resident->facebookLogo()->contents(), ImageCache::loadNamed("qy_tc_icon.png"));
    EXPECT_EQ(resident->label1()->string(), "小红");
    EXPECT_EQ(resident->label2()->string(), "便利店");
    EXPECT_EQ(cell(*panel, 1)->label1()->string(), "空床位");
    EXPECT_EQ(cell(*panel, 2)->label1()->string(), "招租中");
    EXPECT_EQ(cell(*panel, 3)->label1()->string(), "2位应聘者");
    // Only the applicants' row is checked for the running "animation" key.
    EXPECT_TRUE(cell(*panel, 3)->animationView()->layer().animationForKey("animation"));
}

TEST_F(HouseViewTest, RowsAndTheRebuildButtonSendTheirNumbers) {
    auto panel = open<HouseView>(2004, fourBeds());
    ASSERT_TRUE(panel);
    tap(*cell(*panel, 2));
    tap(*cell(*panel, 3));
    tap(*panel->rebuildButton());
    // The advertised and applicant rows send 47 with 3 and 4, which are their bed states, and the
    // rebuild button sends 47 with 10. The resident and empty rows are not tapped here.
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{47, 3}, {47, 4}, {47, 10}}));
    // The rebuild button stands alone, centred on the line of the floor panels.
    ui::Rect frame = panel->rebuildButton()->frame();
    // Centred on x = 160: for a button 100 points wide the origin would be 110.
    EXPECT_EQ(frame.origin.x, 160 - frame.size.width / 2);
    EXPECT_EQ(frame.origin.y, 375);
}

TEST_F(HouseViewTest, TheHiringRowCountsDownOnceAndStaysAtZero) {
    auto panel = open<HouseView>(2004, fourBeds());
    ASSERT_TRUE(panel);
    auto hiring = cell(*panel, 2);
    // The countdown starts at the record's 3 seconds.
    std::vector<int> shown{hiring->numberView()->count()};
    for (int s = 0; s < 5; ++s) {
        // Moves the model clock and the run loop one second together, as the countdown needs both.
        second();
        shown.push_back(hiring->numberView()->count());
        if (s == 0) {
            // A refresh during the countdown keeps the one timer, which goes
            // on with the new record's time.
            panel->updateAfterInited(houseInfo({bed(1, 0, 0, friendResident("tc-1", 2)), bed(2), bed(3, 2)}));
            EXPECT_EQ(cell(*panel, 2), hiring);
            EXPECT_TRUE(hiring->timerRunning());
        }
    }
    // 3 at opening and 2 after the first second. The refresh then puts the time back to 2, so 2
    // shows twice; after that come 1 and 0, and it holds at 0.
    EXPECT_EQ(shown, (std::vector<int>{3, 2, 2, 1, 0, 0}));
    EXPECT_FALSE(hiring->timerRunning());
}

TEST_F(HouseViewTest, AnAdvertisementPastItsEndLeavesTheRowBlank) {
    // A time of -1 means the advertisement has already ended: the label stays empty and no timer
    // starts.
    auto panel = open<HouseView>(2004, houseInfo({bed(3, -1)}));
    ASSERT_TRUE(panel);
    EXPECT_EQ(cell(*panel, 0)->label1()->string(), "");
    EXPECT_FALSE(cell(*panel, 0)->timerRunning());
}

TEST_F(HouseViewTest, SocialMarksFollowTheResidentOfAReusedCell) {
    // fromType 1, 2 and 3 each name a mark. A missing friend id gives no mark whatever the type,
    // and so do types 0 and 9.
    const struct {
        std::optional<std::string> friendId;
        int fromType;
        const char* mark; // "" none
    } cases[] = {
        {"s-1", 1, "sina_icon.png"},
        {"t-1", 2, "qy_tc_icon.png"},
        {"r-1", 3, "qy_renren_icon.png"},
        {std::nullopt, 1, ""},
        {"x-1", 0, ""},
        {"x-2", 9, ""},
    };
    auto panel = open<HouseView>(2004, houseInfo({bed(1, 0, 0, friendResident("s-0", 1))}));
    ASSERT_TRUE(panel);
    auto first = cell(*panel, 0);
    for (const auto& c : cases) {
        panel->updateAfterInited(houseInfo({bed(1, 0, 0, friendResident(c.friendId, c.fromType))}));
        // The same cell is reused for each case, so each refresh must set or clear the mark, not
        // only add it.
        ASSERT_EQ(cell(*panel, 0), first) << "the one resident cell is reused";
        // An empty mark name means the image view must hold no image at all.
        ui::ImagePtr expected = *c.mark ? ImageCache::loadNamed(c.mark) : nullptr;
        EXPECT_EQ(first->facebookLogo()->contents(), expected) << c.fromType;
    }
}

TEST_F(HouseViewTest, ForgivingData) {
    // No list, a list of something else, and a bed of an unknown state.
    for (const platform::Value& info :
         {platform::Value(), platform::Value(platform::Value::Dictionary{{"houseInfo", 5}}),
          houseInfo({bed(7)})}) {
        auto panel = open<HouseView>(2004, info);
        ASSERT_TRUE(panel);
        EXPECT_LE(panel->tableView()->numberOfRows(), 1);
        // Closed before the next case so that open() finds a new panel under the tag.
        scene->closeViewByTag(2004);
    }
}

TEST_F(HouseViewTest, GuideSteps) {
    const struct {
        const char* what;
        int step;
        std::vector<int> shown;
    } opened[] = {{"open at 7", 7, {8}}, {"open at 8", 8, {}}};
    for (const auto& c : opened) {
        // Guide fields in order: running, current step, steps shown, removals.
        guide = {true, c.step, {}, 0};
        auto panel = open<HouseView>(2004, fourBeds());
        EXPECT_EQ(guide.shown, c.shown) << c.what;
        EXPECT_FALSE(panel->tableView()->isScrollEnabled()) << c.what;
        scene->closeViewByTag(2004);
    }
    const struct {
        int step;
        std::vector<int> shown;
    } refreshed[] = {{9, {10}}, {10, {11}}, {11, {13}}, {12, {13}}, {13, {}}};
    for (const auto& c : refreshed) {
        guide = {true, 20, {}, 0};
        auto panel = open<HouseView>(2004, fourBeds());
        guide.step = c.step;
        // Opened at step 20, the step is then set and the shown list cleared, so only what the
        // refresh shows is counted.
        guide.shown.clear();
        panel->updateAfterInited(fourBeds());
        EXPECT_EQ(guide.shown, c.shown) << "refresh at " << c.step;
        scene->closeViewByTag(2004);
    }
    for (const auto& [step, shown] :
         {std::pair{13, std::vector<int>{14}}, std::pair{12, std::vector<int>{}}}) {
        guide = {true, 20, {}, 0};
        auto panel = open<HouseView>(2004, fourBeds());
        guide.step = step;
        guide.shown.clear();
        tap(*panel->closeButton());
        EXPECT_EQ(guide.shown, shown) << "close at " << step;
        EXPECT_FALSE(scene->getViewWithTag(2004));
    }
    // Without the guide the list scrolls and nothing is shown.
    guide = {false, 7, {}, 0};
    auto panel = open<HouseView>(2004, fourBeds());
    EXPECT_TRUE(panel->tableView()->isScrollEnabled());
    EXPECT_TRUE(guide.shown.empty());
}

// The house box opens the panel through the controller. A house of four
// beds on 3: a resident, an empty bed, the advertised bed (3 s left) and two
// applicants waiting.
TEST_F(HouseViewTest, TheHouseBoxEndToEnd) {
    // This bridge records the events, the boxes opened and the notifications the game raises.
    paneltest::GameBridge game(*scene, host->runLoop(), dirs.home());
    auto* house = FloorInfo::getFinishFloorInfo(3, 5003, 3);
    // floorInfoMap owns the floor from here, as it does the tenant below in CitizenInfoMap.
    General::floorInfoMap[3].reset(house);
    auto* tenant = new CitizenInfo(20006);
    tenant->homeId = 3;
    General::CitizenInfoMap[20006].reset(tenant);
    BedInfo& beds = *house->bedInfo;
    // A finished floor of this kind comes with four beds, which the states below replace one by
    // one.
    ASSERT_EQ(beds.bedStates.size(), 4u);
    beds.bedStates = {BED_OCCUPIED, BED_EMPTY, BED_ADVERTISED, BED_APPLICANTS_READY};
    beds.citizenIds = {20006, 0, 0, 0};
    // The advertisement ends 3 seconds after the still clock's time, so the hiring row must show
    // 3.
    beds.hireEndTime = static_cast<int>(clock.now()) + 3;
    // Two candidates stand behind the waiting bed.
    beds.candidates.emplace_back(new CitizenInfo(20007));
    beds.candidates.emplace_back(new CitizenInfo(20008));

    HouseInfoBox::getInstance()->showBox(3);
    auto panel = std::dynamic_pointer_cast<HouseView>(scene->getViewWithTag(2004));
    ASSERT_TRUE(panel);
    host->advance(PopView::kSlideDuration + 0.01);
    ASSERT_EQ(panel->tableView()->numberOfRows(), 4);
    EXPECT_EQ(cell(*panel, 2)->numberView()->count(), 3);

    tap(*cell(*panel, 2));
    EXPECT_EQ(game.events, (std::vector<std::pair<int, int>>{{47, 3}}));
    // The one box recorded is the house box itself: the advertised row sends its event and opens
    // nothing.
    EXPECT_TRUE(game.boxes.size() == 1) << "the advertised bed opens nothing";
    tap(*cell(*panel, 3));
    EXPECT_EQ(game.events.back(), (std::pair<int, int>{47, 4}));
    // The applicants' row registers box 2010 once and opens it over the house panel.
    EXPECT_EQ(BoxEventManage::entries().count(2010), 1u);
    EXPECT_EQ(game.boxes.back().first, 2010);
    // Closed so that the next tap lands on the house panel, not on the result panel.
    scene->closeViewByTag(2010); // the result panel lies over the house panel

    tap(*panel->rebuildButton());
    EXPECT_EQ(game.events.back(), (std::pair<int, int>{47, 10}));
    // The rebuild is refused with a notice while tenant 20006 still lives on floor 3, and the
    // house panel stays open.
    EXPECT_EQ(game.notifications, std::vector<std::string>{"住宅里还住着居民，不能重建。"});
    EXPECT_TRUE(scene->getViewWithTag(2004));
}

} // namespace
