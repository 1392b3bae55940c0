// What the game server is told of after a change of the player's (a grant,
// an order, a purchase, a resident moving in) is in the save on disk before
// the server hears of it: the game killed before any file it puts in place
// from the change to the telling, and started again, has the whole change
// once the server has heard of it, and the whole change or none before.
#include "AppTestSupport.h"

#include "money/IAPManager.h"

#include "model/FamousListBox.h"

#include "platform/Crypto.h"
#include "platform/KillSnapshots.h"
#include "platform/Value.h"

#include <cmath>
#include <map>

namespace apptest {
namespace {

using platform::Value;
class SavedBeforeToldTest;

// One change and what the server is told of it.
struct Telling {
    const char* what;
    const char* told; // the action the server hears
    // After the start, before the change (the game as the player left it).
    std::function<void(SavedBeforeToldTest&)> prepare;
    // The change, as the player or the server makes it.
    std::function<void(SavedBeforeToldTest&)> change;
    // What the change touches.
    std::function<std::vector<double>()> state;
};

void PrintTo(const Telling& telling, std::ostream* out) {
    *out << telling.what;
}

class SavedBeforeToldTest : public AppTest, public ::testing::WithParamInterface<Telling> {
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
    // What the server answers once the change starts (by action).
    std::map<std::string, Value> answers;
};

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

std::vector<double> residents() {
    std::vector<double> state = {static_cast<double>(General::userInfo[0].gems)};
    for (const auto& [id, resident] : General::CitizenInfoMap)
        state.push_back(id * 100 + (resident ? resident->homeId : -1));
    return state;
}

const Telling kTellings[] = {
    {"a server reward of gems", "1054", [](SavedBeforeToldTest& t) { t.answers["1053"] = reward("3", 5); },
     [](SavedBeforeToldTest& t) { t.takeReward(); }, money},
    {"a server reward of coins", "1054", [](SavedBeforeToldTest& t) { t.answers["1053"] = reward("4", 500); },
     [](SavedBeforeToldTest& t) { t.takeReward(); }, money},
    {"a server reward of goods", "1054",
     [](SavedBeforeToldTest& t) { t.answers["1053"] = reward("5", 5000); },
     [](SavedBeforeToldTest& t) { t.takeReward(); }, money},
    {"an App Store order of gems", "1030",
     [](SavedBeforeToldTest& t) {
         t.order(IAPManager::Cash, "1029", Value::Dictionary{{"add_gems", 300}});
     },
     [](SavedBeforeToldTest& t) { t.checkOrders(); }, moneyAndPurchases},
    {"an App Store order of coins", "1030",
     [](SavedBeforeToldTest& t) {
         t.order(IAPManager::Coin, "1041", Value::Dictionary{{"add_coins", 1}});
     },
     [](SavedBeforeToldTest& t) { t.checkOrders(); }, moneyAndPurchases},
    {"an App Store order of invitations", "1030",
     [](SavedBeforeToldTest& t) {
         t.order(IAPManager::Flower, "1004", Value::Dictionary{{"add_fans", 5}, {"fans", 5}});
     },
     [](SavedBeforeToldTest& t) { t.checkOrders(); }, moneyAndPurchases},
    {"a famous resident bought", "1042", [](SavedBeforeToldTest&) {},
     [](SavedBeforeToldTest& t) {
         // The empty bed of the house of floor 5; its price from the catalogue.
         FamousListBox& box = *FamousListBox::getInstance();
         box.showBox(5, 1, 0);
         int id = 70001, gems = 10;
         box.onEventHandle(1, &id, &gems);
         t.tapAlertButton(AlertView::kApplyTag);
     },
     residents},
    {"a look bought with gems", "1002", [](SavedBeforeToldTest&) {},
     [](SavedBeforeToldTest& t) { t.lookButton(66, 5, 1, 20001); }, look},
    {"a look bought with coins", "1002", [](SavedBeforeToldTest&) {},
     [](SavedBeforeToldTest& t) { t.lookButton(66, 500, 2, 20003); }, look},
    {"an owned look put on", "1002",
     [](SavedBeforeToldTest&) {
         General::userInfo[0].purcharseCitizenList = {20005};
         GameConvert::getInstance().saveGameData();
     },
     [](SavedBeforeToldTest& t) { t.lookButton(67, 20005); }, look},
    {"a friend from Sina Weibo moved in", "1006",
     [](SavedBeforeToldTest&) {
         // The applicant of floor 5 is a friend the server proposed.
         BedInfo& beds = *General::floorInfoMap.at(5)->bedInfo;
         beds.employType = 5;
         beds.candidates.at(0)->friendId = "W1";
         beds.candidates.at(0)->addType = 5;
         GameConvert::getInstance().saveGameData();
     },
     [](SavedBeforeToldTest&) { ASSERT_TRUE(General::floorInfoMap.at(5)->bedInfo->hireCandidate(0)); },
     residents},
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
    writeTowerSave({}, false, false, true);
    start();
    ASSERT_TRUE(settle());
    host->advance(1);
    telling.prepare(*this);
    ASSERT_TRUE(settle());
    const std::vector<double> before = telling.state();
    for (const auto& [action, answer] : answers)
        server.setData(action, answer);
    server.clearRequests();
    auto heard = [&] { return !requestsFor(telling.told).empty(); };
    if (telling.told == std::string("1054")) {
        // The reward is listed at the start: its message is up.
        restart();
        ASSERT_TRUE(settle());
        host->advance(1);
        server.clearRequests();
    }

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
        startAgain(now + 1);
        ASSERT_TRUE(settle());
        const std::vector<double> found = telling.state();
        if (told)
            EXPECT_EQ(found, after) << "the server heard of what the save does not hold";
        else
            EXPECT_TRUE(found == before || found == after) << "a part of the change";
    }
}

INSTANTIATE_TEST_SUITE_P(Tellings, SavedBeforeToldTest, ::testing::ValuesIn(kTellings),
                         [](const ::testing::TestParamInfo<Telling>& info) {
                             return caseName(info.param.what);
                         });

} // namespace
} // namespace apptest
