#include "AppTestSupport.h"

#include "panels/DataRecoverView.h"
#include "panels/HouseView.h"
#include "panels/RecruitmentResultView.h"
#include "panels/RecruitmentView.h"
#include "panels/ShopView.h"
#include "panels/StorageView.h"

#include "shell/FloorView.h"
#include "shell/PopView.h"
#include "shell/QYGlobal.h"

#include "social/DrawFloorView.h"
#include "social/FloorRankView.h"

#include "controller/MoneyCipher.h"

#include "model/OrderInfo.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace apptest;
using platform::Value;

namespace {

Value& member(Value& object, const std::string& key) {
    if (object.find(key) == nullptr) object.set(key, Value());
    return *object.find(key);
}

Value& element(Value& list, std::size_t i) {
    return (*list.mutableArray())[i];
}

// The kinds of number a save holds past what the game writes: each time,
// length of time, count and amount the game computes with set to `number`,
// a sale's income (the one double) to `income`.
struct Numbers {
    const char* what;
    Value number;
    Value income;
};

} // namespace

// Saves whose numbers lie past what the game ever writes, as a save from
// elsewhere may hold them (the server's copy a player takes over, a
// friend's tower): every time, length of time, count and amount the game
// computes with at the int's most, past it, below 0 and far below (but
// coins and gems, which below 0 fail the save's check), beside a real save.
// The tower of writeTowerSave (a shop selling, a build, a house with
// applicants) with a seventh floor, a shop sold out.
//
// Each save is read as the player's own, and as the server's copy, visited
// first as a friend's tower, then taken over; then played: the sold-out
// shop's income collected, the sale run to its end and the shop restocked,
// an advertisement paid for, the applicants taken, the build and the
// warehouse's next level offered, ten minutes of the tower (drops, the
// elevator, tasks), the game left and started again. The game takes each
// save and plays it within the int range (the test build stops at an int
// overflow or at a double cast to an int it does not fit); the income
// collected is the sale's, as far as the int goes, and never coins taken;
// what the game writes back holds no number past the range it writes in.
class SaveNumbersTest : public AppTest {
  protected:
    static constexpr int kSoldOut = 7; // the floor of the sold-out shop

    // The edit of writeTowerSave's save that sets every number to the case's.
    static std::function<void(Value&)> edit(const Numbers& n) {
        return [n](Value& save) {
            Value& floors = member(save, "f");
            Value soldOut = element(floors, 3);
            soldOut.set("fi", kSoldOut);
            soldOut.set("fn", kSoldOut);
            Value order = soldOut["oi"];
            order.set("pb", Value::Array{0, 0, 0});
            order.set("s", 3);
            order.set("te", n.income);
            soldOut.set("oi", order);
            floors.append(soldOut);
            if (n.number.isNull()) return; // the save's own numbers
            Value& u = member(save, "u");
            for (const char* money : {"c", "b", "g"}) {
                // Coins or gems below 0 fail the save's check: they stay the save's.
                if (n.number.doubleValue() < 0 && money[0] != 'g') continue;
                auto [stored, check] = JsonConvert::moneyPair(n.number.doubleValue());
                member(u, money) = Value(stored);
                member(u, std::string("v") + money) = Value(check);
            }
            for (const char* count : {"lt", "gt", "rc", "smc", "euc", "evc", "bsc", "sd"})
                member(u, count) = n.number;
            member(u, "md") =
                Value(std::to_string(static_cast<long long>(n.number.doubleValue()))); // the last mark
            u.set("t", Value::Dictionary{{"1001", Value::Dictionary{{"cn", n.number}, {"s", 0}, {"is", 1}}}});
            u.set("rdm", Value::Dictionary{
                             {"10001", Value::Dictionary{{"v", n.number}, {"t", 1}, {"fn", 3}}},
                             {"10003", Value::Dictionary{{"v", n.number}, {"t", 2}, {"fn", 3}}},
                         });
            for (std::size_t floor : {3u, kSoldOut - 1u}) {
                Value& sale = member(element(floors, floor), "oi");
                member(sale, "sot") = n.number;
                member(sale, "sott") = n.number;
                member(sale, "te") = n.income;
            }
            member(element(floors, 4), "et") = n.number;
            member(member(element(floors, 5), "bi"), "et") = n.number;
            for (std::size_t i = 0; i < save["b"].count(); ++i)
                member(element(member(save, "b"), i), "rt") =
                    Value::Dictionary{{"1", n.number}, {"2", n.number}, {"3", n.number}};
        };
    }

