/*
 * Drives a visit to a friend's tower end to end. The fixture builds a friend's tower in the global
 * model, turns it into a save of "u", "f" and "b" parts, and clears it. It then builds the
 * player's own tower and records a text snapshot of it. Each test has the fake game server answer
 * code 1024 with a save and lets the client settle. It then checks the visit scene the manager
 * shows, goes home and compares the own tower's snapshot with the one from SetUp.
 */
#include "SocialFeatureSupport.h"

#include "social/VisitOtherHouseManager.h"

#include "controller/GameConvert.h"
#include "controller/JsonConvert.h"

#include "model/BedInfo.h"
#include "model/FloorManage.h"
#include "model/General.h"
#include "model/OrderInfo.h"
#include "model/TimerEventManage.h"

#include "platform/LogCapture.h"

#include "ui/Button.h"

#include <cstdlib>

namespace {

using platform::Value;

// A friend's tower of five floors (hall, a flat with two residents, a shop
// with two staff, a warehouse, a rough floor) and a player character, as
// its save; the player's own tower is then three floors with one resident
// of the same template as one of the friend's, one friend candidate and
// one task.
struct VisitOtherHouseTest : socialtest::SocialFeatureTest {
    void SetUp() override {
        SocialFeatureTest::SetUp();
        // Order matters: makeFriendSave() fills and then clears General's floor and citizen maps,
        // so building the own tower first would wipe it; the user fields it sets are set again by
        // buildOwnTower().
        friendSave = makeFriendSave();
        buildOwnTower();
    }

    static Value makeFriendSave() {
        General::floorInfoMap[1].reset(FloorInfo::getFinishFloorInfo(1, 1001, 1));
        FloorInfo* flat = FloorInfo::getFinishFloorInfo(2, 5001, 2);
        General::floorInfoMap[2].reset(flat);
        FloorInfo* shop = FloorInfo::getFinishFloorInfo(3, 6001, 3);
        General::floorInfoMap[3].reset(shop);
        General::floorInfoMap[4].reset(FloorInfo::getFinishFloorInfo(4, 4001, 4));
        General::floorInfoMap[5].reset(FloorInfo::getNewFloorInfo(5, 5));
        // All four residents get home 2, but only 10001 and 10002 get beds below; 10003 and 10004
        // become the shop's staff, so the save holds four citizens, the count the first test
        // expects of the visited model.
        for (int id : {10001, 10002, 10003, 10004}) {
            auto* resident = new CitizenInfo(id);
            resident->homeId = 2;
            General::CitizenInfoMap[id].reset(resident);
        }
        flat->bedInfo->citizenIds[0] = 10001;
        flat->bedInfo->citizenIds[1] = 10002;
        General::CitizenInfoMap[10003]->shopId = 3;
        General::CitizenInfoMap[10004]->shopId = 3;
        shop->orderInfo->setStaff(10003, 10004, 0);
        UserInfo& user = General::userInfo[0];
        user.isCreatePlayer = true;
        user.playerCitizenID = 10005;
        JsonConvert& converter = JsonConvert::getInstance();
        // The visit answer's game_data is this dictionary as JSON; a save without these three keys
        // is one of the bad cases that must show nothing.
        Value save = Value::Dictionary{{"u", converter.userToDictionary()},
                                       {"f", converter.floorToDictionary()},
                                       {"b", converter.citizenToDictionary()}};
        // Clearing keeps the friend's floors and citizens out of the own model; only userInfo[0]
        // survives, and buildOwnTower() sets again each field set here.
        General::CitizenInfoMap.clear();
        General::floorInfoMap.clear();
        return save;
    }

    void buildOwnTower() {
        UserInfo& user = General::userInfo[0];
        user.isCreatePlayer = true;
        user.playerCitizenID = 10011;
        user.coins = 5000;
        user.gems = 70;
        // One task, so the snapshot's task count would show a visit that dropped or added tasks.
        user.task[14001] = std::make_unique<TaskItem>();
        General::floorInfoMap[1].reset(FloorInfo::getFinishFloorInfo(1, 1001, 1));
        FloorInfo* flat = FloorInfo::getFinishFloorInfo(2, 5001, 2);
        General::floorInfoMap[2].reset(flat);
        General::floorInfoMap[3].reset(FloorInfo::getFinishFloorInfo(3, 6001, 3));
        auto* resident = new CitizenInfo(10001);
        resident->homeId = 2;
        General::CitizenInfoMap[10001].reset(resident);
        flat->bedInfo->citizenIds[0] = 10001;
        // Both the own resident and the own player id are used ids, and the snapshot lists each of
        // them.
        General::usedCitizenIds = {10001, 10011};
        // A friend candidate under add type 3 gives the snapshot's friend section an entry to
        // compare; nothing is added if that type has no map.
        if (FriendInfoMaps* friends = General::getFriendInfoMapByAddType(3))
            (*friends)[1]["s-9"] = FriendRecord{};
        // Floors must be known to FloorManage for the snapshot's floor-object check to read 1 for
        // each of floors 1 to 3.
        for (const auto& [num, info] : General::floorInfoMap)
            FloorManage::getInstance()->addFloor(info.get());
        // Taken last, once every part of the own state is in place; each test compares against it
        // after going home.
        ownBefore = snapshot();
    }

