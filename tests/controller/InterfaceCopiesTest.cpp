/*
 * Checks that the copies handed to the interface take the right values from the model records, and
 * that their comparisons and sort predicates order them as the tests expect. Each test builds
 * records in the fixture's tower, fills a copy with setValue and reads it back through the copy's
 * getters. The copies look names up through General::floorInfoMap and the loaded tables, so the
 * fixture loads its rows and adds its floors before any test runs.
 */
#include "model/TowerFixture.h"

#include "controller/OCCitizenInfo.h"
#include "controller/OCFloorInfo.h"
#include "controller/OCUserInfo.h"

#include "model/UserInfo.h"

#include <algorithm>
#include <utility>
#include <vector>

// The copies the interface is given of floors, residents and the player,
// made from the small tower of TowerTest: 1 hall, 2 the house 5001, 3 the
// shop 6001 (resident 20001's dream), 4 the shop 6002.
class InterfaceCopiesTest : public TowerTest {
  protected:
    void SetUp() override {
        TowerTest::SetUp();
        // The text of this row is what a resident with no shop shows as its shop name in the
        // second test.
        tables->writeBundle("sys_info_zh-Hans", TableFixtures::rows(R"(<r id="1210" info="无业"/>)"));
        // The bundle is written before reload() so the new row is in the loaded tables when a copy
        // looks it up.
        reload();
        addFloor(1, 1001);
        addFloor(2, 5001);
        addFloor(3, 6001);
        addFloor(4, 6002);
    }
};

TEST_F(InterfaceCopiesTest, AResidentInHisDreamJobShowsDoubledSkillsAndNamedFloors) {
    CitizenInfo* worker = addResident(20001, 2); // skills 10, 20, 30; dream 6001
    // Floor 3 holds shop 6001, which is also this resident's dream, so isDreamJob() is true and
    // the skills 10, 20 and 30 come out as 20, 40 and 60.
    worker->shopId = 3;
    worker->citizenPosition = 1;
    OCCitizenInfo copy;
    copy.setValue(*worker);
    EXPECT_EQ(copy.citizenId(), 20001);
    EXPECT_EQ(copy.level(), 2);
    EXPECT_TRUE(copy.isDreamJob());
    EXPECT_EQ(copy.value0(), 20);
    EXPECT_EQ(copy.value1(), 40);
    EXPECT_EQ(copy.value2(), 60);
    // The addition is checked against the model's own getAddition(1) rather than a fixed number.
    EXPECT_DOUBLE_EQ(copy.addition1(), worker->getAddition(1));
    // The shop name comes through shopId 3 to that floor's sysId 6001, the home name through floor
    // 2 (5001), and the dream name straight from sysId 6001.
    EXPECT_EQ(copy.shopName(), "便利店");
    EXPECT_EQ(copy.homeName(), "公寓");
    EXPECT_EQ(copy.dreamName(), "便利店");
    EXPECT_EQ(copy.position(), 1);
    EXPECT_EQ(copy.homeNum(), 0u);
    // No friend was set on this resident, so both friend fields read as unset.
    EXPECT_FALSE(copy.friendId());
    EXPECT_FALSE(copy.weiboName());
    // The appearance of the template, in the order hat, head, eyes, mouth, body, arm, leg, decoration.
    EXPECT_EQ(copy.hat(), 101);
    EXPECT_EQ(copy.head(), 201);
    EXPECT_EQ(copy.eyes(), 301);
    EXPECT_EQ(copy.mouth(), 401);
    EXPECT_EQ(copy.body(), 501);
    EXPECT_EQ(copy.arm(), 601);
    EXPECT_EQ(copy.leg(), 701);
    EXPECT_EQ(copy.decorate(), 803);
}