    // A number of the save as the game takes it: within 0 and the int's most.
    static double taken(const Value& number) {
        return std::clamp(number.doubleValue(), 0.0, static_cast<double>(INT_MAX));
    }

    // A tap on the view when the player sees it there.
    void tapShown(const ui::View* view) {
        if (view == nullptr) return;
        ui::Rect frame = windowFrame(*view);
        if (!ui::Rect(0, 0, 320, height()).contains(frame.center())) return;
        tapView(view);
    }
    // Brings the floor into sight and taps it, as the player would.
    void tapFloor(int floor) {
        ASSERT_NE(scene()->floorView(floor), nullptr);
        scene()->scrollToFloorNum(floor, false);
        host->advance(0.5);
        tapAt(scene()->floorView(floor)->convertPoint({200, 60}, nullptr), 0);
        ASSERT_TRUE(settle());
        host->advance(1);
    }
    void closePanels() {
        for (int i = 0; i < 5 && topPanel() && topPanel()->closeButton(); ++i)
            tapView(topPanel()->closeButton().get());
    }
    // The game from the save, as a player would play it.
    void play(const Numbers& n) {
        ASSERT_EQ(scene()->floorCount(), kSoldOut) << "the save was not taken";
        dismissAlerts();
        closePanels();
        const double coins = General::userInfo[0].coins;
        tapFloor(kSoldOut);
        EXPECT_EQ(General::userInfo[0].coins, std::min(coins + taken(n.income), 2.1e9))
            << "the income collected";
        dismissAlerts();
        closePanels();

        host->advance(30);
        dismissAlerts();
        for (int tap = 0; tap < 2; ++tap) { // collected if sold out, then restocked (or a fast sale offered)
            tapFloor(4);
            if (auto* shop = dynamic_cast<ShopView*>(topPanel())) tapShown(shop->stockButton().get());
            dismissAlerts();
            closePanels();
        }
        tapFloor(6);
        dismissAlerts();
        if (auto* applicants = dynamic_cast<RecruitmentResultView*>(topPanel()))
            tapShown(applicants->replyButton().get());
        dismissAlerts();
        closePanels();
        tapFloor(3);
        if (auto* house = dynamic_cast<HouseView*>(topPanel())) {
            tapShown(house->tableView()->cellForRowAtIndexPath({0, 2}).get());
            if (auto* recruitment = dynamic_cast<RecruitmentView*>(topPanel());
                recruitment && !recruitment->rows().empty())
                tapShown(recruitment->rows().front().get());
        }
        dismissAlerts();
        closePanels();
        for (int floor : {5, 2}) {
            tapFloor(floor);
            if (auto* storage = dynamic_cast<StorageView*>(topPanel()))
                tapShown(storage->upgradeButton().get());
            dismissAlerts();
            closePanels();
        }
        for (int s = 0; s < 600; s += 30) {
            host->advance(30);
            dismissAlerts();
            closePanels();
        }
        ui::Application::getInstance().enterBackground();
        ASSERT_TRUE(settle());
        expectWrittenWithinRange();
        restart(60);
        ASSERT_TRUE(settle());
        host->advance(1);
        EXPECT_EQ(scene()->floorCount(), kSoldOut) << "the save written was not taken";
        dismissAlerts();
        host->advance(30);
    }

    // Every number the game wrote of those the save held past its range is
    // within 0 and the int's most.
    void expectWrittenWithinRange() {
        std::optional<Value> save = Value::fromJson(readFile(home.documents() / JsonData::kSaveFile));
        ASSERT_TRUE(save && JsonData::isSaveData(*save));
        std::vector<std::pair<std::string, Value>> numbers;
        const Value& u = (*save)["u"];
        for (const char* money : {"c", "b", "g"})
            numbers.push_back(
                {money, Value(Utils::stringToInt(Utils::decryptValue(u[money].stringValue())))});
        for (const char* count : {"lt", "gt", "rc", "smc", "euc", "evc", "bsc", "sd"})
            numbers.push_back({count, u[count]});
        for (const auto& [id, task] : u["t"].dictionary())
            numbers.push_back({"t." + id, task["cn"]});
        for (const auto& [id, drop] : u["rdm"].dictionary())
            numbers.push_back({"rdm." + id, drop["v"]});
        for (const Value& floor : (*save)["f"].array()) {
            const std::string at = "f" + floor["fn"].stringValue() + ".";
            numbers.push_back({at + "et", floor["et"]});
            numbers.push_back({at + "bi.et", floor["bi"]["et"]});
            for (const char* key : {"sot", "sott", "te"})
                numbers.push_back({at + key, floor["oi"][key]});
        }
        for (const Value& resident : (*save)["b"].array())
            for (const auto& [kind, time] : resident["rt"].dictionary())
                numbers.push_back({"b" + resident["bi"].stringValue() + ".rt." + kind, time});
        for (const auto& [name, number] : numbers) {
            EXPECT_GE(number.doubleValue(), 0) << name;
            EXPECT_LE(number.doubleValue(), INT_MAX) << name;
        }
    }

