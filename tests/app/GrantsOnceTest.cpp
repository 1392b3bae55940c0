// What the game server grants by id (a server reward, an App Store order)
// is given once for good: whatever order the answers of two connections
// come in, and whatever the server lists again at each start.
#include "AppTestSupport.h"

#include "money/IAPManager.h"

#include "controller/ServerGrants.h"

#include "platform/Value.h"

namespace apptest {
namespace {

using platform::Value;

// One grant by id: what the server answers with it and what it brings.
struct Grant {
    const char* what;
    const char* asks;  // the action whose answer grants
    const char* tells; // what the server hears once it is given
    int orderType;     // IAPManager::OrderType; 0: a server reward
    const char* answer;
    // What it brings: coins, gems, or the purchases counted, and how much.
    double (*measure)();
    double brings;
};

void PrintTo(const Grant& grant, std::ostream* out) {
    *out << grant.what;
}

double coins() {
    return General::userInfo[0].coins;
}
double gems() {
    return General::userInfo[0].gems;
}
double purchases() {
    return General::userInfo[0].rechargeCount;
}

const Grant kGrants[] = {
    {"a server reward of coins", "1053", "1054", 0,
     R"({"list": [{"id": "R1", "type": "4", "count": "2000", "message": "维护补偿：金币"}]})", coins, 2000},
    {"a server reward of gems", "1053", "1054", 0,
     R"({"list": [{"id": "R2", "type": "3", "count": "30", "message": "维护补偿：楼币"}]})", gems, 30},
    {"an App Store order of gems", "1029", "1030", IAPManager::Cash,
     R"({"order_id": "ORDER", "add_gems": 300})", gems, 300},
    {"an App Store order of invitations", "1004", "1030", IAPManager::Flower,
     R"({"order_id": "ORDER", "add_fans": 5, "fans": 5})", purchases, 1},
};

class GrantTest : public AppTest {
  protected:
    // The grant's message, taken as the player takes it, whenever it is up
    // (the next comes a moment after).
    void takeShownRewards() {
        for (int left = 5;
             left > 0 && topAlert() != nullptr && alertText().find("维护补偿") != std::string::npos; --left) {
            tapAlertButton(AlertView::kSingleTag);
            host->advance(1);
        }
    }
};

class GrantsOnceTest : public GrantTest, public ::testing::WithParamInterface<Grant> {
  protected:
    bool serverHeard(const std::string& code) const { return !requestsFor(code).empty(); }
    // The answer the server gives for its first request of that action, the one that grants.
    Value answerOf(const Grant& grant) const {
        std::string text = grant.answer;
        if (std::size_t at = text.find("ORDER"); at != std::string::npos) text.replace(at, 5, orderId);
        return Value::fromJson(text).value();
    }