TEST_F(InterfaceCopiesTest, AHomelessJoblessResidentWithoutLooksGetsTheDefaults) {
    CitizenInfo* idle = addResident(20002, 0); // no appearance of its own
    // With the list cleared the copy falls back to the defaults, which match the first test's
    // template from hat 101 to decoration 803.
    idle->decoration.clear();
    // A shop id of 0 has no floor, so the shop name is the row SetUp added; the skill stays 50
    // because without a job nothing is doubled.
    idle->shopId = 0;
    idle->friendId = "f1";
    // The copy's weiboName() is filled from friendName, as the check below shows.
    idle->friendName = "微博名";
    OCCitizenInfo copy;
    copy.setValue(*idle);
    EXPECT_EQ(copy.homeName(), "");
    EXPECT_EQ(copy.shopName(), "无业");
    EXPECT_FALSE(copy.isDreamJob());
    EXPECT_EQ(copy.value0(), 50);
    EXPECT_EQ(copy.decorate(), 803);
    EXPECT_EQ(copy.hat(), 101);
    EXPECT_EQ(copy.friendId(), "f1");
    EXPECT_EQ(copy.weiboName(), "微博名");

    // A short appearance list gives what it has and the defaults for the rest.
    idle->decoration = {111, 222};
    // Filling the same copy again overwrites it: element 0 goes to hat, element 1 to head, and
    // eyes onward keep their defaults.
    copy.setValue(*idle);
    EXPECT_EQ(copy.hat(), 111);
    EXPECT_EQ(copy.head(), 222);
    EXPECT_EQ(copy.eyes(), 301);
}

TEST_F(InterfaceCopiesTest, OrderingsFollowTheirRules) {
    OCCitizenInfo strong, weak;
    strong.setValue0(90);
    weak.setValue0(50);
    // sortByValue0 puts the larger value first, so 90 against 50 gives -1.
    EXPECT_EQ(strong.sortByValue0(weak), -1);
    EXPECT_EQ(weak.sortByValue0(strong), 1);
    EXPECT_EQ(weak.sortByValue0(weak), 1); // equal values count as out of order
    strong.setShopId(3);
    weak.setShopId(3);
    EXPECT_EQ(strong.sortByJob(weak), -1); // equal ids count as ordered

    OCFloorInfo hall, shop;
    hall.setType(1);
    shop.setType(6);
    // sortByType puts the smaller type first: the hall's 1 comes before the shop's 6.
    EXPECT_EQ(hall.sortByType(shop), -1);
    EXPECT_EQ(shop.sortByType(hall), 1);
}

TEST_F(InterfaceCopiesTest, AFloorUnderConstructionCarriesItsEndTime) {
    FloorInfo* build = FloorInfo::getBuildFloorInfo(5, 6002);
    // The map takes ownership of the new floor, and build stays valid for the edits that follow.
    General::floorInfoMap[5].reset(build);
    build->floorNum = 5;
    build->endTime = 1234567;
    OCFloorInfo copy;
    // A stale entry put in before setValue; the last check shows that copying this floor leaves
    // the list empty.
    copy.citizenList().push_back(platform::Value(1));
    copy.setValue(*build);
    EXPECT_EQ(copy.floorId(), 5);
    EXPECT_EQ(copy.floorNum(), 5);
    // A floor under construction is copied with type 3 and isActive 0, whatever its finished sysId
    // 6002 would be.
    EXPECT_EQ(copy.type(), 3);
    EXPECT_EQ(copy.sysId(), build->sysId);
    EXPECT_EQ(copy.endTime(), 1234567);
    EXPECT_EQ(copy.isActive(), 0);
    EXPECT_TRUE(copy.citizenList().empty());
}

TEST_F(InterfaceCopiesTest, ThePlayerCopyTruncatesCoinsAndGoods) {
    UserInfo user;
    user.uId = "ME";
    user.coins = 1234.9;
    user.gems = 7;
    user.goods = 55.7;
    user.guideFlag = 100;
    user.sound = true;
    user.backupData = false;
    OCUserInfo copy;
    // Coins 1234.9 and goods 55.7 are truncated to 1234 and 55, not rounded; the booleans become 1
    // and 0.
    copy.setValue(user);
    EXPECT_EQ(copy.uId(), "ME");
    EXPECT_EQ(copy.coins(), 1234);
    EXPECT_EQ(copy.gems(), 7);
    EXPECT_EQ(copy.goods(), 55u);
    EXPECT_EQ(copy.guideFlag(), 100u);
    EXPECT_EQ(copy.sound(), 1);
    EXPECT_EQ(copy.backupData(), 0);
    user.goods = -3;
    // Negative goods read as 0 in the unsigned field.
    copy.setValue(user);
    EXPECT_EQ(copy.goods(), 0u);
}

