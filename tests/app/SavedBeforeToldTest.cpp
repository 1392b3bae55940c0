// What the game server is told of after a change of the player's (a grant,
// an order, a purchase, a resident moving in, the player's character) is in
// the save on disk before the server hears of it: the game killed before
// any file it puts in place from the change to the telling, and started
// again, has the whole change once the server has heard of it, and the
// whole change or none before. And the telling reaches the server whatever
// becomes of its first way there, without the server listing anything
// again: nothing waits in the save for good.
#include "AppTestSupport.h"

#include "money/IAPManager.h"

#include "panels/CharacterCreationView.h"

#include "controller/ServerGrants.h"
#include "controller/ServerTellings.h"

#include "model/FamousListBox.h"

#include "platform/Crypto.h"
#include "platform/KillSnapshots.h"
#include "platform/Value.h"

#include <cmath>
#include <map>

namespace apptest {
namespace {

using platform::Value;
class ChangeTest;

// One change and what the server is told of it.
struct Telling {
    const char* what;
    const char* told; // the action the server hears
    // After the start, before the change (the game as the player left it).
    std::function<void(ChangeTest&)> prepare;
    // The change, as the player or the server makes it.
    std::function<void(ChangeTest&)> change;
    // What the change touches.
    std::function<std::vector<double>()> state;
};

void PrintTo(const Telling& telling, std::ostream* out) {
    *out << telling.what;
}

// A tower with a house whose applicant waits, and the changes made on it.
class ChangeTest : public AppTest {
  public:
    using AppTest::tapAlertButton;
    // A button of the look shop (66 buy: type 1 gems, 2 coins; 67 put on).
    void lookButton(int code, int value, int type = 0, int look = 0) {
        auto info = std::make_shared<ButtonInfo>();
        info->setButtonIndex(code);
        info->setValue(value);
        info->setType(type);
        info->setValue2(look);
        GameConvert::getInstance().buttonEventDelegate(info);
    }
    // The player takes the reward message that is up.
    void takeReward() {
        ASSERT_NE(topAlert(), nullptr);
        ASSERT_NE(alertText().find("补偿"), std::string::npos) << alertText();
        tapAlertButton(AlertView::kSingleTag);
    }
    // The game asks for its orders again (as at each return to the foreground).
    void checkOrders() { IAPManager::getInstance().checkAllOrders(); }
    // An order of that kind in the receipt queue; the server gives it with that answer.
    void order(int type, const char* action, Value answer) {
        IAPManager::getInstance().saveOrder("RECEIPT", type, 0);
        answer.set("order_id", IAPManager::getInstance().allOrders()["RECEIPT"]["orderID"]);
        answers[action] = std::move(answer);
    }
    // The player of a save without a character, past the guide: the
    // character creation is up at the start.
    void forgetCharacter() {
        General::userInfo[0].isCreatePlayer = false;
        GameConvert::getInstance().saveGameData();
        restart();
        ASSERT_TRUE(settle());
        host->advance(1);
    }
    // Name, look, "确定" (whose telling may be held: the game is not waited for).
    void createCharacter() {
        auto* creation = dynamic_cast<CharacterCreationView*>(scene()->playerCreateView().get());
        ASSERT_NE(creation, nullptr) << "no character creation";
        tapView(creation->textField().get());
        ASSERT_TRUE(host->window().sendText("小塔主"));
        tapView(creation->board2().get());
        tapCentre(*creation->createButton());
        ASSERT_EQ(scene()->playerCreateView(), nullptr) << alertText();
    }
    void startForChange(const Telling& telling, std::vector<double>& before);
    // What the server answers once the change starts (by action).
    std::map<std::string, Value> answers;
};

// The tower started and prepared for the change (`before`: its state
// then), the server ready to answer it, its requests forgotten.
void ChangeTest::startForChange(const Telling& telling, std::vector<double>& before) {
    writeTowerSave({}, false, false, true);
    start();
    ASSERT_TRUE(settle());
    host->advance(1);
    telling.prepare(*this);
    ASSERT_TRUE(settle());
    before = telling.state();
    for (const auto& [action, answer] : answers)
        server.setData(action, answer);
    if (telling.told == std::string("1054")) {
        // The reward is listed at the start: its message is up.
        restart();
        ASSERT_TRUE(settle());
        host->advance(1);
    }
    server.clearRequests();
}

class SavedBeforeToldTest : public ChangeTest, public ::testing::WithParamInterface<Telling> {};

// The server's list of one reward.
Value reward(const char* type, int count) {
    return Value::Dictionary{
        {"list", Value::Array{Value::Dictionary{
                     {"id", "R1"}, {"type", type}, {"count", std::to_string(count)}, {"message", "补偿"}}}}};
}

// The goods grow with the warehouse's time, between the kill and the
// start again too: they count in thousands (a reward of goods brings 5000).
std::vector<double> money() {
    const UserInfo& user = General::userInfo[0];
    return {static_cast<double>(user.gems), static_cast<double>(user.coins), std::floor(user.goods / 1000)};
}

std::vector<double> moneyAndPurchases() {
    std::vector<double> state = money();
    state.push_back(General::userInfo[0].rechargeCount);
    return state;
}

std::vector<double> look() {
    const UserInfo& user = General::userInfo[0];
    return {static_cast<double>(user.gems), static_cast<double>(user.coins),
            static_cast<double>(user.playerCitizenID),
            static_cast<double>(user.purcharseCitizenList.size())};
}

std::vector<double> character() {
    const UserInfo& user = General::userInfo[0];
    return {user.isCreatePlayer ? 1.0 : 0.0, static_cast<double>(user.playerCitizenID)};
}

std::vector<double> residents() {
    std::vector<double> state = {static_cast<double>(General::userInfo[0].gems)};
    for (const auto& [id, resident] : General::CitizenInfoMap)
        state.push_back(id * 100 + (resident ? resident->homeId : -1));
    return state;
}

const Telling kTellings[] = {
    {"a server reward of gems", "1054", [](ChangeTest& t) { t.answers["1053"] = reward("3", 5); },
     [](ChangeTest& t) { t.takeReward(); }, money},
    {"a server reward of coins", "1054", [](ChangeTest& t) { t.answers["1053"] = reward("4", 500); },
     [](ChangeTest& t) { t.takeReward(); }, money},
    {"a server reward of goods", "1054", [](ChangeTest& t) { t.answers["1053"] = reward("5", 5000); },
     [](ChangeTest& t) { t.takeReward(); }, money},
    {"an App Store order of gems", "1030",
     [](ChangeTest& t) {
         t.order(IAPManager::Cash, "1029", Value::Dictionary{{"add_gems", 300}});
     },
     [](ChangeTest& t) { t.checkOrders(); }, moneyAndPurchases},
    {"an App Store order of coins", "1030",
     [](ChangeTest& t) {
         t.order(IAPManager::Coin, "1041", Value::Dictionary{{"add_coins", 1}});
     },
     [](ChangeTest& t) { t.checkOrders(); }, moneyAndPurchases},
    {"an App Store order of invitations", "1030",
     [](ChangeTest& t) {
         t.order(IAPManager::Flower, "1004", Value::Dictionary{{"add_fans", 5}, {"fans", 5}});
     },
     [](ChangeTest& t) { t.checkOrders(); }, moneyAndPurchases},
    {"a famous resident bought", "1042", [](ChangeTest&) {},
     [](ChangeTest& t) {
         // The empty bed of the house of floor 5; its price from the catalogue.
         FamousListBox& box = *FamousListBox::getInstance();
         box.showBox(5, 1, 0);
         int id = 70001, gems = 10;
         box.onEventHandle(1, &id, &gems);
         t.tapAlertButton(AlertView::kApplyTag);
     },
     residents},
    {"a look bought with gems", "1002", [](ChangeTest&) {},
     [](ChangeTest& t) { t.lookButton(66, 5, 1, 20001); }, look},
    {"a look bought with coins", "1002", [](ChangeTest&) {},
     [](ChangeTest& t) { t.lookButton(66, 500, 2, 20003); }, look},
    {"an owned look put on", "1002",
     [](ChangeTest&) {
         General::userInfo[0].purcharseCitizenList = {20005};
         GameConvert::getInstance().saveGameData();
     },
     [](ChangeTest& t) { t.lookButton(67, 20005); }, look},
    {"a character made past the guide", "1002", [](ChangeTest& t) { t.forgetCharacter(); },
     [](ChangeTest& t) { t.createCharacter(); }, character},
    {"a friend from Sina Weibo moved in", "1006",
     [](ChangeTest&) {
         // The applicant of floor 5 is a friend the server proposed.
         BedInfo& beds = *General::floorInfoMap.at(5)->bedInfo;
         beds.employType = 5;
         beds.candidates.at(0)->friendId = "W1";
         beds.candidates.at(0)->addType = 5;
         GameConvert::getInstance().saveGameData();
     },
     [](ChangeTest&) { ASSERT_TRUE(General::floorInfoMap.at(5)->bedInfo->hireCandidate(0)); }, residents},
};

// The copies of the home a start reads the same way (the save, the user
// defaults, the newest backup) are one case: each is started once.
std::string startKey(const std::filesystem::path& folder) {
    std::string key;
    auto add = [&](const std::filesystem::path& file) {
        key += platform::Crypto::md5Hex(readFile(file)) + ";";
    };
    add(folder / "Documents" / JsonData::kSaveFile);
    add(folder / platform::UserDefaults::kFileName);
    std::vector<std::filesystem::path> backups;
    std::error_code none;
    for (const auto& entry :
         std::filesystem::directory_iterator(folder / "Documents" / JsonData::kBackupFolder, none))
        backups.push_back(entry.path());
    std::sort(backups.begin(), backups.end());
    if (!backups.empty()) add(backups.back());
    return key;
}

TEST_P(SavedBeforeToldTest, TheServerHearsOfAChangeOnlyOnceASaveHoldsAllOfIt) {
    const Telling& telling = GetParam();
    std::vector<double> before;
    startForChange(telling, before);
    auto heard = [&] { return !requestsFor(telling.told).empty(); };

    KillSnapshots kills(homeDir(), [&] { return heard() ? "heard" : ""; });
    telling.change(*this);
    ASSERT_TRUE(waitUntil(heard)) << "the server never heard of it";
    ASSERT_TRUE(settle());
    const std::vector<double> after = telling.state();
    ASSERT_NE(after, before) << "nothing changed";
    kills.stop();
    // The server, which heard of it, gives it no more.
    for (const auto& [action, answer] : answers)
        server.setData(action, Value::Dictionary{});

    std::map<std::string, std::pair<const KillSnapshots::Shot*, bool>> starts;
    for (const KillSnapshots::Shot& shot : kills.shots()) {
        auto& [first, anyHeard] = starts[startKey(shot.folder)];
        if (first == nullptr) first = &shot;
        anyHeard = anyHeard || !shot.note.empty();
    }
    for (const auto& [key, start] : starts) {
        const auto& [shot, told] = start;
        SCOPED_TRACE((shot->file.empty()
                          ? "killed at the end"
                          : "killed before " + shot->file.filename().string() + " was put in place") +
                     (told ? ", the server told" : ", the server not told"));
        const double now = host->clock().now();
        endGame();
        kills.restore(*shot);
        server.clearRequests();
        startAgain(now + 1);
        ASSERT_TRUE(settle());
        const std::vector<double> found = telling.state();
        if (told) {
            EXPECT_EQ(found, after) << "the server heard of what the save does not hold";
        } else {
            EXPECT_TRUE(found == before || found == after) << "a part of the change";
            // What the save holds, the server hears of at this start, though
            // it lists nothing again (an order it has not heard of, it would
            // answer again at the receipt's check: its own way).
            if (found == after && telling.told != std::string("1030")) {
                EXPECT_TRUE(heard()) << "the save holds the change, and the server never hears of it";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tellings, SavedBeforeToldTest, ::testing::ValuesIn(kTellings),
                         [](const ::testing::TestParamInfo<Telling>& info) {
                             return caseName(info.param.what);
                         });

// What becomes of a telling's first way to the server.
enum class Mishap {
    AnswerLost,        // the server reads it, and the connection drops before its answer
    Refused,           // the server reads it and refuses it
    KilledAfterAnswer, // answered; the game killed before its next save
    EndedOnItsWay,     // the game ends while its answer is on its way
};

struct Way {
    const Telling* telling;
    Mishap mishap;
};

void PrintTo(const Way& way, std::ostream* out) {
    *out << way.telling->what << ", mishap " << static_cast<int>(way.mishap);
}

std::vector<Way> everyWay() {
    std::vector<Way> ways;
    for (const Telling& telling : kTellings)
        for (Mishap mishap :
             {Mishap::AnswerLost, Mishap::Refused, Mishap::KilledAfterAnswer, Mishap::EndedOnItsWay})
            ways.push_back({&telling, mishap});
    return ways;
}

std::string wayName(const Way& way) {
    static const char* const kMishaps[] = {"AnswerLost", "Refused", "KilledAfterAnswer", "EndedOnItsWay"};
    return caseName(way.telling->what) + "_" + kMishaps[static_cast<int>(way.mishap)];
}

class ToldAgainTest : public ChangeTest, public ::testing::WithParamInterface<Way> {};

// Whatever becomes of the telling's first way, against a server that lists
// nothing again once it has read the telling: the change is the player's
// once, and after two starts the save holds nothing that waits for the
// server (no reward id, order or telling keeps a place there for good);
// what only a kept telling brings the server (a famous resident bought, a
// friend who moved in, the player's look), and what no save held as told
// (a reward or an order whose move the kill undid), is told again.
TEST_P(ToldAgainTest, WhatWaitsForTheServerReachesItWithoutTheServerListingItAgain) {
    const Telling& telling = *GetParam().telling;
    const Mishap mishap = GetParam().mishap;
    const std::string told = telling.told;
    std::vector<double> before;
    startForChange(telling, before);
    if (mishap == Mishap::AnswerLost)
        server.failEveryRequestFor(told, testserver::GameFault::of(testserver::GameFault::Kind::Drop));
    if (mishap == Mishap::Refused)
        server.failEveryRequestFor(told, testserver::GameFault::statusFalse("稍后再试"));
    if (mishap == Mishap::EndedOnItsWay) server.holdAnswers(told);

    telling.change(*this);
    ASSERT_TRUE(waitUntil([&] { return !requestsFor(told).empty(); })) << "the server never heard of it";
    if (mishap == Mishap::EndedOnItsWay) {
        ASSERT_TRUE(waitUntil([&] { return server.heldCount() > 0; }));
    } else {
        ASSERT_TRUE(settle());
    }
    const std::vector<double> after = telling.state();
    // The server, which read it, lists nothing again and answers as it should.
    for (const auto& [action, answer] : answers)
        server.setData(action, Value::Dictionary{});
    server.failEveryRequestFor(told, std::nullopt);
    server.clearRequests();

    const double now = host->clock().now();
    if (mishap == Mishap::KilledAfterAnswer) {
        keepHomeAtExit();
        restartAfterExit();
    } else if (mishap == Mishap::EndedOnItsWay) {
        endGame();
        server.releaseAnswers();
        startAgain(now + 1);
    } else {
        restart();
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(telling.state(), after);
    const bool kept = told == "1042" || told == "1006" || told == "1002";
    if (mishap == Mishap::KilledAfterAnswer || (kept && mishap != Mishap::Refused)) {
        EXPECT_FALSE(requestsFor(told).empty()) << "not told again";
    }

    restart();
    ASSERT_TRUE(settle());
    EXPECT_EQ(telling.state(), after);
    std::optional<Value> save = Value::fromJson(readFile(homeDir() / "Documents" / JsonData::kSaveFile));
    ASSERT_TRUE(save.has_value());
    for (const char* key : {ServerGrants::kRewardsKey, ServerGrants::kOrdersKey, ServerTellings::kSaveKey})
        EXPECT_FALSE(save->contains(key)) << "the save keeps \"" << key << "\": " << (*save)[key].toJson();
}

INSTANTIATE_TEST_SUITE_P(Ways, ToldAgainTest, ::testing::ValuesIn(everyWay()),
                         [](const ::testing::TestParamInfo<Way>& info) { return wayName(info.param); });

} // namespace
} // namespace apptest