    std::string orderId;
};

// The server reads what it grants for a request, and then hears that it
// was given (the reward's 1054, the order's 1030) before the answer to
// that request comes: the player goes away and back while the grant's
// first answer is on its way, so two requests ask, and their answers cross
// as on two connections. The server, slow to forget, answers the same
// again at each start after. What it brings comes once.
TEST_P(GrantsOnceTest, AGrantComesOnceWhateverOrderItsAnswersComeInAndWhateverTheServerListsAgain) {
    const Grant& grant = GetParam();
    writeTowerSave();
    if (grant.orderType != 0) {
        IAPManager::getInstance().saveOrder("RECEIPT", grant.orderType, 0);
        orderId = IAPManager::getInstance().allOrders()["RECEIPT"]["orderID"].stringValue();
        ASSERT_FALSE(orderId.empty());
    }
    server.setData(grant.asks, answerOf(grant));
    server.echoData("1054"); // the server takes note of each reward it hears of
    server.holdAnswers(grant.asks);
    // Every request that asks has reached the server, whose answer waits.
    auto allHeld = [&] {
        const std::size_t asked = requestsFor(grant.asks).size();
        return asked > 0 && server.heldCount() == asked;
    };
    start();
    ASSERT_TRUE(waitUntil(allHeld));
    const std::size_t atStart = requestsFor(grant.asks).size();
    ui::Application& app = ui::Application::getInstance();
    app.enterBackground();
    app.enterForeground();
    app.becomeActive();
    ASSERT_TRUE(waitUntil([&] { return requestsFor(grant.asks).size() > atStart && allHeld(); }));
    const std::size_t held = server.heldCount();
    const double before = grant.measure();

    // The first answer gives; the server hears of it; then the others come.
    server.releaseOneAnswer();
    ASSERT_TRUE(waitUntil([&] {
        return server.heldCount() == held - 1 &&
               (grant.orderType != 0 || alertText().find("维护补偿") != std::string::npos);
    }));
    host->advance(1);
    takeShownRewards();
    ASSERT_TRUE(waitUntil([&] { return serverHeard(grant.tells); }));
    if (grant.orderType == 0) {
        ASSERT_TRUE(waitUntil([&] {
            const std::string id = answerOf(grant)["list"].at(0)["id"].stringValue();
            return !NetManager::getInstance().isRewardIdExist(id);
        })) << "the 1054's answer came first";
    }
    server.releaseAnswers();
    ASSERT_TRUE(settle());
    host->advance(1);
    takeShownRewards();
    const double given = grant.measure() - before;
    EXPECT_EQ(given, grant.brings);

    for (int again = 1; again <= 2; ++again) {
        SCOPED_TRACE("start " + std::to_string(again) + " after the grant");
        restart();
        ASSERT_TRUE(settle());
        host->advance(1);
        takeShownRewards();
        EXPECT_EQ(grant.measure(), before + given);
        EXPECT_FALSE(onScreen("维护补偿"));
    }
    if (grant.orderType == 0) {
        EXPECT_GE(requestsFor("1054").size(), 2u) << "a reward listed again is acknowledged again";
    }
}

INSTANTIATE_TEST_SUITE_P(Grants, GrantsOnceTest, ::testing::ValuesIn(kGrants),
                         [](const ::testing::TestParamInfo<Grant>& info) {
                             return caseName(info.param.what);
                         });

// Rewards an earlier run gave and whose acknowledgements it lost, as many
// as the save keeps room for.
struct LeftBehind {
    const char* what;
    std::size_t ids;
    char fill;
};

void PrintTo(const LeftBehind& left, std::ostream* out) {
    *out << left.what;
}

const LeftBehind kLeftBehind[] = {{"100 ids of letters", 100, 'a'},
                                  {"22 ids of 256 control characters", 22, '\x01'}};

class RewardsLeftBehindTest : public GrantTest, public ::testing::WithParamInterface<LeftBehind> {};

// The ids of rewards given and never acknowledged fill the save's room
// (100 ids, or 22 of 256 control characters, six times as long in the
// save's text), and the server lists none of them again, only a new one:
// the login tells the server of those left behind, and the new reward comes.
TEST_P(RewardsLeftBehindTest, RewardsWhoseAcknowledgementsWereLostLeaveRoomForTheNext) {
    const LeftBehind& c = GetParam();
    std::vector<std::string> left;
    for (std::size_t i = 0; i < c.ids; ++i) {
        std::string id = std::to_string(i) + std::string(255, c.fill);
        id.resize(256);
        left.push_back(id);
    }
    writeTowerSave([&](Value& save) {
        Value ids = Value::Array{};
        for (const std::string& id : left)
            ids.append(id);
        save.set(ServerGrants::kRewardsKey, ids);
    });
    server.setData("1053", Value::fromJson(R"({"list": [{"id": "NEW", "type": "3", "count": "30",
                                                         "message": "维护补偿：楼币"}]})")
                               .value());
    server.echoData("1054");
    start();
    ASSERT_TRUE(settle());
    host->advance(1);
    ASSERT_TRUE(onScreen("维护补偿")) << "the new reward waits";
    takeShownRewards();
    ASSERT_TRUE(settle());
    EXPECT_EQ(gems(), 17 + 30);
    const std::vector<testserver::GameRequest> acknowledged = requestsFor("1054");
    for (const std::string& id : left) {
        EXPECT_TRUE(std::any_of(acknowledged.begin(), acknowledged.end(),
                                [&](const auto& request) { return request.data["1054"]["id"] == id; }))
            << "not told again: reward " << id.substr(0, 3);
    }
    restart();
    ASSERT_TRUE(settle());
    std::optional<Value> save = Value::fromJson(readFile(homeDir() / "Documents" / JsonData::kSaveFile));
    ASSERT_TRUE(save.has_value());
    EXPECT_FALSE(save->contains(ServerGrants::kRewardsKey)) << (*save)[ServerGrants::kRewardsKey].count();
    EXPECT_EQ(gems(), 17 + 30);
}

INSTANTIATE_TEST_SUITE_P(Saves, RewardsLeftBehindTest, ::testing::ValuesIn(kLeftBehind),
                         [](const ::testing::TestParamInfo<LeftBehind>& info) {
                             return caseName(info.param.what);
                         });

} // namespace
} // namespace apptest