    // Everything of the player's own model the visit must leave alone.
    std::string snapshot() {
        JsonConvert& converter = JsonConvert::getInstance();
        // The saved model as JSON, followed by what it leaves out: used citizen ids, friend
        // candidates and unused lists of add types 2, 3, 4, 7 and 8, whether floors 1 to 3 still
        // have objects, the task count and the removed-floor count.
        std::string text = converter.dataToJson();
        for (int id : General::usedCitizenIds)
            text += " used:" + std::to_string(id);
        for (int addType : {2, 3, 4, 7, 8})
            if (FriendInfoMaps* maps = General::getFriendInfoMapByAddType(addType))
                for (const auto& byGender : *maps)
                    for (const auto& [id, record] : byGender)
                        text += " friend:" + std::to_string(addType) + ":" + id + ":" +
                                std::to_string(record.taken);
        for (int addType : {2, 3, 4, 7, 8})
            if (FriendUnusedLists* lists = General::getFriendUnusedMapByAddType(addType))
                for (const auto& byGender : *lists)
                    for (const std::string& id : byGender)
                        text += " unused:" + id;
        for (int num : {1, 2, 3})
            text += " object:" + std::to_string(FloorManage::getInstance()->getFloorObject(num) != nullptr);
        text += " tasks:" + std::to_string(General::userInfo[0].task.size());
        text += " floors removed:" + std::to_string(progress.removed.size());
        return text;
    }

    // The answer of 1024 through the server link's handler, as the game server sends it.
    void answerVisit(const Value& gameData, const std::string& name = "阿明") {
        // The 1024 answer is scripted before the request so the reply carries game_data and name;
        // if settle() fails, the ASSERT returns only from this helper.
        server.setData("1024", Value::Dictionary{{"game_data", gameData}, {"name", name}});
        NetManager::getInstance().sendRequest(Value::Dictionary{{"u_id", "501"}}, 1024);
        ASSERT_TRUE(settle());
    }

    std::shared_ptr<ui::Button> goHomeButton() {
        auto& visit = VisitOtherHouseManager::getInstance().otherScence();
        if (!visit) return nullptr;
        // The go-home button is told apart from other buttons only by its place: the CunstomButton
        // whose frame starts right of x 200.
        for (const auto& view : visit->subviews())
            if (auto button = std::dynamic_pointer_cast<CunstomButton>(view);
                button && button->frame().origin.x > 200)
                return button;
        return nullptr;
    }

    Value friendSave;
    std::string ownBefore;
};

TEST_F(VisitOtherHouseTest, AFriendsTowerIsShownAndGoingHomeLeavesTheOwnTowerAsItWas) {
    GameConvert& controller = GameConvert::getInstance();
    auto start = std::make_shared<ButtonInfo>();
    start->setButtonIndex(37);
    // Button 37 starts the game clock; after 2 s it must run, so that the visit stopping it can be
    // seen.
    controller.buttonEventDelegate(start); // the game clock runs
    host->advance(2.0);
    ASSERT_TRUE(controller.running());
    int ticks = TimerEventManage::tickCounter();

    answerVisit(friendSave.toJson());
    VisitOtherHouseManager& manager = VisitOtherHouseManager::getInstance();
    auto visit = manager.otherScence();
    ASSERT_TRUE(visit);
    EXPECT_FALSE(manager.isOtherScenseCreating());
    EXPECT_EQ(visit->superview(), root.get());
    EXPECT_EQ(root->subviews().back(), visit); // above everything
    EXPECT_TRUE(scene->isHidden());
    EXPECT_EQ(visit->floorCount(), 5);
    EXPECT_FALSE(visit->menuBar());
    EXPECT_EQ(visit->delegate(), nullptr);
    // Two in the flat, the friend's player on floor 1; the own scene got none of them.
    EXPECT_EQ(scene->floorCount(), 0);
    ASSERT_TRUE(goHomeButton());
    EXPECT_EQ(manager.otherInfo()->getCitizenMap().size(), 4u);
    EXPECT_FALSE(controller.running());

    // No model second for 3 s after the draw, though the clock ticks on; then the own tower runs.
    int ticksAtDraw = TimerEventManage::tickCounter();
    EXPECT_GE(ticksAtDraw, ticks);
    // 2.5 s is within the 3 s pause after the draw, so no model tick may happen though time
    // passes.
    host->advance(2.5);
    EXPECT_EQ(TimerEventManage::tickCounter(), ticksAtDraw);
    // A screenshot of the visit only when TOWER_SCREENSHOT_DIR is set; no check depends on it.
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR")) {
        host->render();
        host->screenshot(std::string(dir) + "/visit.png");
    }

