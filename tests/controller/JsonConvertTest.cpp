/*
 * Tests the save format that JsonConvert writes from the global model (General::userInfo,
 * floorInfoMap and CitizenInfoMap) and reads back, either through jsonToData with the three format
 * readers or through JsonData's formatUserData. One test rebuilds a full tower from its save and
 * writes it again. Others push each computed number past its range, leave player fields out or
 * give them the wrong kind, feed broken floor and resident lists, and check the error lines the
 * writer logs for floor numbers out of order. The fixture loads its tables before a tower is
 * built, and General::clearForTests empties the globals between writing and reading so that what
 * is read comes only from the save.
 */
#include "ControllerTestSupport.h"

#include "controller/JsonConvert.h"
#include "controller/JsonData.h"
#include "controller/MoneyCipher.h"

#include "model/GoodsInfo.h"

#include <climits>
#include <functional>
#include <string>

using platform::Value;

namespace {

// Floors: 1 hall, 2 warehouse at goods level 5, 3 shop selling with two
// staff, 4 house of four beds (two residents, an advertisement with two
// applicants, a third resident); the player with every field set.
class SaveFormatTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // Floor names and bed counts (citizen="3" and "4") must be loaded before addFloor is
        // called, so they are written before reload().
        tables->writeBundle("sys_floor_zh-Hans", TableFixtures::rows(R"(
            <r sysId="1001" name="大堂"/><r sysId="2001" name="毛坯层"/><r sysId="4001" name="仓库"/>
            <r sysId="5001" name="公寓" citizen="3"/><r sysId="5002" name="别墅" citizen="4"/>
            <r sysId="6001" name="便利店" goods="10" time="30" income="100"/>)"));
        // Warehouse levels 1 to 5 are listed so that buildTower can set goods level 5.
        tables->writeBundle("sys_warehouse", TableFixtures::rows(R"(
            <r level="1" income="1" storage="100"/><r level="2" income="2" storage="200"/>
            <r level="3" income="3" storage="300"/><r level="4" income="4" storage="400"/>
            <r level="5" income="5" storage="500"/>)"));
        reload();
    }

    void buildTower() {
        // Every player field is given a value that differs from its default, so the final
        // round-trip comparison covers it.
        UserInfo& user = General::userInfo[0];
        user.uId = "ME";
        user.coins = 1234.9;
        user.gems = 17;
        user.goods = 5000.2;
        user.reward = 1;
        user.guideFlag = 100;
        user.sound = user.music = user.localMessage = true;
        user.backupData = false;
        user.lasttime = 1699990000;
        user.goodsTime = 1699995000;
        user.isFirstHire_2 = false;
        user.triggerFlag = {{3, 1}, {12, 4}};
        user.unlockFloor = {6001, 5002};
        user.unlockTipFloor = {5002};
        user.isCreatePlayer = true;
        user.playerName = "小明";
        user.playerGender = "1";
        user.playerCitizenID = 20007;
        user.purcharseCitizenList = {70001};
        // Task 1 has progress 3 and the drop for 20001 has amount 50; the range test uses these as
        // the real save's numbers.
        user.task[1] = std::make_unique<TaskItem>(TaskItem{1, 3, true});
        user.task[5] = std::make_unique<TaskItem>();
        user.rechargeCount = 2;
        user.sendMessageCount = 3;
        user.elevatorUseCount = 40;
        user.elevatorVIPUseCount = 5;
        user.seriesDay = 4;
        user.markDate = "2023-11-15";
        user.dayMark = {{19676, 1}, {19677, 2}};
        user.boxShowCount = 6;
        user.isFirstRecharge = true;
        user.randomDropMap[20001] = std::make_unique<Random_Reward>(Random_Reward{2, 3, 50});

        addFloor(1, 1001);
        // The warehouse on floor 2 is saved with "l" 5 at index 1 of the floor list.
        addFloor(2, 4001)->setGoodsInfo(5);
        FloorInfo* shop = addFloor(3, 6001);
        FloorInfo* house = addFloor(4, 5002);
        // Amy lives in bed 0 of house 4 and works at position 0 of shop 3.
        CitizenInfo* amy = hire(20001, 4, 0, 3, 0);
        amy->addType = 2;
        amy->setFriendId("wb1");
        amy->friendName = "Amy";
        amy->friendWeiboName = "amy_wb";
        amy->socialType = 2;
        // Drop time 2 is 0; the round-trip test checks that a saved 0 is read back as 0.
        amy->randomTime = {{1, 100}, {2, 0}, {3, 300}};
        hire(20002, 4, 1, 3, 2);
        // The third resident lives in bed 3 and has no job.
        CitizenInfo* ren = moveIn(20004, 4, 3);
        ren->addType = 8;
        ren->setFriendId("rr5");
        ren->socialType = 1;
        OrderInfo& order = *shop->orderInfo;
        order.sellOutTime = 1700003600;
        order.sellOutTotalTime = 3600;
        order.totalEarn = 12.5;
        order.status = 2;
        BedInfo& beds = *house->bedInfo;
        // Bed 2 is advertised; the candidates pushed below are its two applicants.
        beds.bedStates[2] = BED_APPLICANTS_READY;
        beds.employType = 7;
        beds.hireEndTime = 1700001000;
        for (int id : {20003, 20005}) {
            auto applicant = std::make_unique<CitizenInfo>(id);
            applicant->addType = 7;
            // Applicants hold their ids in usedCitizenIds, and after the round trip the list must
            // hold exactly these two ids.
            General::usedCitizenIds.push_back(id);
            beds.candidates.push_back(std::move(applicant));
        }
        // Only the second applicant has friend fields, so the saved per-applicant lists hold ""
        // for the first.
        CitizenInfo& friendApplicant = *beds.candidates[1];
        friendApplicant.setFriendId("qq9");
        friendApplicant.friendName = "name";
        friendApplicant.friendWeiboName = "wname";
        friendApplicant.socialType = 7;
    }

    // A resident's hire into a shop position (the fixture's hire() wants a 3-bed house).
    CitizenInfo* hire(int id, int home, int bed, int shop, int position) {
        CitizenInfo* staff = moveIn(id, home, bed);
        staff->shopId = shop;
        staff->citizenPosition = position;
        // The id is written into the shop's position table too, so the shop and the resident agree
        // on who works there.
        General::floorInfoMap.at(shop)->orderInfo->positionCitizen[position] = id;
        return staff;
    }
    CitizenInfo* moveIn(int id, int home, int bed) {
        CitizenInfo* citizen = addResident(id, home);
        // at() throws if the home floor does not exist, so the home must be added with addFloor
        // first.
        BedInfo& beds = *General::floorInfoMap.at(home)->bedInfo;
        beds.citizenIds[bed] = id;
        beds.bedStates[bed] = BED_OCCUPIED;
        return citizen;
    }

    JsonConvert& convert = JsonConvert::getInstance();
};

// The element of an array of objects whose key holds that number.
Value* elementWith(Value& list, const std::string& key, int number) {
    // array() is const, so the cast is what lets the caller edit the element it finds.
    for (auto& element : const_cast<Value::Array&>(list.array()))
        if (element[key].intValue() == number) return &element;
    // Callers dereference the result, so they pass only ids the save is known to hold.
    return nullptr;
}

} // namespace

