/*
 * Tests hiring, moving and evicting residents through the shop, house, card and resident-list
 * panels. Each case places staff and residents and then drives the panels with taps, presses and
 * confirm answers. It then checks the shop positions, each resident's shop and home, the behaviour
 * records and the order of panel events on the recording port. A 1008 record reads as: resident,
 * house id and floor, old shop id and floor, then new shop id and floor, with 0|0 where there is
 * no shop. A 1009 record ends with the evicted resident's shop, and a 1010 record ends with the
 * new house.
 */
#include "ResidentsFixture.h"

#include "model/CitizenInfoBox.h"
#include "model/CitizenListBox.h"
#include "model/HouseListBox.h"
#include "model/ShopListBox.h"
#include "model/Utils.h"

namespace {

// Residents of the house on floor 2 and the two shops 6001 (floor 3, "A")
// and 6002 (floor 4, "B").
class JobsTest : public ResidentsTest {
  protected:
    // The base set-up runs first, so the tower is built into the model it has already prepared.
    void SetUp() override {
        ResidentsTest::SetUp();
        buildTower();
    }
    // at() throws when no floor has that number, and the order record is dereferenced directly, so
    // pass only the floor numbers of shops.
    OrderInfo& order(int floorId) { return *General::floorInfoMap.at(floorId)->orderInfo; }
    // The floor events {command, data} posted for one floor number.
    std::vector<std::vector<int>> floorEvents(int floor) const {
        // Only 1001 events keyed by exactly that one floor number with command 100 or 101 count,
        // and each pair keeps the first decoded int (a resident id) or 0 when nothing was decoded.
        std::vector<std::vector<int>> out;
        for (const auto& view : port.of(1001))
            if (view.keyInts == std::vector<int>{floor} && (view.command == 100 || view.command == 101))
                out.push_back({view.command, view.ints.empty() ? 0 : view.ints[0]});
        return out;
    }
    // The position in the view events of the first event of that id and command, -1 when none.
    int indexOf(int id, int command, bool withKey) const {
        // withKey tells an event that carries a key from one that does not, such as a list
        // reopening with its key versus a close or an open without one.
        for (size_t i = 0; i < port.views.size(); ++i) {
            const auto& view = port.views[i];
            if (view.id == id && view.command == command && (view.key != nullptr) == withKey)
                return static_cast<int>(i);
        }
        return -1;
    }
    void sellNow(int floorId) {
        // Starting the sale must leave the order in status 2, which the selling-shop test treats
        // as a shop that holds its staff.
        order(floorId).beginSell();
        ASSERT_EQ(order(floorId).status, 2);
    }
};

// The seller of shop B on floor 4 is offered for shop A's empty buyer slot and moved there.
TEST_F(JobsTest, AnotherShopsSellerBecomesThisShopsBuyer) {
    hire(10001, 2, 0, 4, 2); // B's seller
    moveIn(10002, 2, 1);
    start();
    tap(3);
    ASSERT_EQ(port.count(2006, 3), 1);
    press(2006, 2); // A's empty buyer slot
    ASSERT_EQ(port.count(2012, 3), 1);
    // The list shows every resident, employed or not: the seller 10001 and the jobless 10002.
    EXPECT_EQ(port.of(2012)[0].keyInts, (std::vector<int>{3, 0}));
    EXPECT_EQ(port.of(2012)[0].ints, (std::vector<int>{10001, 10002}));

    port.clear();
    press(2012, 10001);
    ASSERT_EQ(port.count(2001, 14), 1);
    const auto question = port.of(2001, 14)[0];
    EXPECT_EQ(question.text, "确定安排甲到便利店工作吗？");
    ASSERT_EQ(question.runs.size(), 2u);
    EXPECT_EQ(question.runs[0].text, "甲");
    // getCitizenNameColor returns {kind, 10*kind, 100, 255}, so kind 1 gives the colour 1, 10, 100
    // for the name run.
    EXPECT_EQ(question.runs[0].rgb, (std::vector<int>{1, 10, 100})); // the colour of category 1
    EXPECT_EQ(question.runs[0].size, question.fontSize);
    EXPECT_EQ(question.runs[1].text, "便利店");
    EXPECT_EQ(question.runs[1].rgb, (std::vector<int>{255, 0, 0}));

    port.clear();
    answer(2001, 1);
    // Confirming empties B's seller slot at index 2 and fills A's index 1, the buyer slot.
    EXPECT_EQ(order(4).positionCitizen, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(order(3).positionCitizen, (std::array<int, 3>{0, 10001, 0}));
    const CitizenInfo& staff = *General::CitizenInfoMap.at(10001);
    EXPECT_EQ(staff.shopId, 3);
    EXPECT_EQ(staff.citizenPosition, 1);
    EXPECT_EQ(records(1008), std::vector<std::string>{"1008|10001|5001|2|6002|4|6001|3"});
    // Command 101 on floor 4 and command 100 on floor 3 show the resident leaving B's floor and
    // appearing on A's.
    EXPECT_EQ(floorEvents(4), (std::vector<std::vector<int>>{{101, 10001}}));
    EXPECT_EQ(floorEvents(3), (std::vector<std::vector<int>>{{100, 10001}}));
    // The list closes, then the shop's panel closes and opens again with the new staff.
    int listClosed = indexOf(2012, 2, false), shopClosed = indexOf(2006, 2, false),
        shopOpened = indexOf(2006, 3, false);
    ASSERT_GE(listClosed, 0);
    EXPECT_LT(listClosed, shopClosed);
    EXPECT_LT(shopClosed, shopOpened);
    // A staff value other than -1 marks the buyer slot as filled in the reopened panel; -1 is how
    // an empty slot reads.
    EXPECT_NE(port.views[shopOpened].order->staffValues[1], -1);
    EXPECT_TRUE(port.errors.empty()) << port.errors[0];
}

// Picking a jobless resident for a position that is already held sends the holder home.
TEST_F(JobsTest, TheHolderOfAPositionGoesHomeJobless) {
    hire(10001, 2, 0, 3, 1); // A's buyer
    moveIn(10002, 2, 1);
    start();
    // Opens the list directly for floor 3 and slot 1, the slot that 10001 holds.
    CitizenListBox::getInstance()->showBox(3, 1);
    port.clear();
    press(2012, 10002);
    answer(2001, 1);
    EXPECT_EQ(order(3).positionCitizen, (std::array<int, 3>{0, 10002, 0}));
    EXPECT_EQ(General::CitizenInfoMap.at(10001)->shopId, 0);
    // With shopId 0, the displaced resident's position reads 3, which is outside the slot indexes
    // 0 to 2.
    EXPECT_EQ(General::CitizenInfoMap.at(10001)->citizenPosition, 3);
    // The holder leaves the shop and shows up at home; the jobless pick leaves home for the shop.
    EXPECT_EQ(floorEvents(2), (std::vector<std::vector<int>>{{100, 10001}, {101, 10002}}));
    EXPECT_EQ(floorEvents(3), (std::vector<std::vector<int>>{{101, 10001}, {100, 10002}}));
    // The old shop reads 0|0 because the picked resident had no job.
    EXPECT_EQ(records(1008), std::vector<std::string>{"1008|10002|5001|2|0|0|6001|3"});
}

// A friend resident (addType 3 with a friend id) leaves the building, its bed empties, and its
// friend id becomes usable again.
TEST_F(JobsTest, EvictingAFriendFreesItsBedAndTheFriend) {
    CitizenInfo* resident = moveIn(10002, 2, 1);
    resident->addType = 3;
    resident->friendId = "s1";
    resident->friendName = "阿美";
    start();
    tap(2);
    press(2004, 2);
    ASSERT_EQ(port.count(2011, 3), 1);
    port.clear();
    // Button 1 on the resident card asks the eviction question.
    press(2011, 1);
    ASSERT_EQ(port.count(2001, 14), 1);
    EXPECT_EQ(port.of(2001, 14)[0].text, "确定要让阿美搬出大楼吗？");
    answer(2001, 1);
    EXPECT_FALSE(General::CitizenInfoMap.count(10002));
    EXPECT_EQ(beds().citizenIds, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(beds().bedStates[1], BED_EMPTY);
    // The friend id s1 goes back to the unused list for kind 3.
    EXPECT_EQ(unusedFriends(3, 0), std::vector<std::string>{"s1"});
    EXPECT_EQ(records(1009), std::vector<std::string>{"1009|10002|5001|2|0|0"});
    EXPECT_EQ(port.count(2011, 2), 1);
    ASSERT_EQ(port.count(2004, 3), 1); // the house panel shows the empty bed
    EXPECT_EQ(port.of(2004, 3)[0].keyInts, std::vector<int>{1});
    // The second bed now has no resident, no time and no applicants.
    EXPECT_EQ(port.of(2004, 3)[0].rows[1], (std::vector<int>{2, 0, 0, 0}));
    EXPECT_TRUE(port.errors.empty()) << port.errors[0];
}

// After an eviction, the panel that opened the card is the one that reopens.
TEST_F(JobsTest, EvictingReopensThePanelItCameFrom) {
    hire(10001, 2, 0, 4, 2);
    moveIn(10002, 2, 1);
    moveIn(10003, 2, 2);
    start();
    // From the shop panel: the shop opens again with the seller's slot empty.
    tap(4);
    press(2006, 3);
    // Button 3 on floor 4's shop panel opens the card of 10001, its seller.
    ASSERT_EQ(port.of(2011, 3).back().ints, std::vector<int>{10001});
    port.clear();
    press(2011, 1);
    answer(2001, 1);
    EXPECT_EQ(records(1009), std::vector<std::string>{"1009|10001|5001|2|6002|4"});
    EXPECT_EQ(order(4).positionCitizen[2], 0);
    ASSERT_EQ(port.count(2006, 3), 1);
    EXPECT_LT(indexOf(2006, 2, false), indexOf(2006, 3, false));
    // The reopened panel reads -1 in the seller slot, index 2.
    EXPECT_EQ(port.of(2006, 3)[0].order->staffValues[2], -1);

    // From the list of all residents: the list opens again without the evicted one.
    char menu[] = "Menu";
    // Menu event 22 with the "Menu" key opens the list of all residents, keyed {0, 0}.
    EventManage::receiverEvent(3000, 22, menu, nullptr);
    ASSERT_EQ(port.of(2012, 3).back().keyInts, (std::vector<int>{0, 0}));
    press(2012, 10002);
    EXPECT_EQ(port.of(2011, 3).back().ints, std::vector<int>{10002});
    port.clear();
    press(2011, 1);
    answer(2001, 1);
    // The list closes without a key and reopens with one, now listing only 10003 because 10001 and
    // 10002 are gone.
    EXPECT_LT(indexOf(2012, 2, false), indexOf(2012, 3, true));
    EXPECT_EQ(port.of(2012, 3).back().ints, std::vector<int>{10003});
}

// While floor 4's shop is selling, its staff cannot be evicted, given another job or transferred;
// each attempt shows a tip instead of a question.
TEST_F(JobsTest, NobodyLeavesASellingShop) {
    hire(10001, 2, 0, 4, 2);
    moveIn(10002, 2, 1);
    start();
    sellNow(4);
    CitizenInfoBox::getInstance()->showBox(10001, 2006, 4);
    port.clear();
    // Buttons 1 and 2 on the card each post a white 12-point tip on 2003 and open no confirm box
    // on 2001.
    press(2011, 1);
    press(2011, 2);
    ASSERT_EQ(port.count(2003, 14), 2);
    const auto evictTip = port.of(2003, 14)[0];
    EXPECT_EQ(evictTip.text, "甲所在的商铺正在营业，现在不能驱逐。");
    EXPECT_EQ(evictTip.fontSize, 12);
    EXPECT_EQ(evictTip.rgb, (std::vector<int>{255, 255, 255}));
    ASSERT_EQ(evictTip.runs.size(), 1u);
    EXPECT_EQ(evictTip.runs[0].size, 12);
    EXPECT_EQ(port.of(2003, 14)[1].text, "甲所在的商铺正在营业，现在不能换工作。");
    EXPECT_EQ(port.count(2001), 0);

    CitizenListBox::getInstance()->showBox(3, 0);
    press(2012, 10001);
    EXPECT_EQ(port.of(2003, 14).back().text, "甲所在的商铺正在营业，现在不能调动。");
    EXPECT_EQ(port.count(2001), 0);
    // The transfer attempt also leaves the resident in shop 4.
    EXPECT_EQ(General::CitizenInfoMap.at(10001)->shopId, 4);

    // A sold-out shop does not hold its staff.
    order(4).finishNow();
    order(4).updateSell();
    press(2011, 1);
    EXPECT_EQ(port.count(2001, 14), 1);
}

// A job change goes through the shop list of vacancies, and a jobless resident can take a position
// that someone already holds.
TEST_F(JobsTest, AJobChangeGoesThroughTheShopList) {
    hire(10001, 2, 0, 4, 2);
    // Floor 6 gets an active third shop, and 10002 fills its manager slot.
    addFloor(6, 6003)->isActive = true;
    hire(10002, 2, 1, 6, 0);
    start();
    tap(4);
    press(2006, 3);
    port.clear();
    press(2011, 2);
    ASSERT_EQ(port.count(2001, 14), 1);
    EXPECT_EQ(port.of(2001, 14)[0].text, "甲现在在咖啡馆上班，确定要换工作吗？");
    answer(2001, 1);
    // Floor 6 is missing from the manager list because 10002 holds that slot, and floor 4 is
    // missing from the seller list because 10001 holds that one.
    ASSERT_EQ(port.count(2013, 3), 1);
    // Without a manager, without a seller, without a buyer (the resident still works in 4).
    EXPECT_EQ(port.of(2013)[0].rows, (std::vector<std::vector<int>>{{3, 4}, {3, 6}, {3, 4, 6}}));
    ASSERT_EQ(port.of(4001).back().text, "triggerGuide");
    // Opening the list also posts a guide trigger with {13, 0}.
    EXPECT_EQ(port.of(4001).back().ints, (std::vector<int>{13, 0}));

    // The first row: no job.
    port.clear();
    pick(2013, 3, 0);
    EXPECT_EQ(port.of(2001, 14).back().text, "确定让甲辞去工作吗？");
    answer(2001, 1);
    // Quitting clears the resident's shop and floor 4's seller slot, and 10001 appears on its home
    // floor 2.
    EXPECT_EQ(General::CitizenInfoMap.at(10001)->shopId, 0);
    EXPECT_EQ(order(4).positionCitizen[2], 0);
    EXPECT_EQ(floorEvents(2), (std::vector<std::vector<int>>{{100, 10001}}));
    EXPECT_EQ(records(1008), std::vector<std::string>{"1008|10001|5001|2|6002|4|0|0"});
    // The four events must come in this order: the list closes, the card closes, the shop panel
    // closes, then the shop panel reopens.
    int listClosed = indexOf(2013, 2, false), cardClosed = indexOf(2011, 2, false),
        shopClosed = indexOf(2006, 2, false), shopOpened = indexOf(2006, 3, false);
    ASSERT_GE(listClosed, 0);
    EXPECT_LT(listClosed, cardClosed);
    EXPECT_LT(cardClosed, shopClosed);
    EXPECT_LT(shopClosed, shopOpened);
    EXPECT_EQ(port.views[shopOpened].order->name, "咖啡馆"); // the shop it left

    // A jobless resident from the house panel: the shop 6003's manager position is taken over.
    tap(2);
    press(2004, 1);
    press(2011, 2);
    port.clear();
    pick(2013, 0, 6);
    EXPECT_EQ(port.of(2001, 14).back().text, "确定安排甲到书店工作吗？");
    answer(2001, 1);
    // Taking floor 6's manager slot displaces 10002, whose shop becomes 0.
    EXPECT_EQ(order(6).positionCitizen[0], 10001);
    EXPECT_EQ(General::CitizenInfoMap.at(10002)->shopId, 0); // sent home
    EXPECT_EQ(records(1008), std::vector<std::string>{"1008|10001|5001|2|0|0|6003|6"});
    // The house panel the card came from is closed.
    EXPECT_EQ(port.count(2004, 2), 1);
    EXPECT_TRUE(port.errors.empty()) << port.errors[0];
}

// Moving house lists the houses that have an empty bed, and confirming moves the resident's bed
// and home.
TEST_F(JobsTest, AResidentMovesToAnotherHouse) {
    moveIn(10001, 2, 0);
    addFloor(6, 5002);
    start();
    tap(2);
    press(2004, 1);
    port.clear();
    press(2011, 3);
    ASSERT_EQ(port.count(2024, 3), 1);
    // Both floor 2, whose house still has two empty beds, and the new house on floor 6 are listed.
    EXPECT_EQ(port.of(2024)[0].ints, (std::vector<int>{2, 6}));
    choose(2024, 6);
    ASSERT_EQ(port.count(2001, 14), 1);
    const auto question = port.of(2001, 14)[0];
    EXPECT_EQ(question.text, "确定让甲搬到小屋吗？");
    ASSERT_EQ(question.runs.size(), 2u);
    EXPECT_EQ(question.runs[1].rgb, (std::vector<int>{255, 0, 0}));
    answer(2001, 1);
    EXPECT_EQ(General::CitizenInfoMap.at(10001)->homeId, 6);
    // The house on floor 6 has two beds, and the resident takes the first.
    EXPECT_EQ(beds(6).citizenIds, (std::vector<int>{10001, 0}));
    EXPECT_EQ(beds().citizenIds, (std::vector<int>{0, 0, 0}));
    // The record names the old house 5001 on floor 2 and the new house 5002 on floor 6.
    EXPECT_EQ(records(1010), std::vector<std::string>{"1010|10001|5001|2|5002|6"});
    // The house list, the card and the house panel each close once.
    EXPECT_EQ(port.count(2024, 2), 1);
    EXPECT_EQ(port.count(2011, 2), 1);
    EXPECT_EQ(port.count(2004, 2), 1);
    EXPECT_TRUE(port.errors.empty()) << port.errors[0];
}

// With all three beds of the only house taken there is nowhere to move, so a tip shows and no
// house list opens.
TEST_F(JobsTest, WithoutAnEmptyBedNobodyMoves) {
    moveIn(10001, 2, 0);
    moveIn(10002, 2, 1);
    moveIn(10003, 2, 2);
    start();
    HouseListBox::getInstance()->showBox(10001, 2004);
    EXPECT_EQ(port.of(2003).back().text, "没有空床位的住宅");
    EXPECT_EQ(port.count(2024), 0);
    EXPECT_EQ(EventManage::receiverEvent(2024, 1, nullptr, nullptr), 0); // nothing listens
}

} // namespace
