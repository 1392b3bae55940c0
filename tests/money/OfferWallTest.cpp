/*
 * Drives the offer-wall managers returned by MoneyManager::wall against OfferWallLedger, an
 * in-process ledger that records each network's requests and can be scripted to hold, release,
 * fail or refuse answers. Each test seeds points with earn, calls loadPoints or purcharse with a
 * completion built by keep, runs the loop with settle, then checks the completion, the player's
 * gems, the points the manager still shows and the requests the ledger saw. The ledger and
 * AdBaseManager state are reset in SetUp, in TearDown and again inside the table-driven loops, so
 * no case sees another's points or queued completions.
 */
#include "controller/ControllerTestSupport.h"

#include "money/AdBaseManager.h"
#include "money/DomobManager.h"
#include "money/LiMeiManager.h"
#include "money/MoneyManager.h"
#include "money/TapjoyClass.h"
#include "money/YoumiManager.h"

#include "controller/ButtonInfo.h"
#include "controller/GameConvert.h"
#include "services/OfferWallLedger.h"
#include "services/TapjoyConnect.h"

#include <climits>
#include <optional>

namespace {

// The controller over the real offer-wall managers and their in-process networks.
class OfferWallTest : public ControllerTest {
  protected:
    // The ledger and the managers' shared state are cleared before the controller is configured,
    // so a wall manager left from an earlier test carries no pending requests into this one.
    void SetUp() override {
        ControllerTest::SetUp();
        OfferWallLedger::instance().reset();
        AdBaseManager::resetForTests();
        ControllerSetup setup = ControllerSetup::current();
        // The controller's money calls go to this test's MoneyManager, whose cost(wall) the tests
        // read back.
        setup.money = &walls;
        setup.device.keychainUuid = "device-uuid";
        ControllerSetup::install(std::move(setup));
        // Every test starts from 100 gems, so a credit shows as 100 plus the points.
        General::userInfo[0].gems = 100;
    }
    // Resets in the reverse order of SetUp, before the base class tears the controller down.
    void TearDown() override {
        AdBaseManager::resetForTests();
        OfferWallLedger::instance().reset();
        ControllerTest::TearDown();
    }
    OfferWallLedger& ledger() { return OfferWallLedger::instance(); }
    // The account key the limei network is checked under: GameConvert's MD5 of the MAC rather than
    // a plain name.
    std::string deviceKey() { return GameConvert::getInstance().md5MAC(); }
    // Points earned on a network's wall by this device.
    void earn(const std::string& network, long long total, long long consumed = 0) {
        // limei keeps its accounts under deviceKey() and every other network under the fixed name
        // "device"; the request checks below use the same rule.
        std::string account = network == "limei" ? deviceKey() : std::string("device");
        // Overwrites the account's (total, consumed) pair; the spendable points are total minus
        // consumed, e.g. domob with 40 and 15 credits 25.
        ledger().account(network, account) = {total, consumed};
    }
    // A completion that keeps what it gets.
    struct Result {
        bool called = false;
        std::optional<std::string> error;
        unsigned points = 0;
    };
    // The lambda holds result by reference, so the Result must outlive the manager's call; the
    // EXPECT fails the test if a manager calls the same completion twice.
    AdBaseManager::Completion keep(Result& result) {
        return [&result](std::optional<std::string> error, unsigned points) {
            EXPECT_FALSE(result.called) << "a completion is called once";
            result = {true, std::move(error), points};
        };
    }
    // Runs the loop's ready work without moving its clock forward, which is when the in-process
    // networks' answers arrive.
    void settle() { loop.advance(0); }