TEST_F(SaveFormatTest, ATowerComesBackFromTheSaveFile) {
    buildTower();
    std::string text = convert.dataToJson();
    // The player object is written first, so the text begins with its key.
    ASSERT_EQ(text.rfind(R"({"u":{)", 0), 0u);

    std::optional<Value> save = convert.jsonToData(text);
    ASSERT_TRUE(save);
    // Coins are saved as an encrypted string of the truncated amount: 1234.9 becomes "1234".
    EXPECT_EQ(Utils::decryptValue((*save)["u"]["c"].stringValue()), "1234");
    Value floors = (*save)["f"];
    // Floors are saved in number order, so index 1 is floor 2 and index 3 is floor 4.
    EXPECT_EQ(floors.at(1)["l"].intValue(), 5);
    EXPECT_EQ(floors.at(3)["bi"]["efn"], Value(Value::Array{"", "name"}));
    EXPECT_EQ(floors.at(3)["bi"]["efi"], Value(Value::Array{"", "qq9"}));
    // The third resident is saved as an older game did, without its social type.
    Value residents = (*save)["b"];
    elementWith(residents, "bi", 20004)->remove("st");
    // Resident 20002 never had a social type set and is written without "st" already.
    EXPECT_FALSE(elementWith(residents, "bi", 20002)->contains("st"));
    // residents is a copy, so the edited list has to be put back into the save.
    save->set("b", residents);
    ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(save->toJson()));

    General::clearForTests();
    ASSERT_TRUE(JsonData::getInstance().formatUserData());
    // Reading the save back makes no calls on the view.
    EXPECT_TRUE(view.calls.empty());

    const UserInfo& user = General::userInfo[0];
    EXPECT_EQ(user.coins, 1234);
    EXPECT_EQ(user.gems, 17);
    EXPECT_EQ(user.goods, 5000);
    ASSERT_TRUE(General::floorInfoMap.at(2)->goodsInfo);
    EXPECT_EQ(General::floorInfoMap.at(2)->goodsInfo->level, 5);
    const BedInfo& beds = *General::floorInfoMap.at(4)->bedInfo;
    ASSERT_EQ(beds.candidates.size(), 2u);
    EXPECT_EQ(beds.candidates[0]->friendName, "");
    EXPECT_EQ(beds.candidates[0]->getSocialType(), 0);
    EXPECT_EQ(beds.candidates[1]->friendName, "name");
    EXPECT_EQ(beds.candidates[1]->addType, 7);
    EXPECT_EQ(General::usedCitizenIds, (std::vector<int>{20003, 20005}));
    // Resident 20004 still reads social type 1 after its "st" was removed.
    EXPECT_EQ(General::CitizenInfoMap.at(20004)->getSocialType(), 1);
    EXPECT_EQ(General::CitizenInfoMap.at(20001)->randomTime[2], 0) << "the drop times are the saved ones";
    EXPECT_DOUBLE_EQ(General::floorInfoMap.at(3)->orderInfo->totalEarn, 12.5);
    // Everything else: the tower read back writes the same text.
    EXPECT_EQ(convert.dataToJson(), text);
}