    // Home within the 3 s: the own tower shows, and logic waits for the rest of them.
    tap(*goHomeButton());
    EXPECT_FALSE(manager.otherScence());
    EXPECT_FALSE(manager.otherInfo());
    EXPECT_FALSE(scene->isHidden());
    EXPECT_EQ(visit->superview(), nullptr);
    EXPECT_FALSE(controller.running());
    host->advance(0.6);
    EXPECT_TRUE(controller.running());
    host->advance(1.0);
    EXPECT_GT(TimerEventManage::tickCounter(), ticksAtDraw);
    EXPECT_EQ(snapshot(), ownBefore);
}

TEST_F(VisitOtherHouseTest, AFriendWithoutAPlayerCharacterShowsNoFigure) {
    // isCreatePlayer is set to "0" in a copy of the user part, under the key JsonConvert uses for
    // it, so the visited model has no player figure.
    Value save = friendSave;
    Value user = save["u"];
    user.set(JsonConvert::getInstance().getUserValue("isCreatePlayer"), "0");
    save.set("u", user);
    answerVisit(save.toJson());
    auto visit = VisitOtherHouseManager::getInstance().otherScence();
    ASSERT_TRUE(visit);
    EXPECT_FALSE(VisitOtherHouseManager::getInstance().otherInfo()->getUserInfo().isCreatePlayer);
    VisitOtherHouseManager::getInstance().backHome();
    EXPECT_EQ(snapshot(), ownBefore);
}

TEST_F(VisitOtherHouseTest, BadVisitedSavesNeverTouchTheOwnTower) {
    JsonConvert& converter = JsonConvert::getInstance();
    // Each call copies friendSave and swaps in another floors part, leaving the good save for the
    // other cases.
    auto withFloors = [&](Value floors) {
        Value save = friendSave;
        save.set("f", std::move(floors));
        return save.toJson();
    };
    Value unknownKinds = friendSave["f"];
    // A copy of the second floor with its sysId and type replaced, for the unknown-kinds case,
    // which must still show the visit.
    Value oddFloor = unknownKinds.at(1);
    oddFloor.set(converter.getFloorValue("sysId"), "99999");
    oddFloor.set(converter.getFloorValue("type"), "77");
    Value outOfRange = unknownKinds.at(2);
    // Twenty nines exceed any 64-bit integer, and the floor number is negative; the visit must
    // still be shown.
    outOfRange.set(converter.getFloorValue("level"), "99999999999999999999");
    outOfRange.set(converter.getFloorValue("floorNum"), "-3");
    Value strayResidents = friendSave;
    Value residents = strayResidents["b"];
    Value stray = residents.at(0);
    // A copy of the first resident whose home and shop name floors the save does not have,
    // appended as an extra resident.
    stray.set(converter.getCitizenValue("homeId"), "404");
    stray.set(converter.getCitizenValue("shopId"), "405");
    residents.append(stray);
    strayResidents.set("b", residents);

    // shown is whether the visit scene must exist after the answer.
    struct Case {
        const char* what;
        Value gameData;
        bool shown;
    } cases[] = {
        {"empty game_data", "", false},
        {"not JSON", "{\"u\": [", false},
        {"JSON without u, f and b", "{\"x\": 1}", false},
        {"no floors", withFloors(Value::Array{}), false},
        {"floors of another kind", withFloors("12"), false},
        {"unknown floor kinds", withFloors(Value::Array{unknownKinds.at(0), oddFloor}), true},
        {"numbers out of range", withFloors(Value::Array{unknownKinds.at(0), outOfRange}), true},
        {"residents on floors that do not exist", strayResidents.toJson(), true},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so the error check sees only that case's log.
        LogCapture log;
        answerVisit(c.gameData);
        VisitOtherHouseManager& manager = VisitOtherHouseManager::getInstance();
        EXPECT_EQ(manager.otherScence() != nullptr, c.shown) << c.what;
        EXPECT_FALSE(manager.isOtherScenseCreating()) << c.what;
        // No case may leave the controller waiting on a visit that failed or ended.
        EXPECT_FALSE(GameConvert::getInstance().isWaiting()) << c.what;
        // An empty save is a friend without one: no visit, nothing to report.
        if (!c.shown && !c.gameData.stringValue().empty()) {
            EXPECT_FALSE(log.errors.empty()) << c.what;
        }
        // backHome() runs even when nothing was shown, and must still leave the own scene visible
        // and the model unchanged before the next case.
        manager.backHome();
        EXPECT_FALSE(scene->isHidden()) << c.what;
        EXPECT_EQ(snapshot(), ownBefore) << c.what;
    }
}

TEST_F(VisitOtherHouseTest, AnotherAnswerWhileAVisitIsShownEndsThatVisitFirst) {
    answerVisit(friendSave.toJson(), "阿明");
    auto first = VisitOtherHouseManager::getInstance().otherScence();
    ASSERT_TRUE(first);
    // A second answer, under another name, while the first visit is shown.
    answerVisit(friendSave.toJson(), "小红");
    auto second = VisitOtherHouseManager::getInstance().otherScence();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    // The first scene is detached rather than left under the second, and the manager's data is
    // that of the second answer.
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(VisitOtherHouseManager::getInstance().data()["name"].stringValue(), "小红");
    VisitOtherHouseManager::getInstance().backHome();
    EXPECT_EQ(snapshot(), ownBefore);
}

} // namespace