    MoneyManager walls;
};

TEST_F(OfferWallTest, SpendsCreditOnePointAsOneGems) {
    // Each row gives a wall index and network, the ledger's total and consumed, the requests
    // expected in order as kind:amount, and the points credited: limei queries then reduces, domob
    // checks then consumes, youmi only spends, and limei with consumed above total (10, 40) sends
    // no reduce and credits 0.
    struct Case {
        const char* name;
        int wall;
        const char* network;
        long long total, consumed;
        std::vector<std::string> requests; // kind:amount
        unsigned credited;
    } cases[] = {
        {"LiMei with points", 0, "limei", 25, 0, {"query:0", "reduce:25"}, 25},
        {"LiMei without", 0, "limei", 0, 0, {"query:0"}, 0},
        {"LiMei with a broken count", 0, "limei", 10, 40, {"query:0"}, 0},
        {"Domob with points", 1, "domob", 40, 15, {"check:0", "consume:25"}, 25},
        {"YouMi with points", 2, "youmi", 30, 0, {"spend:30"}, 30},
        {"YouMi without", 2, "youmi", 0, 0, {"spend:0"}, 0},
    };
    // The managers are shared singletons, so each row clears the ledger, their state and the gems
    // before seeding its own points.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ledger().reset();
        AdBaseManager::resetForTests();
        General::userInfo[0].gems = 100;
        earn(c.network, c.total, c.consumed);
        Result result;
        AdBaseManager* manager = MoneyManager::wall(c.wall);
        manager->purcharse(keep(result));
        settle();
        ASSERT_TRUE(result.called);
        EXPECT_FALSE(result.error);
        EXPECT_EQ(result.points, c.credited);
        // After a spend the manager shows no points left on that wall, whichever network it was.
        EXPECT_EQ(manager->cost(), 0u);
        EXPECT_EQ(General::userInfo[0].gems, 100 + static_cast<int>(c.credited));
        std::vector<std::string> sent;
        for (const auto& request : ledger().requests(c.network)) {
            sent.push_back(request.kind + ":" + std::to_string(request.amount));
            EXPECT_EQ(request.account, c.network == std::string("limei") ? deviceKey() : "device");
        }
        EXPECT_EQ(sent, c.requests);
    }
    // By now the limei wall view has been given the device key as its account name.
    EXPECT_EQ(LiMeiManager::shared().wallView().userAttributes().at("accountname"), deviceKey());
    // Index 3 names no wall: wall returns null and cost reports 0.
    EXPECT_EQ(MoneyManager::wall(3), nullptr);
    EXPECT_EQ(walls.cost(3), 0);
}