// Each number of a save that the game computes with (a time, a length of
// time, a count, an amount), at the ends of the range the game writes it
// in and past them, as a save from elsewhere may hold it: read within that
// range, 0 to the int's most (a last exit at 0 or before is none, and reads
// as now; coins or gems below 0 read as they are, for the save's check to
// refuse); the real save's numbers as they stand.
TEST_F(SaveFormatTest, EachNumberTheGameComputesWithIsReadWithinItsRange) {
    buildTower();
    const std::optional<Value> built = convert.jsonToData(convert.dataToJson());
    ASSERT_TRUE(built);
    // These helpers return accessors into a given save: user(key) reaches u[key], and floor(index,
    // keys) walks f[index] through the nested keys, so index 2 is floor 3 and index 3 is floor 4.
    auto user = [](const char* key) {
        return [key](Value& save) -> Value& { return *save.find("u")->find(key); };
    };
    auto floor = [](std::size_t index, std::vector<const char*> keys) {
        return [index, keys](Value& save) -> Value& {
            Value* at = &(*save.find("f")->mutableArray())[index];
            for (const char* key : keys)
                at = at->find(key);
            return *at;
        };
    };
    const UserInfo& u = General::userInfo[0];
    // The shop's order is fetched anew on every read, because clearForTests replaces the floors
    // between cases.
    auto shop = [] { return General::floorInfoMap.at(3)->orderInfo.get(); };
    struct Field {
        const char* what;
        std::function<Value&(Value&)> at; // the number in the save
        std::function<double()> read;     // and as the game took it
        double real;                      // a real save's
        const char* companion = nullptr;  // money: the key of its check
    };
    const Field fields[] = {
        {"coins", user("c"), [&u] { return u.coins; }, 1234, "vc"},
        {"gems", user("b"), [&u] { return u.gems; }, 17, "vb"},
        {"goods", user("g"), [&u] { return u.goods; }, 5000, "vg"},
        {"the last exit", user("lt"), [&u] { return u.lasttime; }, 1699990000},
        {"the goods' time", user("gt"), [&u] { return u.goodsTime; }, 1699995000},
        {"purchases", user("rc"), [&u] { return u.rechargeCount; }, 2},
        {"messages sent", user("smc"), [&u] { return u.sendMessageCount; }, 3},
        {"elevator rides", user("euc"), [&u] { return u.elevatorUseCount; }, 40},
        {"VIP rides", user("evc"), [&u] { return u.elevatorVIPUseCount; }, 5},
        {"store shows", user("bsc"), [&u] { return u.boxShowCount; }, 6},
        {"days signed in", user("sd"), [&u] { return u.seriesDay; }, 4},
        {"a task's progress",
         [](Value& save) -> Value& { return *save.find("u")->find("t")->find("1")->find("cn"); },
         [&u] { return u.task.at(1)->currentNum; }, 3},
        {"a drop's amount",
         [](Value& save) -> Value& { return *save.find("u")->find("rdm")->find("20001")->find("v"); },
         [&u] { return u.randomDropMap.at(20001)->value; }, 50},
        {"a build's end", floor(2, {"et"}), [] { return General::floorInfoMap.at(3)->endTime; }, 0},
        {"an advertisement's end", floor(3, {"bi", "et"}),
         [] { return General::floorInfoMap.at(4)->bedInfo->hireEndTime; }, 1700001000},
        {"a sale's end", floor(2, {"oi", "sot"}), [&shop] { return shop()->sellOutTime; }, 1700003600},
        {"a sale's length", floor(2, {"oi", "sott"}), [&shop] { return shop()->sellOutTotalTime; }, 3600},
        {"a sale's income", floor(2, {"oi", "te"}), [&shop] { return shop()->totalEarn; }, 12.5},
        {"a resident's last drop",
         [](Value& save) -> Value& { return *(*save.find("b")->mutableArray())[0].find("rt")->find("1"); },
         [] { return General::CitizenInfoMap.at(20001)->randomTime.at(1); }, 100},
    };
    // now is the time the reader puts in for a missing or non-positive last exit under this
    // fixture.
    const double most = INT_MAX, now = 1700000000;
    for (const Field& field : fields) {
        const bool money = field.companion != nullptr;
        // Coins or gems below 0 are the save's check's to refuse.
        const bool checked = field.what == std::string("coins") || field.what == std::string("gems");
        const bool income = field.what == std::string("a sale's income");
        const bool lastExit = field.what == std::string("the last exit");
        // A null Value leaves the save as built, so the expected result is the real number.
        std::vector<std::pair<Value, double>> values = {
            {Value(), field.real}, // as saved
            {Value(0), lastExit ? now : 0},
            {Value(INT_MAX), most},
            {Value(-1), lastExit  ? now
                        : checked ? -1
                                  : 0},
            {Value(INT_MIN), lastExit  ? now
                             : checked ? INT_MIN
                                       : 0},
        };
        // Numbers past the int range, a numeric string and ±1e308 are tried on fields other than
        // money; for those fields each high case reads INT_MAX and each low case reads 0 (now for
        // the last exit).
        if (!money) {
            for (auto value : {std::pair{Value(3e9), most},
                               {Value("3000000000"), most},
                               {Value(1e308), most},
                               {Value(-3e9), lastExit ? now : 0},
                               {Value(-1e308), lastExit ? now : 0}})
                values.push_back(value);
        }
        if (income) {
            // The income is a double, so it also keeps a fraction: 0.5 stays 0.5, -0.5 reads 0,
            // and 2147483647.5 reads INT_MAX.
            for (auto value : {std::pair{Value(2147483647.5), most}, {Value(0.5), 0.5}, {Value(-0.5), 0.0}})
                values.push_back(value);
        }
        for (const auto& [number, expected] : values) {
            SCOPED_TRACE(std::string(field.what) + " " + number.toJson());
            // Each case starts from a fresh copy of the built save, so no edit carries over to the
            // next case.
            Value save = *built;
            if (!number.isNull() && money) {
                // Money is stored as a pair, so moneyPair makes both the stored value and its
                // matching check; the check then passes and only the range rule decides the
                // result.
                auto [stored, check] = JsonConvert::moneyPair(number.doubleValue());
                field.at(save) = Value(stored);
                *save.find("u")->find(field.companion) = Value(check);
            } else if (!number.isNull()) {
                field.at(save) = number;
            }
            // Each case reads into emptied globals through the three readers directly, in the
            // order player, floors, residents.
            General::clearForTests();
            convert.formatUserInfo(save["u"], General::userInfo[0]);
            convert.formatFloorInfo(save["f"], General::floorInfoMap);
            convert.formatCitizenInfo(save["b"], General::CitizenInfoMap);
            EXPECT_EQ(field.read(), expected);
        }
    }
}

