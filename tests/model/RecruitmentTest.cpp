/*
 * Resident recruitment is driven end to end through the ResidentsTest fixture. Taps, panel
 * presses, picks and answers reach the model as the interface would send them, and the recording
 * port captures each view, message, sound, share, analytics event and server action. A house on
 * floor 2 advertises one bed: the player picks a button in the rent panel 2009, confirms in 2001,
 * may cover missing coins with gems in 2016, ticks the clock until applicants are ready, and then
 * chooses one in 2010, who moves into that bed. Draws are fixed with Utils::preloadRandomPool
 * before each confirmation, so the applicant ids are known in advance. The famous residents are
 * bought apart from this path, through panel 2031.
 */
#include "ResidentsFixture.h"

#include "model/BedInfo.h"
#include "model/EmployBox.h"
#include "model/FloorHouse.h"
#include "model/HouseInfoBox.h"
#include "model/MenuManage.h"
#include "model/TimerEventManage.h"
#include "model/TodoListManage.h"
#include "model/Utils.h"

#include <algorithm>
#include <limits>

namespace {

// Helpers shared by the tests. Each one works on the house on floor 2, which beds() refers to.
class RecruitmentTest : public ResidentsTest {
  protected:
    // Opens the house panel by a tap and the recruitment panel of a bed (1-based).
    void openEmployBox(int bed) {
        // The tap opens the house panel 2004. Pressing a bed number then opens the recruitment
        // panel, and the assert checks that it appeared once.
        tap(2);
        press(2004, bed);
        ASSERT_EQ(port.count(2009, 3), 1);
    }
    // Ticks until the advertisement of the house on floor 2 has ended.
    void waitForApplicants() {
        // If no advertisement runs, the loop is skipped and only the final tick happens.
        while (beds().isHiring() && !beds().isHireFinished())
            tick();
        tick();
    }
    std::vector<int> applicantIds() {
        std::vector<int> ids;
        for (const auto& applicant : beds().candidates)
            ids.push_back(applicant->citizenId);
        return ids;
    }
    static bool waiting(int floor) {
        const auto& floors = TodoListManage::floors();
        return std::find(floors.begin(), floors.end(), floor) != floors.end();
    }
    int sounds(const std::string& name) const {
        auto all = port.sounds();
        return static_cast<int>(std::count(all.begin(), all.end(), name));
    }
};

// The bed's state goes from 2 while free, to 3 while advertised, to 4 once applicants are ready,
// to 1 once a resident lives there. The rent of 3000 comes out of 10000 coins, leaving 7000.
// hireEndTime lies 8 seconds ahead, the time of button 1.
TEST_F(RecruitmentTest, AnAdvertisementRunsAndTheChosenApplicantMovesIntoTheAdvertisedBed) {
    buildTower();
    start();
    tap(2);
    ASSERT_EQ(port.count(2004, 3), 1);
    EXPECT_TRUE(port.of(2004)[0].keyInts.empty()); // a new panel
    EXPECT_EQ(port.of(2004)[0].rows, (std::vector<std::vector<int>>(3, {2, 0, 0, 0})));
    press(2004, 3);
    ASSERT_EQ(port.count(2009, 3), 1);
    const auto rents = port.of(2009)[0].rows;
    ASSERT_EQ(rents.size(), 9u);
    EXPECT_EQ(rents[0], (std::vector<int>{3000, 0})); // 1000 + (12 / 5)^2 * 500
    EXPECT_EQ(rents[2], (std::vector<int>{780, 0}));  // a friend button: 300 + 2^3 * 60
    EXPECT_EQ(rents[3], (std::vector<int>{0, 5}));    // a gems row
    EXPECT_EQ(rents[8], (std::vector<int>{0, 0}));    // the famous residents

    // Clearing the port makes the counts below cover only the hire and its refreshes.
    port.clear();
    press(2009, 1);
    ASSERT_EQ(port.count(2001, 3), 1);
    EXPECT_EQ(port.of(2001)[0].text, "招募普通居民吗？");
    // Three applicants, each of category 1 and each the first free template.
    Utils::preloadRandomPool({2, 0, 0, 0, 0, 0, 0});
    answer(2001, 1);
    EXPECT_EQ(beds().bedStates, (std::vector<int>{2, 2, 3}));
    EXPECT_EQ(beds().hireEndTime, clock.now() + 8);
    EXPECT_EQ(beds().employType, 1);
    EXPECT_DOUBLE_EQ(user.coins, 7000);
    EXPECT_EQ(applicantIds(), (std::vector<int>{10001, 10002, 10003}));
    EXPECT_TRUE(General::CitizenInfoMap.empty()); // applicants are no residents yet
    EXPECT_EQ(records(1006),
              std::vector<std::string>{"1006|5001|2|0|10001,10002,10003,|3000|3000|7000.000000|0|10"});
    ASSERT_EQ(port.count(2004, 3), 1);
    EXPECT_EQ(port.of(2004, 3)[0].keyInts, std::vector<int>{1}); // the open panel is refreshed
    EXPECT_EQ(port.of(2004, 3)[0].rows[2], (std::vector<int>{3, 0, 8, 0}));
    EXPECT_EQ(port.count(2009, 2), 1);
    EXPECT_TRUE(HouseInfoBox::hireTimerOn);
    // Closing the house panel stops its hire timer, although the advertisement itself keeps
    // running.
    closed(2004);
    EXPECT_FALSE(HouseInfoBox::hireTimerOn);

    port.clear();
    waitForApplicants();
    EXPECT_EQ(beds().bedStates, (std::vector<int>{2, 2, 4}));
    EXPECT_TRUE(waiting(2));
    tap(2);
    EXPECT_EQ(sounds("vip.wav"), 1); // the floor played it; the panel does not again
    EXPECT_EQ(port.of(2004, 3).back().rows[2], (std::vector<int>{4, 0, 0, 3}));

    // With applicants ready, the bed opens the applicant list 2010 instead of the rent list.
    // Choosing the second applicant and confirming moves 10002 in and frees the ids of the other
    // two.
    press(2004, 3);
    ASSERT_EQ(port.count(2010, 3), 1);
    EXPECT_EQ(port.of(2010)[0].ints, (std::vector<int>{10001, 10002, 10003}));
    port.clear();
    pick(2010, 1, 2);
    EXPECT_EQ(port.of(2001, 3).back().text, "确定让这位应聘者入住吗？");
    answer(2001, 1);
    EXPECT_EQ(beds().citizenIds, (std::vector<int>{0, 0, 10002}));
    EXPECT_EQ(beds().bedStates, (std::vector<int>{2, 2, 1}));
    EXPECT_TRUE(beds().candidates.empty());
    EXPECT_EQ(beds().hireEndTime, 0);
    EXPECT_EQ(beds().employType, 0);
    ASSERT_EQ(General::CitizenInfoMap.size(), 1u);
    EXPECT_EQ(General::CitizenInfoMap.at(10002)->homeId, 2);
    EXPECT_TRUE(isUsedId(10002));
    EXPECT_FALSE(isUsedId(10001)); // the others are gone and can be drawn again
    EXPECT_FALSE(isUsedId(10003));
    EXPECT_EQ(records(1007), std::vector<std::string>{"1007|5001|2|1|10002|1|乙"});
    EXPECT_FALSE(HouseInfoBox::applicantsSoundPlayed);
    EXPECT_EQ(port.of(2004, 3).back().rows[2], (std::vector<int>{1, 10002, 0, 0}));
    EXPECT_EQ(port.count(2010, 2), 1);
    tick();
    EXPECT_FALSE(waiting(2));
    EXPECT_TRUE(port.errors.empty()) << port.errors[0];
}

// While an advertisement runs, the house panel is registered as a timer target. Once the 8 seconds
// of button 1 have passed, it unregisters, turns its timer off and refreshes the bed's row to
// state 4.
TEST_F(RecruitmentTest, TheHousePanelWatchesARunningAdvertisement) {
    buildTower();
    start();
    openEmployBox(1);
    press(2009, 1);
    answer(2001, 1);
    ASSERT_TRUE(beds().isHiring());
    port.clear();
    auto listening = [] {
        for (const auto& entry : TimerEventManage::entries())
            if (entry.target == HouseInfoBox::getInstance()) return true;
        return false;
    };
    EXPECT_TRUE(listening());
    // While the advertisement runs, a free bed is refused and the advertised one does nothing.
    press(2004, 2);
    EXPECT_EQ(port.of(2003).back().text, "这栋住宅正在招租");
    press(2004, 1);
    EXPECT_EQ(port.count(2009), 0);
    EXPECT_EQ(port.count(2010), 0);
    for (int i = 0; i < 8; ++i)
        tick();
    EXPECT_FALSE(listening());
    EXPECT_FALSE(HouseInfoBox::hireTimerOn);
    ASSERT_EQ(port.count(2004, 3), 1);
    EXPECT_EQ(port.of(2004, 3)[0].keyInts, std::vector<int>{1});
    EXPECT_EQ(port.of(2004, 3)[0].rows[0][0], 4);

    // Clearing the advertisement empties the bed.
    press(2004, 1);
    press(2010, 2);
    EXPECT_EQ(port.of(2001, 3).back().text, "确定清除这次招租吗？");
    answer(2001, 1);
    EXPECT_EQ(beds().bedStates, (std::vector<int>{2, 2, 2}));
    EXPECT_TRUE(beds().candidates.empty());
    EXPECT_TRUE(General::usedCitizenIds.empty());
    ASSERT_FALSE(port.analytics.empty());
    EXPECT_EQ(port.analytics.back().name, "清除招租结果");
    EXPECT_EQ(port.count(2010, 2), 1);
    EXPECT_TRUE(port.errors.empty()) << port.errors[0];
}

// With 500 coins, the friend button's 780 leaves 280 missing, and one gem covers them. No friends
// exist, so the gem is returned (gems stay at 10), coins stay at 500, nothing is logged as a hire
// and the rent panel stays open.
TEST_F(RecruitmentTest, AFriendAdvertisementWithoutFriendsGivesTheGemsBack) {
    buildTower();
    user.coins = 500;
    start();
    openEmployBox(1);
    port.clear();
    press(2009, 3);
    EXPECT_EQ(port.of(2001, 3).back().text, "邀请新浪微博互粉好友入住吗？");
    answer(2001, 1);
    ASSERT_EQ(port.count(2016, 3), 1); // 280 coins are missing: one gem pays them
    EXPECT_EQ(port.of(2016)[0].text, "要花费1楼币补足缺少的280金币吗？");
    EXPECT_EQ(port.of(2016)[0].keyInts, std::vector<int>{1});
    answer(2016, 1);
    EXPECT_EQ(port.of(2003, 3).back().text, "没有新浪微博互粉好友");
    EXPECT_EQ(port.invitationIntroductions, 1);
    EXPECT_EQ(beds().bedStates, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(beds().hireEndTime, 0);
    EXPECT_TRUE(beds().candidates.empty());
    EXPECT_TRUE(General::usedCitizenIds.empty()); // the drawn residents went
    EXPECT_EQ(user.gems, 10);
    EXPECT_DOUBLE_EQ(user.coins, 500);
    EXPECT_TRUE(records(1006).empty());
    EXPECT_EQ(port.count(2009, 2), 0); // the panel stays open
    EXPECT_TRUE(port.errors.empty()) << port.errors[0];
}

// Two residents are drawn, male 10001 and female 10002, and only the male friend matches. 10002 is
// dropped and its id freed. While advertised, the friend is marked -1 and removed from the unused
// list.
TEST_F(RecruitmentTest, FriendApplicantsAreTakenFromTheirNetworkAndAnnounced) {
    buildTower();
    addFriend(7, 1, "tc1", "小明", "xiaoming");
    start();
    openEmployBox(1);
    press(2009, 7);
    EXPECT_EQ(port.of(2001, 3).back().text, "邀请好友成为大楼的居民吗？");
    // Two drawn (10001 male, 10002 female); only a male friend is left.
    Utils::preloadRandomPool({1, 0, 0, 0, 0, 0});
    answer(2001, 1);
    ASSERT_EQ(applicantIds(), std::vector<int>{10001});
    const CitizenInfo& applicant = *beds().candidates[0];
    EXPECT_EQ(applicant.addType, 7);
    EXPECT_EQ(applicant.friendId, "tc1");
    EXPECT_EQ(applicant.getName(), "小明");
    EXPECT_EQ(applicant.getSocialType(), 2);
    EXPECT_EQ(friendMark(7, 1, "tc1"), -1);
    EXPECT_TRUE(unusedFriends(7, 1).empty());
    EXPECT_FALSE(isUsedId(10002));

    // Thirty seconds outlast the advertisement, so after the tick the bed offers its applicant.
    clock.advance(30);
    tick();
    press(2004, 1);
    pick(2010, 1, 1);
    answer(2001, 1);
    EXPECT_EQ(General::CitizenInfoMap.at(10001)->friendId, "tc1");
    // Moving in a friend shares it with the friend's weibo name, the resident id and the friend
    // id.
    EXPECT_EQ(port.shares, (std::vector<std::vector<std::string>>{{"xiaoming", "10001", "2", "tc1"}}));
    EXPECT_EQ(records(1007), std::vector<std::string>{"1007|5001|2|0|10001|7|小明"});
    EXPECT_TRUE(port.errors.empty()) << port.errors[0];
}

// Button 5 draws a player from the server (social type 0). When that player moves in, a share is
// sent and the player id is reported together with the house's sysId.
TEST_F(RecruitmentTest, APlayerFromTheServerIsReportedWhenHeMovesIn) {
    buildTower();
    addFriend(5, 1, "p1", "玩家", "weiboP");
    start();
    openEmployBox(2);
    press(2009, 5);
    EXPECT_EQ(port.of(2001, 3).back().text, "等待应聘者上门吗？");
    Utils::preloadRandomPool({0, 0, 0, 0});
    answer(2001, 1);
    ASSERT_EQ(applicantIds(), std::vector<int>{10001});
    EXPECT_EQ(beds().candidates[0]->getSocialType(), 0);
    clock.advance(30);
    tick();
    press(2004, 2);
    pick(2010, 1, 1);
    answer(2001, 1);
    EXPECT_EQ(port.shares, (std::vector<std::vector<std::string>>{{"weiboP", "10001", "1", "p1"}}));
    EXPECT_EQ(port.employedPlayers, (std::vector<std::vector<std::string>>{{"p1", "5001"}}));
}

// However an advertisement ends, its friend goes back: the mark returns to 0 and the id returns to
// the unused list.
TEST_F(RecruitmentTest, EndingAnAdvertisementGivesItsFriendsBack) {
    buildTower();
    addFriend(3, 1, "sina1", "阿强");
    start();
    // Cleared by the player.
    openEmployBox(1);
    press(2009, 3);
    Utils::preloadRandomPool({0, 0, 0, 0});
    answer(2001, 1);
    ASSERT_EQ(applicantIds(), std::vector<int>{10001});
    EXPECT_EQ(beds().candidates[0]->getSocialType(), 1);
    clock.advance(30);
    tick();
    press(2004, 1);
    press(2010, 2);
    answer(2001, 1);
    EXPECT_EQ(unusedFriends(3, 1), std::vector<std::string>{"sina1"});
    EXPECT_EQ(friendMark(3, 1, "sina1"), 0);

    // The house rebuilt while the advertisement runs: it ends first.
    press(2004, 1);
    press(2009, 3);
    Utils::preloadRandomPool({0, 0, 0, 0});
    answer(2001, 1);
    ASSERT_EQ(friendMark(3, 1, "sina1"), -1);
    port.clear();
    // Rebuilding the house into a rough floor while the advertisement runs ends the advertisement
    // first. The friend is restored, the ids are freed, the house panel is closed and its timer
    // stopped.
    press(2004, 10);
    EXPECT_EQ(port.of(2001, 3).back().text, "确定把这一层拆成毛坯吗？");
    answer(2001, 1);
    EXPECT_EQ(General::floorInfoMap.at(2)->type, FLOOR_TYPE_ROUGH);
    EXPECT_EQ(unusedFriends(3, 1), std::vector<std::string>{"sina1"});
    EXPECT_EQ(friendMark(3, 1, "sina1"), 0);
    EXPECT_TRUE(General::usedCitizenIds.empty());
    EXPECT_EQ(port.count(2004, 2), 1);
    EXPECT_FALSE(HouseInfoBox::hireTimerOn);
    EXPECT_EQ(records(1004), std::vector<std::string>{"1004|5001|2"});
    EXPECT_TRUE(port.errors.empty()) << port.errors[0];
}

// A resident in the house blocks a rebuild with a message and no confirmation. The occupied bed
// opens the resident panel 2011 for 10004, while 0 and 4 lie outside the three beds and open
// nothing.
TEST_F(RecruitmentTest, BedsOpenWhatTheirStateOffers) {
    buildTower();
    moveIn(10004, 2, 1);
    start();
    tap(2);
    press(2004, 10); // a resident lives here: no rebuild
    EXPECT_EQ(port.of(2003).back().text, "住宅里还住着居民，不能重建。");
    EXPECT_EQ(port.count(2001), 0);
    press(2004, 2);
    ASSERT_EQ(port.count(2011, 3), 1);
    EXPECT_EQ(port.of(2011)[0].ints, std::vector<int>{10004});
    port.clear();
    press(2004, 0); // not a bed
    press(2004, 4);
    EXPECT_TRUE(port.views.empty());
}

// Numbers beyond the beds or the applicants open nothing, the extremes included.
TEST_F(RecruitmentTest, ExtremePanelNumbersOpenNothing) {
    // The int extremes sit next to -1 and 4, so both the lower and the upper bound of the index
    // checks are exercised.
    const int low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    buildTower();
    start();
    openEmployBox(3);
    Utils::preloadRandomPool({2, 0, 0, 0, 0, 0, 0}); // three applicants
    press(2009, 1);
    answer(2001, 1);
    waitForApplicants();
    port.clear();
    for (int bed : {low, -1, 4, high})
        press(2004, bed);
    EXPECT_TRUE(port.views.empty());
    press(2004, 3);
    ASSERT_EQ(port.count(2010, 3), 1);
    port.clear();
    // Applicants are numbered from 1: 0 and 4 open nothing with three applicants, and 3 asks for
    // confirmation.
    for (int applicant : {low, 0, 4, high})
        pick(2010, 1, applicant);
    EXPECT_TRUE(port.views.empty());
    pick(2010, 1, 3);
    EXPECT_EQ(port.count(2001, 3), 1);
}

// The table lists buttons 1, 2, 3 and 5, so the panel shows four rows. Pressing 4 or 12 finds no
// entry and opens nothing. Button 5 charges the 4 gems of its own row (10 becomes 6) and no coins.
TEST_F(RecruitmentTest, OnlyTheButtonsOfTheListShownArePricedAndPaid) {
    // Buttons 1, 2, 3 and 5: button 5 is the fourth entry of the list.
    tables->writeBundle("sys_recruit", TableFixtures::rows(R"(
        <r buttonId="1" probability="1000" citizenNum="1" time="8"/>
        <r buttonId="2" probability="1000" citizenNum="1" time="8"/>
        <r buttonId="3" probability="1000" citizenNum="1" time="30"/>
        <r buttonId="5" probability="1000" citizenNum="1" time="30" gems="4"/>)"));
    reload();
    buildTower();
    addFriend(5, 1, "p1", "玩家");
    start();
    openEmployBox(1);
    EXPECT_EQ(port.of(2009)[0].rows.size(), 4u);
    port.clear();
    press(2009, 4); // not in the list
    press(2009, 12);
    EXPECT_TRUE(port.views.empty());
    press(2009, 5);
    Utils::preloadRandomPool({0, 0, 0, 0});
    answer(2001, 1);
    EXPECT_EQ(user.gems, 6); // the gems price of button 5's row
    EXPECT_DOUBLE_EQ(user.coins, 10000);
    EXPECT_EQ(applicantIds(), std::vector<int>{10001});
    EXPECT_TRUE(port.errors.empty()) << port.errors[0];
}

// The rent is 1000 + (floors / 5)^2 × 500 with integer division: 4 floors give 4 / 5 = 0, so 1000,
// and 12 floors give 2, so 1000 + 4 × 500 = 3000. The button list is 1 to 9 for each count.
TEST_F(RecruitmentTest, RentFollowsTheFloorCount) {
    struct Case {
        int floors;
        int coins;
    };
    // 27 floors: 1000 + 5^2 * 500 = 13500 -> two leading digits 13000.
    for (Case c : {Case{4, 1000}, Case{12, 3000}, Case{27, 13000}}) {
        General::floorInfoMap.clear();
        for (int id = 1; id <= c.floors; ++id)
            addFloor(id, 2001);
        std::vector<int> buttons;
        std::vector<RentPrice> list = EmployBox::buildRentList(&buttons);
        ASSERT_EQ(buttons, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(list[0].coins, c.coins) << c.floors;
        EXPECT_EQ(list[0].gems, 0);
    }
}

// Coins spent while the gems offer for the missing coins is open are asked
// for again; coins earned meanwhile stay with the player.
TEST_F(RecruitmentTest, AGemsOfferForTheRentCountsTheCoinsHeldWhenPaid) {
    // Holding 500 coins against the rent of 3000, the player is offered gems for 2500. Coins fall
    // to 200 before the answer, so nothing is paid and a new offer for 2800 appears. Answering
    // that offer with 1000 coins pays its gems and leaves 1000 + 2800 − 3000 = 800.
    buildTower();
    user.coins = 500;
    user.gems = 100;
    start();
    openEmployBox(1);
    press(2009, 1); // 3000 coins
    answer(2001, 1);
    ASSERT_EQ(port.count(2016, 3), 1);
    MenuManage::getInstance()->setUserCoins(200);
    answer(2016, 1);
    EXPECT_FALSE(beds().isHiring());
    EXPECT_EQ(user.gems, 100);
    ASSERT_EQ(port.count(2016, 3), 2);
    EXPECT_NE(port.of(2016, 3).back().text.find("2800"), std::string::npos) << port.of(2016, 3).back().text;
    int gems = port.of(2016, 3).back().keyInts[0];

    MenuManage::getInstance()->setUserCoins(1000);
    answer(2016, 1);
    EXPECT_TRUE(beds().isHiring());
    EXPECT_EQ(user.gems, 100 - gems);
    EXPECT_DOUBLE_EQ(user.coins, 800);
    EXPECT_EQ(port.errorsContaining("coins < 0"), 0);
}

// Button 4 costs 5 gems while the player has 4, so a recharge prompt appears. Accepting it opens
// 3002, and no advertisement starts.
TEST_F(RecruitmentTest, TooFewGemsOrResidentsLeftStartNothing) {
    buildTower();
    user.gems = 4;
    start();
    openEmployBox(1);
    press(2009, 4); // 5 gems
    answer(2001, 1);
    EXPECT_EQ(port.of(2001, 3).back().text, "楼币不足，要去充值吗？");
    answer(2001, 1);
    EXPECT_EQ(port.of(3002).back().keyInts, std::vector<int>{1});
    EXPECT_FALSE(beds().isHiring());

    // Every resident template is taken: nobody can be drawn, the gems paid
    // for the missing coins come back.
    for (const auto& [id, row] : XMLInfo::citizens())
        if (id > 10000) General::usedCitizenIds.push_back(id);
    // The 3000 rent exceeds 2000 coins, so the gems offer is answered. No template is free, so the
    // gems paid come back and the coins and beds stay as they were.
    user.coins = 2000;
    user.gems = 10;
    press(2009, 1);
    answer(2001, 1);
    answer(2016, 1);
    EXPECT_EQ(user.gems, 10);
    EXPECT_DOUBLE_EQ(user.coins, 2000);
    EXPECT_EQ(beds().bedStates, (std::vector<int>{2, 2, 2}));
    EXPECT_TRUE(beds().candidates.empty());
    EXPECT_GE(port.errorsContaining("not found new Citizen"), 1);
}

// hireCandidate needs a bed in the applicants-ready state. It refuses while no bed is in that
// state, and it refuses index 1 because only one candidate exists. Once bed 2 (index 1) is ready,
// candidate 0 moves into it.
TEST_F(RecruitmentTest, AnApplicantNeedsAnAdvertisedBed) {
    buildTower();
    start();
    // Applicants held without an advertised bed (as a damaged house might hold them).
    General::usedCitizenIds.push_back(10003);
    beds().candidates.push_back(std::make_unique<CitizenInfo>(10003));
    EXPECT_FALSE(beds().hireCandidate(0));
    EXPECT_EQ(port.errorsContaining("no applicant 0 for an advertised bed of floor 2"), 1);
    EXPECT_TRUE(General::CitizenInfoMap.empty());
    EXPECT_EQ(beds().candidates.size(), 1u);
    beds().bedStates[1] = BED_APPLICANTS_READY;
    EXPECT_FALSE(beds().hireCandidate(1)); // not an applicant's index
    EXPECT_TRUE(beds().hireCandidate(0));
    EXPECT_EQ(beds().citizenIds[1], 10003);
}

// Button 2 pairs a drawn resident with a friend of network 2, group 0. The male draw finds no
// friend and is dropped, and female 10002 gets sf1. Button 6 draws two new residents without
// friends. cancelHire in between frees the first advertisement.
TEST_F(RecruitmentTest, ButtonsTwoAndSixDrawFriendsAndNewResidents) {
    buildTower();
    addFriend(2, 0, "sf1", "小红");
    start();
    Utils::preloadRandomPool({1, 0, 0, 0, 0, 0}); // 10001 (male, no friend), 10002 (female)
    ASSERT_TRUE(beds().hire(2, 0));
    EXPECT_EQ(applicantIds(), std::vector<int>{10002});
    EXPECT_EQ(beds().candidates[0]->friendId, "sf1");
    EXPECT_EQ(beds().candidates[0]->getSocialType(), 0);
    beds().cancelHire();
    Utils::preloadRandomPool({1, 0, 0, 0, 0});
    ASSERT_TRUE(beds().hire(6, 0));
    EXPECT_EQ(applicantIds(), (std::vector<int>{10001, 10002}));
    EXPECT_TRUE(beds().candidates[0]->friendId.empty());
    EXPECT_TRUE(port.errors.empty()) << port.errors[0];
}

// During the guide, hire yields 10006 as its one applicant, even though no draws are preloaded.
TEST_F(RecruitmentTest, DuringTheGuideTheOneApplicantIsTheGuidesResident) {
    buildTower();
    user.guideFlag = 10;
    General::initScene();
    port.clear();
    beds().hire(1, 0);
    EXPECT_EQ(applicantIds(), std::vector<int>{10006});
    EXPECT_TRUE(port.errors.empty()) << port.errors[0];
}

// --- the famous residents ------------------------------------------------------

TEST_F(RecruitmentTest, AFamousResidentIsBoughtForItsPriceOnly) {
    // Button 9 opens the famous list 2031 directly, with no confirmation and no charge. 70001 is
    // left out because it already lives here.
    buildTower();
    moveIn(70001, 2, 2);
    user.gems = 7;
    start();
    openEmployBox(1);
    port.clear();
    press(2009, 9);
    EXPECT_EQ(port.count(2001), 0); // no confirmation, no money
    ASSERT_EQ(port.count(2031, 3), 1);
    EXPECT_EQ(port.of(2031)[0].ints, std::vector<int>{70002}); // 70001 lives here

    port.clear();
    // Each of these four picks is refused with an error line and asks nothing.
    pick(2031, 70002, 0);  // a free resident
    pick(2031, 70002, -5); // a price that would give gems
    pick(2031, 70001, 7);  // not offered
    pick(2031, 10001, 7);  // not famous
    EXPECT_EQ(port.count(2001), 0);
    EXPECT_EQ(port.errorsContaining("refused"), 4);

    port.clear();
    // A priced pick asks for confirmation, with the price and the name in colored runs. Confirming
    // takes the 7 gems, moves 70002 into bed 1, sends server action 1042, logs record 1020 and
    // closes both lists.
    pick(2031, 70002, 7);
    ASSERT_EQ(port.count(2001, 14), 1);
    const auto question = port.of(2001, 14)[0];
    EXPECT_EQ(question.text, "您确定要花费7楼币让明星乙入住吗");
    ASSERT_EQ(question.runs.size(), 2u);
    EXPECT_EQ(question.runs[0].text, "7楼币");
    EXPECT_EQ(question.runs[0].rgb, (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(question.runs[1].text, "明星乙");
    EXPECT_EQ(question.runs[1].rgb, (std::vector<int>{7, 70, 100}));
    answer(2001, 1);
    EXPECT_EQ(user.gems, 0);
    EXPECT_EQ(beds().citizenIds[0], 70002);
    EXPECT_EQ(beds().bedStates[0], BED_OCCUPIED);
    EXPECT_EQ(General::CitizenInfoMap.at(70002)->homeId, 2);
    ASSERT_EQ(port.serverActions.size(), 1u);
    EXPECT_EQ(port.serverActions[0].action, 1042);
    EXPECT_EQ(port.serverActions[0].data, (ModelPort::Fields{{"citizenId", "70002"}}));
    EXPECT_EQ(port.serverActions[0].options,
              (std::vector<std::pair<std::string, bool>>{{"failedShowTips", false}}));
    EXPECT_EQ(records(1020), std::vector<std::string>{"1020|7|0"});
    EXPECT_EQ(port.count(2031, 2), 1);
    EXPECT_EQ(port.count(2009, 2), 1);
    EXPECT_EQ(port.of(2004, 3).back().keyInts, std::vector<int>{1});

    // Bought: the same resident cannot be bought twice.
    pick(2031, 70002, 7);
    EXPECT_EQ(port.errorsContaining("famous citizen 70002 refused"), 1);
}

// Six gems against a price of 7 lead to the recharge prompt. Gems, residents and server actions
// stay unchanged.
TEST_F(RecruitmentTest, AFamousResidentNeedsTheGems) {
    buildTower();
    user.gems = 6;
    start();
    openEmployBox(1);
    press(2009, 9);
    pick(2031, 70001, 7);
    answer(2001, 1);
    EXPECT_EQ(port.of(2001, 3).back().text, "楼币不足，要去充值吗？");
    EXPECT_EQ(user.gems, 6);
    EXPECT_TRUE(General::CitizenInfoMap.empty());
    EXPECT_TRUE(port.serverActions.empty());
}

} // namespace