TEST_F(InterfaceCopiesTest, LevelsComeFromTheTemplateAndDreamJobsDoubleEverySkill) {
    for (auto [id, level] : std::vector<std::pair<int, int>>{{70001, 7}, {10001, 1}, {20005, 2}}) {
        CitizenInfo resident(id);
        OCCitizenInfo copy;
        // These residents are built alone, not added to the tower; the expected levels 7, 1 and 2
        // match each id's leading digit.
        copy.setValue(resident);
        EXPECT_EQ(copy.level(), level) << id;
    }
    CitizenInfo* worker = addResident(20001, 2); // dream 6001, the shop on floor 3
    worker->shopId = 3;
    // Uneven skills are doubled exactly: 40, 55 and 100 become 80, 110 and 200.
    worker->value = {40, 55, 100};
    OCCitizenInfo copy;
    copy.setValue(*worker);
    EXPECT_EQ(std::vector<int>({copy.value0(), copy.value1(), copy.value2()}),
              std::vector<int>({80, 110, 200}));

    // A resident on a floor the tower lacks gets empty names, not a crash.
    worker->shopId = 9;
    worker->homeId = 8;
    copy.setValue(*worker);
    EXPECT_EQ(copy.shopName(), "");
    EXPECT_EQ(copy.homeName(), "");
}

TEST_F(InterfaceCopiesTest, SortingManyEqualResidentsIsDeterministic) {
    std::vector<OCCitizenInfo> residents(50);
    for (int i = 0; i < 50; ++i) {
        residents[i].setCitizenId(i);
        residents[i].setValue0(i % 3 == 0 ? 90 : 50);
        residents[i].setValue1(i % 2 * 10);
        residents[i].setShopId(i % 4);
    }
    auto sorted = [&](bool (*before)(const OCCitizenInfo&, const OCCitizenInfo&)) {
        // Each ordering sorts its own copy, so every sort starts from id order.
        std::vector<OCCitizenInfo> copy = residents;
        // stable_sort keeps id order among equal keys, so the positions checked below follow from
        // the keys alone.
        std::stable_sort(copy.begin(), copy.end(), before);
        std::vector<int> ids;
        for (const auto& r : copy)
            ids.push_back(r.citizenId());
        return ids;
    };
    std::vector<int> byValue0 = sorted(OCCitizenInfo::value0Before);
    EXPECT_EQ(byValue0, sorted(OCCitizenInfo::value0Before));
    EXPECT_EQ(byValue0.front(), 0); // 90 before 50, in id order among equals
    // Ids 0, 3, ..., 48 have value0 90; after those 17 comes id 1, the first with 50.
    EXPECT_EQ(byValue0[17], 1);     // 17 residents have 90
    EXPECT_EQ(sorted(OCCitizenInfo::jobBefore).front(), 0);
    // jobBefore puts smaller shop ids first; shop 3 holds ids 3, 7, ..., 47, and 47 comes last.
    EXPECT_EQ(sorted(OCCitizenInfo::jobBefore).back(), 47);
    // Odd ids have value1 10 and even ids 0; id 1 leads, so larger values come first.
    EXPECT_EQ(sorted(OCCitizenInfo::value1Before).front(), 1);
    // No resident sets value2, so all are equal and two sorts must give the same order.
    EXPECT_EQ(sorted(OCCitizenInfo::value2Before), sorted(OCCitizenInfo::value2Before));

    std::vector<OCFloorInfo> floors(50);
    for (int i = 0; i < 50; ++i) {
        floors[i].setFloorId(i);
        // i % 3 gives types 6, 5, 4; typeBefore puts type 4 (ids 2, 5, ...) first and type 6 (ids
        // 0, 3, ..., 48) last.
        floors[i].setType(6 - i % 3);
    }
    std::stable_sort(floors.begin(), floors.end(), OCFloorInfo::typeBefore);
    EXPECT_EQ(floors.front().floorId(), 2);
    EXPECT_EQ(floors.back().floorId(), 48);
}