TEST_F(SaveFormatTest, ThePlayerReaderFillsGapsWithItsDefaults) {
    buildTower();
    // Each case edits a copy of this player object and reads it into a fresh record.
    const Value base = convert.userToDictionary();
    auto withMoney = [](const char* key, const std::string& stored) {
        // Only the stored value is replaced and its check is left as it was, so the pair no longer
        // matches.
        return [key, stored](Value& u) { u.set(key, stored); };
    };
    struct Case {
        const char* what;
        std::function<void(Value&)> edit;
        std::function<void(const UserInfo&)> expect;
    };
    const Case cases[] = {
        {"no bud: backups on", [](Value& u) { u.remove("bud"); },
         [](const UserInfo& r) { EXPECT_TRUE(r.backupData); }},
        {"bud 0 as saved", [](Value&) {}, [](const UserInfo& r) { EXPECT_FALSE(r.backupData); }},
        {"no lt: now", [](Value& u) { u.remove("lt"); },
         [](const UserInfo& r) { EXPECT_EQ(r.lasttime, 1700000000); }},
        {"lt 0: now", [](Value& u) { u.set("lt", 0); },
         [](const UserInfo& r) { EXPECT_EQ(r.lasttime, 1700000000); }},
        {"no gt: the goods counted from the last exit", [](Value& u) { u.remove("gt"); },
         [](const UserInfo& r) {
             EXPECT_EQ(r.goodsTime, 0);
             EXPECT_EQ(r.lasttime, 1699990000);
         }},
        {"no md: day marks untouched", [](Value& u) { u.remove("md"); },
         [](const UserInfo& r) {
             // Without "md" the reader leaves the day fields as the record held them: 9, {5:5} and
             // "before".
             EXPECT_EQ(r.seriesDay, 9);
             EXPECT_EQ(r.dayMark, (std::map<int, int>{{5, 5}}));
             EXPECT_EQ(r.markDate, "before");
         }},
        {"md present: day marks read", [](Value&) {},
         [](const UserInfo& r) {
             EXPECT_EQ(r.seriesDay, 4);
             // With "md" the saved marks are added to the record's {5:5} rather than replacing it.
             EXPECT_EQ(r.dayMark, (std::map<int, int>{{5, 5}, {19676, 1}, {19677, 2}}));
         }},
        {"pbl repeats once",
         [](Value& u) {
             u.set("pbl", Value::Array{"20001", "20001", "20003"});
         },
         [](const UserInfo& r) {
             // A repeated id is kept once and the first order is kept.
             EXPECT_EQ(r.purcharseCitizenList, (std::vector<int>{20001, 20003}));
         }},
        {"tf not an object",
         [](Value& u) {
             u.set("tf", Value::Array{"3", "1"});
         },
         [](const UserInfo& r) { EXPECT_TRUE(r.triggerFlag.empty()); }},
        {"changed c", withMoney("c", Utils::encryptValue("99999")),
         [](const UserInfo& r) {
             // A failed check sets that one amount, here coins to 20000, while gems keep 17, so
             // each pair is checked on its own.
             EXPECT_EQ(r.coins, 20000);
             EXPECT_EQ(r.gems, 17);
         }},
        {"changed b", withMoney("b", Utils::encryptValue("999")),
         [](const UserInfo& r) {
             EXPECT_EQ(r.gems, 0);
             EXPECT_EQ(r.coins, 1234);
         }},
        {"changed g", withMoney("g", Utils::encryptValue("99999")),
         [](const UserInfo& r) { EXPECT_EQ(r.goods, 500); }},
        {"emptied pair",
         [](Value& u) {
             u.set("c", "");
             u.set("vc", "");
         },
         [](const UserInfo& r) { EXPECT_EQ(r.coins, 20000); }},
        {"missing companion", [](Value& u) { u.remove("vb"); },
         [](const UserInfo& r) { EXPECT_EQ(r.gems, 0); }},
        {"money as a number", [](Value& u) { u.set("g", 5000); },
         [](const UserInfo& r) { EXPECT_EQ(r.goods, 500); }},
        {"booleans as true/false and numbers",
         [](Value& u) {
             u.set("s", false);
             u.set("ifh3", 0);
             u.set("ifr", 1);
         },
         [](const UserInfo& r) {
             EXPECT_FALSE(r.sound);
             EXPECT_FALSE(r.isFirstHire_3);
             EXPECT_TRUE(r.isFirstRecharge);
         }},
        {"no character: fields untouched", [](Value& u) { u.set("isCreatePlayer", false); },
         [](const UserInfo& r) {
             EXPECT_FALSE(r.isCreatePlayer);
             EXPECT_EQ(r.playerName, "before");
         }},
        {"wrong kinds read as absent",
         [](Value& u) {
             u.set("r", Value::Array{});
             u.set("id", 5);
             u.set("uf", "6001");
             u.set("t", Value::Dictionary{{"1", "x"}, {"2", Value::Dictionary{{"cn", "7"}}}});
             u.set("rdm", 3);
         },
         [](const UserInfo& r) {
             EXPECT_EQ(r.reward, 0);
             EXPECT_EQ(r.uId, "");
             EXPECT_TRUE(r.unlockFloor.empty());
             ASSERT_EQ(r.task.size(), 1u);
             // Task "1" is not an object and is dropped; task "2" has its progress "7" read from a
             // string as 7.
             EXPECT_EQ(r.task.at(2)->currentNum, 7);
             EXPECT_TRUE(r.randomDropMap.empty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value u = base;
        c.edit(u);
        UserInfo record;
        // These values are preset so the cases can tell a field the reader left untouched from one
        // it wrote.
        record.seriesDay = 9;
        record.dayMark = {{5, 5}};
        record.markDate = "before";
        record.playerName = "before";
        convert.formatUserInfo(u, record);
        c.expect(record);
    }
}

TEST_F(SaveFormatTest, BadFloorsAndResidentsReadSafely) {
    // Short partner lists, a bed list longer than the house, a duplicate floor
    // number, a duplicate resident whose id an applicant also holds, and
    // values of the wrong kind.
    std::optional<Value> floors = convert.jsonToData(R"([
        {"fi":1,"fn":1,"si":1001,"t":1,"et":0,"ia":true,"l":1,"bi":{},"oi":{}},
        {"fi":2,"fn":2,"si":5001,"t":5,"et":0,"ia":1,"l":1,
         "bi":{"bi":[20001,20002,0,20004,20005],"es":[1],"eb":[20003,20005,null],"efi":["","f5"],
               "efn":["a"],"efst":[],"eat":2,"et":"1700000100"}},
        {"fi":2,"fn":2,"si":6001,"t":6,"bi":{},"oi":{}},
        {"fi":3,"fn":3,"si":6001,"t":6,"l":1,"oi":{"pb":[20002],"te":"abc"}},
        {"fi":4,"si":1001},
        "floor", 7, null,
        {"fi":5,"fn":5,"si":4001,"t":4,"l":"2","bi":[1,2]}])");
    // Residents include a repeated 20003, a number as a friend id, a string as a drop time, and an
    // array, a string and an object without "bi".
    std::optional<Value> residents = convert.jsonToData(R"([
        {"bi":20001,"hi":2,"fi":"wb1","at":2},
        {"bi":20003,"hi":2},
        {"bi":20003,"hi":9},
        {"bi":20002,"hi":2,"si":3,"p":2,"fi":7,"rt":{"1":"x"}},
        [], "resident", {"hi":2}])");
    ASSERT_TRUE(floors && residents);
    (*General::getFriendInfoMapByAddType(2))[1]["wb1"] = FriendRecord{"Wei", 0, "wei_wb"};
    (*General::getFriendInfoMapByAddType(2))[1]["f5"] = FriendRecord{"Five", 0, ""};
    (*General::getFriendInfoMapByAddType(4))[0]["old"] = FriendRecord{"Old", 1, ""};

    convert.formatFloorInfo(*floors, General::floorInfoMap);
    convert.formatCitizenInfo(*residents, General::CitizenInfoMap);

    // Floors 1, 2, 3 and 5 remain; the second floor 2, the floor without a number and the three
    // non-objects are dropped.
    EXPECT_EQ(General::floorInfoMap.size(), 4u);
    const BedInfo& beds = *General::floorInfoMap.at(2)->bedInfo;
    EXPECT_EQ(beds.citizenIds, (std::vector<int>{20001, 20002, 0})) << "stops at the bed count";
    EXPECT_EQ(beds.bedStates, (std::vector<int>{1, 0, 0})) << "a missing state reads 0";
    ASSERT_EQ(beds.candidates.size(), 2u);
    EXPECT_EQ(beds.candidates[0]->friendName, "a");
    // The "efi" and "efn" lists are matched to applicants by position, so a short list leaves the
    // later applicants without that field.
    EXPECT_EQ(beds.candidates[1]->friendId, "f5");
    EXPECT_EQ(beds.candidates[1]->friendName, "Five") << "taken from the friend record";
    EXPECT_EQ(beds.candidates[1]->getSocialType(), 1);
    EXPECT_EQ(beds.hireEndTime, 1700000100);
    EXPECT_EQ(General::floorInfoMap.at(2)->type, FLOOR_TYPE_HOUSE) << "the first floor 2 stays";
    const OrderInfo& order = *General::floorInfoMap.at(3)->orderInfo;
    EXPECT_EQ(order.positionCitizen, (std::array<int, 3>{20002, 0, 0}));
    // "te" is the string "abc" and reads as 0.
    EXPECT_EQ(order.totalEarn, 0);
    // The level "2" is read from a string, and a bed list that is an array rather than an object
    // leaves no bedInfo.
    EXPECT_EQ(General::floorInfoMap.at(5)->goodsInfo->level, 2);
    EXPECT_FALSE(General::floorInfoMap.at(5)->bedInfo);

    // Dropped are the second 20003, the array, the string and the object without a resident id.
    EXPECT_EQ(General::CitizenInfoMap.size(), 3u);
    EXPECT_EQ(General::CitizenInfoMap.at(20003)->homeId, 2) << "the first resident stays";
    EXPECT_EQ(General::CitizenInfoMap.at(20001)->friendName, "Wei");
    EXPECT_EQ(General::CitizenInfoMap.at(20001)->getSocialType(), 1);
    EXPECT_EQ(General::CitizenInfoMap.at(20002)->friendId, "");
    // The friend id 7 is a number and reads as empty, and the drop time "x" reads as 0.
    EXPECT_EQ(General::CitizenInfoMap.at(20002)->randomTime.at(1), 0);
    // The dropped duplicate released nothing: both applicants still hold their ids.
    EXPECT_EQ(General::usedCitizenIds, (std::vector<int>{20003, 20005}));
    // Applicants' friends are marked -1, residents' 1; the players' list was emptied.
    EXPECT_EQ((*General::getFriendInfoMapByAddType(2))[1]["f5"].taken, -1);
    EXPECT_EQ((*General::getFriendInfoMapByAddType(2))[1]["wb1"].taken, 1);
    EXPECT_TRUE((*General::getFriendInfoMapByAddType(4))[0].empty());
    EXPECT_EQ(port.errorsContaining("without a floor number"), 4)
        << "one floor without it, three that are no floors";
}

TEST_F(SaveFormatTest, FloorsOutOfNumberOrderAreAllWrittenWithAnErrorLine) {
    addFloor(1, 1001);
    addFloor(2, 4001);
    addFloor(4, 6001);
    // Floors 1, 2 and 4 make a gap where floor 3 should be; all three are still written in number
    // order.
    Value floors = convert.floorToDictionary();
    ASSERT_EQ(floors.count(), 3u);
    EXPECT_EQ(floors.at(2)["fn"].intValue(), 4);
    // The shop has no beds and the warehouse has no order, so each is written as an empty object
    // rather than left out.
    EXPECT_EQ(floors.at(2)["bi"], Value(Value::Dictionary{}));
    EXPECT_EQ(floors.at(1)["oi"], Value(Value::Dictionary{}));
    EXPECT_EQ(port.errorsContaining("floor numbers are not 1 to 3"), 1);
}

TEST_F(SaveFormatTest, TheHighestFloorNumberIsWrittenAndReadBack) {
    addFloor(1, 1001);
    // The largest int floor number is written as it is, with one error line for the gap after
    // floor 1.
    addFloor(INT_MAX, 2001);
    Value floors = convert.floorToDictionary();
    ASSERT_EQ(floors.count(), 2u);
    EXPECT_EQ(floors.at(1)["fn"].intValue(), INT_MAX);
    EXPECT_EQ(port.errorsContaining("floor 2147483647 follows 1"), 1);
    FloorInfoMap read;
    convert.formatFloorInfo(floors, read);
    // A separate map is read into, so the check sees only what came from the written list.
    EXPECT_EQ(read.count(INT_MAX), 1u);
}