    // The friends' ranking with one friend, whose tower is the save: the
    // visit starts, the tower is drawn and ticks a while, the player goes home.
    void visit(const std::string& text) {
        Value friendRow =
            Value::Dictionary{{"u_id", "501"}, {"name", "阿明"}, {"floor_count", "7"}, {"type", "1"}};
        server.setData("1025", Value::Dictionary{{"list", Value::Array{friendRow}}});
        server.setData("1024", Value::Dictionary{{"game_data", text}, {"name", "阿明"}});
        dismissAlerts();
        closePanels();
        tapMenu("friends");
        auto* ranking = panel<FloorRankView>(FloorRankView::kTag);
        ASSERT_NE(ranking, nullptr);
        host->render();
        const DrawFloorView& skyline = *findView<DrawFloorView>(*ranking);
        tapAt(skyline.convertPoint({DrawFloorView::kFirstColumn + 30, QYGlobal::gap() + 430}, nullptr), 0);
        ASSERT_TRUE(settle());
        host->advance(5);
        ASSERT_NE(VisitOtherHouseManager::getInstance().otherScence(), nullptr) << "the visit did not start";
        VisitOtherHouseManager::getInstance().backHome();
        if (FloorRankView* rank = panel<FloorRankView>(FloorRankView::kTag)) rank->dismiss();
        host->advance(2);
    }

    // A new game on an empty home (the settings stay), prepared, not launched.
    void freshGame() {
        endGame();
        for (const auto& entry : std::filesystem::directory_iterator(home.path()))
            if (entry.path() != settingsFile()) std::filesystem::remove_all(entry.path());
        std::filesystem::create_directories(home.documents());
        exits.clear();
        homeAtExit_.reset();
        host = std::make_unique<ui::HeadlessHost>(
            ui::HeadlessHost::Options{{320, height()}, static_cast<double>(scale()), startTime(), 8 * 3600});
        makeGame(host->runLoop());
    }
    // The save as the game holds it for the case (the tower of writeTowerSave, edited).
    std::string saveText(const Numbers& n) {
        writeTowerSave(edit(n), true, true, true);
        return readFile(home.documents() / JsonData::kSaveFile);
    }
};

const Numbers kNumbers[] = {
    {"a real save", Value(), Value(75)},         {"the int's most", Value(INT_MAX), Value(INT_MAX)},
    {"past the int", Value(3e9), Value(1e308)},  {"below 0", Value(-1), Value(-1)},
    {"far below 0", Value(-3e9), Value(-1e308)},
};

TEST_F(SaveNumbersTest, ThePlayersOwnSaveIsPlayedWithinTheRangeOfEachNumber) {
    for (const Numbers& n : kNumbers) {
        SCOPED_TRACE(n.what);
        freshGame();
        writeTowerSave(edit(n), true, true, true);
        start();
        ASSERT_TRUE(settle());
        host->advance(1);
        ASSERT_NO_FATAL_FAILURE(play(n));
    }
}

TEST_F(SaveNumbersTest, TheServersCopyIsVisitedTakenOverAndPlayedWithinTheRangeOfEachNumber) {
    for (const Numbers& n : kNumbers) {
        SCOPED_TRACE(n.what);
        freshGame();
        const std::string copy = saveText(n);
        server.setData("1012", Value::Dictionary{}); // no copy offered at the login
        writeTowerSave();
        start();
        ASSERT_TRUE(settle());
        host->advance(1);
        ASSERT_NO_FATAL_FAILURE(visit(copy));
        server.setData("1012", Value::Dictionary{{"game_data", copy}});
        tapSettingsRow(40);
        auto* backup = panel<DataRecoverView>(2035);
        ASSERT_NE(backup, nullptr);
        tapView(findButton(*backup, DataRecoverView::kRestore));
        ASSERT_NE(topAlert(), nullptr) << "the copy is not offered";
        tapAlertButton(AlertView::kApplyTag);
        ASSERT_EQ(exits, std::vector<int>{0});
        restartAfterExit();
        ASSERT_TRUE(settle());
        host->advance(1);
        ASSERT_NO_FATAL_FAILURE(play(n));
    }
}