TEST_F(OfferWallTest, AHugeCountStopsAtTheTopOfTheGems) {
    // Five billion points exceed an int, so the credit is clamped: both the reported points and
    // the gems stop at INT_MAX, and no points stay pending.
    earn("domob", 5'000'000'000LL);
    Result spend;
    DomobManager::shared().purcharse(keep(spend));
    settle();
    EXPECT_EQ(spend.points, static_cast<unsigned>(INT_MAX));
    EXPECT_EQ(General::userInfo[0].gems, INT_MAX);
    EXPECT_EQ(walls.cost(1), 0);
}

TEST_F(OfferWallTest, QueryIsServedBeforeAPendingSpend) {
    for (const char* network : {"limei", "domob"}) {
        SCOPED_TRACE(network);
        ledger().reset();
        AdBaseManager::resetForTests();
        General::userInfo[0].gems = 100;
        earn(network, 25);
        // limei is wall 0 and domob wall 1 here, the same indices as the table above.
        AdBaseManager* manager = MoneyManager::wall(std::string(network) == "limei" ? 0 : 1);
        // Holding the network queues both requests; releasing lets the first answer serve the
        // query and the next serve the spend, so the gems rise by 25 once.
        ledger().script(network).hold = true;
        Result query, spend;
        manager->loadPoints(keep(query));
        manager->purcharse(keep(spend));
        ledger().release(network);
        settle();
        EXPECT_TRUE(query.called);
        EXPECT_EQ(query.points, 25u);
        // The second answer served the spend.
        EXPECT_TRUE(spend.called);
        EXPECT_EQ(spend.points, 25u);
        EXPECT_EQ(General::userInfo[0].gems, 125);
    }

    // Only the first answer has come: the spend still waits.
    ledger().reset();
    AdBaseManager::resetForTests();
    earn("limei", 25);
    Result query, spend;
    LiMeiManager::shared().loadPoints(keep(query));
    // The query was sent before the hold, so only the spend's request is held and its completion
    // must stay uncalled.
    ledger().script("limei").hold = true;
    LiMeiManager::shared().purcharse(keep(spend));
    settle();
    EXPECT_TRUE(query.called);
    EXPECT_FALSE(spend.called);
}

TEST_F(OfferWallTest, DomobFailures) {
    earn("domob", 40, 15);
    Result spend;
    // A consume answered with status 2 fails the spend: an error, no gems, and the 25 points still
    // show in cost().
    ledger().script("domob").consumeStatus = 2;
    DomobManager::shared().purcharse(keep(spend));
    settle();
    EXPECT_TRUE(spend.error);
    EXPECT_EQ(General::userInfo[0].gems, 100);
    EXPECT_EQ(DomobManager::shared().cost(), 25u); // the points still wait

    // A failed check with a query pending fails the query; the spend waits.
    ledger().script("domob") = {};
    // With every check failing and both calls held, the query gets an error and so does the spend,
    // from the second failed check.
    ledger().script("domob").fail = true;
    ledger().script("domob").hold = true;
    Result query, spend2;
    DomobManager::shared().loadPoints(keep(query));
    DomobManager::shared().purcharse(keep(spend2));
    ledger().release("domob");
    settle();
    EXPECT_TRUE(query.error);
    EXPECT_TRUE(spend2.called); // the second failed check reached it
    EXPECT_TRUE(spend2.error);

    // Only the query's check fails: the spend is served by the next answer.
    ledger().script("domob") = {};
    ledger().script("domob").fail = true;
    ledger().script("domob").hold = true;
    Result query3, spend3;
    DomobManager::shared().loadPoints(keep(query3));
    // Failure is switched off between the two calls, so only the query's check fails and the spend
    // is served by the next answer with 25 points.
    ledger().script("domob").fail = false;
    DomobManager::shared().purcharse(keep(spend3));
    ledger().release("domob");
    settle();
    EXPECT_TRUE(query3.error);
    EXPECT_FALSE(spend3.error);
    EXPECT_EQ(spend3.points, 25u);
    EXPECT_EQ(General::userInfo[0].gems, 125);
}

TEST_F(OfferWallTest, WallRowsOfTheTaskList) {
    // Builds the task-list button (index 75, type 2, value2 the wall index) and clears the view
    // and shell records first, so each assertion sees only that tap.
    auto tap = [this](int wall) {
        auto info = std::make_shared<ButtonInfo>();
        info->setButtonIndex(75);
        info->setType(2);
        info->setValue2(wall);
        view.clear();
        shell.calls.clear();
        GameConvert::getInstance().buttonEventDelegate(info);
        settle();
    };
    earn("limei", 25);
    // loadADPoints fills the walls' counts, so cost(0) shows 25 before any tap claims them.
    GameConvert::getInstance().loadADPoints();
    settle();
    EXPECT_EQ(walls.cost(0), 25);
    // With points on the wall, a tap claims them under one waiting overlay, credits the gems,
    // notifies and sends one 2028 record with key ints {1}.
    tap(0);
    EXPECT_EQ(shell.callsStarting("showWaitingOverlay").size(), 1u);
    EXPECT_EQ(shell.callsStarting("hideWaitingOverlay").size(), 1u);
    EXPECT_EQ(General::userInfo[0].gems, 125);
    EXPECT_EQ(view.named("showNotification"), std::vector<std::string>{"showNotification 领取力美免费楼币奖励25楼币"});
    ASSERT_EQ(port.count(2028, 3), 1); // the task list is refreshed
    EXPECT_EQ(port.of(2028)[0].keyInts, std::vector<int>{1});

    earn("domob", 10);
    GameConvert::getInstance().loadADPoints();
    settle();
    // The check fails after the counts were loaded, so the tap shows the failure notice and the
    // gems stay at 125.
    ledger().script("domob").fail = true;
    tap(1);
    EXPECT_EQ(view.named("showNotification"),
              std::vector<std::string>{"showNotification 领取多盟免费楼币奖励失败，网络连接可能有问题"});
    EXPECT_EQ(General::userInfo[0].gems, 125);

    // No points: the wall opens.
    ledger().script("domob") = {};
    // With zero points a tap opens the network's wall instead of claiming.
    earn("domob", 0);
    GameConvert::getInstance().loadADPoints();
    settle();
    tap(1);
    EXPECT_EQ(ledger().wallsShown("domob"), 1);
    tap(0);
    EXPECT_EQ(ledger().wallsShown("limei"), 1);
    // A wall that fails to open gives a notice and leaves the shown count at 1.
    ledger().script("domob").wallFails = true;
    tap(1);
    EXPECT_EQ(view.named("showNotification"), std::vector<std::string>{"showNotification 积分墙加载失败!"});
    EXPECT_EQ(ledger().wallsShown("domob"), 1);
    // An unknown wall index leaves the view with no calls at all.
    tap(3); // no such wall
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(OfferWallTest, TapjoyChecksTheCredentialsForm) {
    // App ids are accepted in the hyphenated 8-4-4-4-12 form and refused with a hyphen moved to
    // the end; a 20-character secret passes and a 5-character one does not.
    EXPECT_TRUE(TapjoyConnect::isValidAppId("3f6c1a2e-7b4d-4e9a-8c1f-2d7e9b5a0c34"));
    EXPECT_FALSE(TapjoyConnect::isValidAppId("3f6c1a2e7b4d-4e9a-8c1f-2d7e9b5a0c34-"));
    EXPECT_TRUE(TapjoyConnect::isValidSecretKey("TWRtapjoySecret20chr"));
    EXPECT_FALSE(TapjoyConnect::isValidSecretKey("short"));
    TapjoyClass::connect(); // the built-in placeholders have the right form; nothing to see
    settle();
}

} // namespace
