#include "NetTestSupport.h"

#include "platform/ClosingPort.h"
#include "platform/LogCapture.h"

#include "controller/ControllerModelPort.h"
#include "controller/GameConvert.h"
#include "controller/ModelGlue.h"

#include "model/General.h"

#include "platform/Crypto.h"
#include "platform/OpenDeviceId.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using platform::Value;
using testserver::GameFault;
using testserver::GameRequest;

Value parse(const std::string& json) {
    std::optional<Value> value = Value::fromJson(json);
    EXPECT_TRUE(value.has_value()) << json;
    return value.value_or(Value());
}

const Value kNoTips = parse(R"({"failedShowTips": false})");

// The requests the server received for that action text ("1012-1053").
std::vector<GameRequest> requestsFor(const testserver::GameServer& server, const std::string& actions) {
    std::vector<GameRequest> out;
    for (auto& request : const_cast<testserver::GameServer&>(server).requests()) {
        std::string text;
        for (const auto& a : request.actions)
            text += (text.empty() ? "" : "-") + a;
        if (text == actions) out.push_back(request);
    }
    return out;
}

// --- wire format -------------------------------------------------------------------------------

using NetManagerWireTest = NetTest;

TEST_F(NetManagerWireTest, BatchIsOneGetWhoseElementsReachTheirHandlersInOrder) {
    loginNow();
    server.setData("1019", parse(R"({"money": "12.5"})"));
    server.setData("1060", parse(R"({"list": [{"id": "n1"}]})"));
    net().sendRequest(NetManager::Batch{{ActionGetBalance, {}}, {ActionGetNotices, {}}});
    ASSERT_TRUE(settle());

    auto got = requestsFor(server, "1019-1060");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_EQ(got[0].data, parse(R"({"1019": {}, "1060": {}})"));
    EXPECT_EQ(got[0].token, "T1");
    EXPECT_EQ(got[0].phpsessid, "S1");
    EXPECT_EQ(got[0].version, GameConvert::getGameVersion());
    EXPECT_FALSE(GameConvert::getGameVersion().empty());
    EXPECT_EQ(netView.calls, (std::vector<std::string>{"setMoney 12.5", "startButtonAnimation 3"}));

    // With a block only the first element is handled, by the block.
    netView.clear();
    std::vector<Value> answers;
    net().sendRequest(NetManager::Batch{{ActionGetBalance, {}}, {ActionGetNotices, {}}},
                      [&](const Value& answer) { answers.push_back(answer); });
    ASSERT_TRUE(settle());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], parse(R"({"money": "12.5"})"));
    EXPECT_TRUE(netView.calls.empty());
}

TEST_F(NetManagerWireTest, PostCarriesItsFormFieldsAndTheLoginPairOnlyOnceHeld) {
    // Without a token the action is not sent: the block hears why and a login starts.
    std::vector<Value> answers;
    net().sendPostRequest(parse(R"({"game_data": "x"})"), ActionUploadSave,
                          [&](const Value& answer) { answers.push_back(answer); });
    ASSERT_EQ(answers.size(), 1u);
    auto error = NetError::of(answers[0]["net_error"]);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "没有token");
    EXPECT_EQ(error->code, -1);
    EXPECT_TRUE(net().isLoginLoading());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(requestsFor(server, "1011").empty());
    auto logins = requestsFor(server, "1034");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].method, "POST");
    EXPECT_FALSE(logins[0].has("token"));
    EXPECT_FALSE(logins[0].has("PHPSESSID"));

    net().sendPostRequest(parse(R"({"name": "楼层 & 金币+1=2%"})"), ActionUploadSave,
                          [&](const Value& answer) { answers.push_back(answer); });
    ASSERT_TRUE(settle());
    auto posts = requestsFor(server, "1011");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].fields.at("action"), "1011");
    EXPECT_EQ(posts[0].data, parse(R"({"1011": {"name": "楼层 & 金币+1=2%"}})"));
    EXPECT_EQ(posts[0].token, "T1");
    EXPECT_EQ(posts[0].phpsessid, "S1");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], Value(Value::Dictionary{}));
}

TEST_F(NetManagerWireTest, LoginPairIsEscapedInTheAddressAndNeverLogged) {
    LogCapture log;
    server.setData("1034", parse(R"({"token": "tok&en%Zq", "u_id": "42", "PHPSESSID": "se ss&Yq"})"));
    server.issue("tok&en%Zq", "se ss&Yq");
    server.setData("1035", parse(R"({"generated_code": "G1", "secret": "SECRETxyz"})"));
    net().login();
    ASSERT_TRUE(settle());
    EXPECT_EQ(net().token(), "tok&en%Zq");

    std::vector<Value> answers;
    net().sendRequest(Value(), ActionGetBalance, [&](const Value& answer) { answers.push_back(answer); });
    ASSERT_TRUE(settle());
    auto got = requestsFor(server, "1019");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].token, "tok&en%Zq");
    EXPECT_EQ(got[0].phpsessid, "se ss&Yq");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(NetError::isFailure(answers[0]));

    std::string text = log.allText();
    EXPECT_EQ(text.find("tok"), std::string::npos) << text;
    EXPECT_EQ(text.find("ss&Yq"), std::string::npos) << text;
    EXPECT_EQ(text.find("SECRETxyz"), std::string::npos) << text;
}

// What the model tells the server goes once a save of the game as it was
// then is on disk: a new player's, once the guide's end saves it.
TEST_F(NetManagerWireTest, ModelActionsReachTheServerOnceTheGameIsSaved) {
    loginNow();
    // What FamousListBox sends for a bought star.
    ASSERT_TRUE(JsonData::getInstance().initAllData());
    ControllerModelPort().sendServerAction(ActionBuyFamousCitizen, {{"citizenId", "70001"}},
                                           {{"failedShowTips", false}});
    ASSERT_TRUE(settle());
    EXPECT_TRUE(requestsFor(server, "1042").empty()) << "not saved yet";
    General::userInfo[0].guideFlag = kGuideDone;
    GameConvert::getInstance().saveGameData();
    ASSERT_TRUE(settle());
    auto got = requestsFor(server, "1042");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data, parse(R"({"1042": {"citizenId": "70001"}})"));
    ASSERT_FALSE(sentSince().empty());
    EXPECT_EQ(sentSince().back().options, NetManager::Options(kNoTips));
}

// --- login --------------------------------------------------------------------------------------

class NetManagerLoginTest : public NetTest {
  protected:
    // Waits out `pause` seconds of the run loop's clock: no login before
    // the pause ends, one as it ends.
    void expectLoginAfter(double pause) {
        const int logins = server.loginCount();
        EXPECT_TRUE(settle());
        loop.advance(pause - 0.1);
        EXPECT_TRUE(settle());
        EXPECT_EQ(server.loginCount(), logins) << "logged in before " << pause << " s";
        loop.advance(0.1);
        EXPECT_TRUE(waitUntil([&] { return server.loginCount() == logins + 1; }))
            << "no login after " << pause << " s";
        EXPECT_TRUE(settle());
    }

    // The next request hears the login is gone.
    void loseTheLogin() {
        server.enqueueFault(GameFault::of(GameFault::Kind::LoginLost));
        net().sendRequest(Value(), ActionGetBalance);
    }
};

// Hands `body` to the client as the answer to a request of the balance (1019),
// with a block or without; what the block got.
std::vector<Value> answerTheBalance(const std::string& body, bool withBlock) {
    std::vector<Value> got;
    NetManager::getInstance().answerForTests(
        {ActionGetBalance}, body,
        withBlock ? NetManager::Block([&got](const Value& v) { got.push_back(v); }) : nullptr);
    return got;
}

TEST_F(NetManagerLoginTest, ParkedBatchThenDataFilesUpdateCheckAndFollowUpBatchInOrder) {
    net().sendRequest(NetManager::Batch{{ActionGetServerSave, {}}, {ActionGetServerRewards, {}}});
    // Not sent at once: only the login went out.
    ASSERT_EQ(net().sentRequests().size(), 1u);
    EXPECT_EQ(net().sentRequests()[0].actions, std::vector<int>{ActionLogin});
    EXPECT_EQ(net().parkedCount(), 1u);
    ASSERT_TRUE(settle());

    const auto& sent = net().sentRequests();
    ASSERT_EQ(sent.size(), 5u);
    Value login = sent[0].data["1034"];
    EXPECT_TRUE(sent[0].post);
    EXPECT_EQ(login["uuid"].stringValue(), platform::OpenDeviceId::value(tables->homeDir()) + "-brask");
    EXPECT_EQ(login["mac"].stringValue(), platform::Crypto::md5Hex(kKeychainUuid));
    EXPECT_EQ(login["model"].stringValue(), "1");
    EXPECT_EQ(login["version"].stringValue(), GameConvert::getGameVersion());
    EXPECT_EQ(sent[0].options, NetManager::Options(kNoTips));

    EXPECT_EQ(sent[1].actions, (std::vector<int>{1012, 1053}));
    // The parked batch keeps its network tip: the player may have asked for it.
    EXPECT_EQ(sent[1].options, NetManager::Options(parse(R"({"failedShowTips": true})")));
    EXPECT_EQ(sent[2].actions, std::vector<int>{1043});
    Value files = sent[2].data["1043"]["file_name"];
    EXPECT_EQ(files.count(), 12u);
    EXPECT_EQ(files["sys_citizen_zh-Hans"], Value("0"));
    EXPECT_EQ(files["sys_randomDrop"], Value("0"));
    EXPECT_FALSE(files.contains("sys_info_zh-Hans"));
    EXPECT_EQ(sent[3].actions, std::vector<int>{1049});
    EXPECT_EQ(sent[3].data["1049"],
              parse(R"({"version": ")" + GameConvert::getGameVersion() + R"(", "channel": "brask"})"));
    EXPECT_EQ(sent[4].actions, (std::vector<int>{1012, 1053, 1035, 1040, 1033, 1048, 1060, 1046, 1019, 1051,
                                                 1052, 1045, 1058, 1059}));
    EXPECT_EQ(sent[4].options, NetManager::Options(kNoTips));
    Value batch = sent[4].data;
    EXPECT_EQ(batch["1040"], parse(R"({"version": ")" + GameConvert::getGameVersion() + R"("})"));
    EXPECT_EQ(batch["1048"], parse(R"({"version": "0"})"));
    EXPECT_EQ(batch["1051"], parse(R"({"isJailbroken": "1"})"));
    EXPECT_EQ(batch["1045"], Value(Value::Array{}));
    EXPECT_EQ(batch["1052"]["isJailbroken"], Value("1"));

    EXPECT_EQ(net().uid(), "42");
    EXPECT_EQ(net().token(), "T1");
    EXPECT_EQ(std::count(netShell.calls.begin(), netShell.calls.end(), "registerForRemoteNotifications"), 1);

    // A second login the same local day asks nothing about updates; the next day it does.
    auto loginAndCountUpdates = [&] {
        std::size_t before = net().sentRequests().size();
        net().login();
        EXPECT_TRUE(settle());
        int updates = 0;
        for (std::size_t i = before; i < net().sentRequests().size(); ++i)
            updates += net().sentRequests()[i].actions == std::vector<int>{1049};
        return updates;
    };
    EXPECT_EQ(loginAndCountUpdates(), 0);
    advance(86400);
    EXPECT_EQ(loginAndCountUpdates(), 1);
}

TEST_F(NetManagerLoginTest, SinaAndACharacterAddTheirActionsAndEveryLoggedInNetworkIsBound) {
    General::userInfo[0].guideFlag = kGuideDone; // the character is in the save
    General::userInfo[0].isCreatePlayer = true;
    General::userInfo[0].playerName = "小明";
    General::userInfo[0].playerGender = "m";
    General::userInfo[0].playerCitizenID = 60001;
    defaults->set("announcement_version", "7");
    netSocial.loggedIn = {1, 2};
    netSocial.profiles[1] = parse(R"({"id": "s1", "name": "新浪", "gender": "m"})");
    netSocial.loadedProfile = parse(R"({"id": "t1", "name": "腾讯", "gender": "f"})");
    net().login();
    ASSERT_TRUE(settle());

    std::vector<NetManager::SentRequest> follow;
    std::vector<NetManager::SentRequest> binds;
    for (const auto& sent : net().sentRequests()) {
        if (sent.actions.size() > 5) follow.push_back(sent);
        if (sent.actions == std::vector<int>{1031}) binds.push_back(sent);
    }
    ASSERT_EQ(follow.size(), 1u);
    EXPECT_EQ(follow[0].actions, (std::vector<int>{1012, 1053, 1035, 1040, 1033, 1026, 1048, 1060, 1002, 1046,
                                                   1019, 1051, 1052, 1045, 1058, 1059}));
    EXPECT_EQ(follow[0].data["1002"], parse(R"({"name": "小明", "gender": "m", "citizen_id": "60001"})"));
    EXPECT_EQ(follow[0].data["1048"], parse(R"({"version": "7"})"));

    ASSERT_EQ(binds.size(), 2u);
    EXPECT_EQ(binds[0].data["1031"], parse(R"({"type": "1", "gender": "m", "name": "新浪", "id": "s1"})"));
    EXPECT_EQ(binds[0].options, NetManager::Options(kNoTips));
    // Tencent's profile had to be loaded first.
    EXPECT_EQ(binds[1].data["1031"], parse(R"({"type": "2", "gender": "f", "name": "腾讯", "id": "t1"})"));
    EXPECT_EQ(binds[1].options, NetManager::Options(kNoTips));
    EXPECT_EQ(netSocial.calls, std::vector<std::string>{"loadUserInfo 2"});
}

TEST_F(NetManagerLoginTest, LoginWithBlockRecordsThePairThenHandsOverTheAnswer) {
    std::vector<Value> answers;
    net().login([&](const Value& answer) { answers.push_back(answer); });
    ASSERT_TRUE(settle());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["token"], Value("T1"));
    EXPECT_EQ(net().token(), "T1");
    EXPECT_EQ(net().uid(), "42");
    EXPECT_FALSE(net().isLoginLoading());
}

TEST_F(NetManagerLoginTest, GetsWaitingForALoginAllGoOutInOrderAfterIt) {
    std::vector<std::string> order;
    net().sendRequest(Value(), ActionGetBalance, [&](const Value&) { order.push_back("1019"); });
    ASSERT_TRUE(net().isLoginLoading());
    // Sent while the login runs: it waits too, behind the first.
    net().sendRequest(Value(), ActionGetNotices, [&](const Value&) { order.push_back("1060"); });
    EXPECT_EQ(net().parkedCount(), 2u);
    ASSERT_TRUE(settle());
    // Both answered once (answers come in no promised order); sent in the order asked.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<std::string>{"1019", "1060"}));
    const auto& sent = net().sentRequests();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[1].actions, std::vector<int>{1019});
    EXPECT_EQ(sent[2].actions, std::vector<int>{1060});
    EXPECT_EQ(server.loginCount(), 1);
}

TEST_F(NetManagerLoginTest, FailedLoginEndsEveryWaitingRequestWithNetError) {
    server.enqueueFault(GameFault::of(GameFault::Kind::HttpError));
    int netErrors = 0;
    auto block = [&](const Value& answer) { netErrors += answer.contains("net_error"); };
    auto item = std::make_shared<NetCallBackItem>();
    std::vector<std::string> itemErrors;
    item->addFinishedBlock([&](const Value& error) { itemErrors.push_back(NetError::of(error)->domain); });
    net().sendRequest(Value(), ActionGetBalance, block);
    net().sendRequest(Value(), ActionGetNotices, item);
    ASSERT_TRUE(settle());
    EXPECT_EQ(netErrors, 1);
    EXPECT_EQ(itemErrors, std::vector<std::string>{"net_error"});
    EXPECT_EQ(net().parkedCount(), 0u);
    EXPECT_TRUE(net().token().empty());
}

TEST_F(NetManagerLoginTest, LostLoginEndsEveryRequestOnceAndStartsOneLogin) {
    loginNow();
    // One request still on its way (the server holds its answer) when another hears the login is lost.
    server.holdAnswers(std::to_string(ActionGetNotices));
    std::vector<Value> slow, fast;
    net().sendRequest(Value(), ActionGetNotices, [&](const Value& answer) { slow.push_back(answer); });
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    server.enqueueFault(GameFault::of(GameFault::Kind::LoginLost));
    net().sendRequest(Value(), ActionGetBalance, [&](const Value& answer) { fast.push_back(answer); });
    ASSERT_TRUE(waitUntil([&] { return !fast.empty(); }));
    ASSERT_EQ(slow.size(), 1u);
    EXPECT_TRUE(slow[0].contains("net_error"));
    EXPECT_TRUE(fast[0].contains("net_error"));
    EXPECT_TRUE(netView.named("showNotification").empty());
    server.releaseAnswers(); // the held answer comes too late to be taken
    // The new login waits a second first.
    loop.advance(0.9);
    EXPECT_EQ(server.loginCount(), 1);
    EXPECT_FALSE(net().isLoginLoading());
    loop.advance(0.1);
    ASSERT_TRUE(waitUntil([&] { return server.loginCount() == 2 && !net().isLoginLoading(); }));
    ASSERT_TRUE(waitUntil([&] { return net().outstandingCount() == 0; }));
    EXPECT_EQ(slow.size(), 1u);
    EXPECT_EQ(fast.size(), 1u);
    EXPECT_EQ(server.loginCount(), 2);
    EXPECT_EQ(net().token(), "T2");
}

TEST_F(NetManagerLoginTest, LostLoginOnTheLoginItselfEndsItWithoutANewLogin) {
    server.enqueueFault(GameFault::of(GameFault::Kind::LoginLost));
    std::vector<Value> answers;
    net().sendRequest(Value(), ActionGetBalance, [&](const Value& answer) { answers.push_back(answer); });
    ASSERT_TRUE(settle());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].contains("net_error"));
    EXPECT_FALSE(net().isLoginLoading());
    EXPECT_EQ(net().sentRequests().size(), 1u);

    // A later request waits a second for its login, then goes out.
    net().sendRequest(Value(), ActionGetBalance, [&](const Value& answer) { answers.push_back(answer); });
    EXPECT_EQ(net().parkedCount(), 1u);
    EXPECT_EQ(net().sentRequests().size(), 1u);
    loop.advance(1);
    ASSERT_TRUE(settle());
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(NetError::isFailure(answers[1]));
    EXPECT_EQ(net().token(), "T1");
}

// A server that says the login is gone after each login: each login waits
// a pause twice the last, and once a login holds a minute (its requests
// answered) the next lost login waits the first pause again.
TEST_F(NetManagerLoginTest, LoginsAfterALostLoginWaitPausesThatGrowUntilALoginHolds) {
    loginNow();
    server.loseEveryLogin(true);
    net().sendRequest(Value(), ActionGetBalance);
    expectLoginAfter(1);
    expectLoginAfter(2); // its own follow-up batch heard the login was lost
    server.loseEveryLogin(false);
    expectLoginAfter(4);
    EXPECT_FALSE(net().token().empty());

    // That login held as long as the last pause, and more, but not a
    // minute: the pause still grows.
    loop.advance(30);
    server.loseEveryLogin(true);
    net().sendRequest(Value(), ActionGetBalance);
    ASSERT_TRUE(settle());
    server.loseEveryLogin(false);
    expectLoginAfter(8);
    // This one holds a minute: the next lost one starts from the first pause.
    loop.advance(60);
    server.loseEveryLogin(true);
    net().sendRequest(Value(), ActionGetBalance);
    expectLoginAfter(1);
}

// A server that says the login is gone to every second request: each login
// holds only for a moment, never a minute, so the
// pauses grow to the longest all the same.
TEST_F(NetManagerLoginTest, AServerThatLosesTheLoginAtEverySecondRequestGetsLoginsAtGrowingPauses) {
    loginNow();
    for (double pause : {1, 2, 4, 8, 16, 32, 64, 64}) {
        net().sendRequest(Value(), ActionGetBalance);
        ASSERT_TRUE(settle());
        loseTheLogin();
        expectLoginAfter(pause);
    }
}

// As a real server does now and then (its sessions ran out, it restarted):
// one lost login, and then the login holds while the game plays on. Each
// time the game logs in again after the first pause.
TEST_F(NetManagerLoginTest, ALoginLostNowAndThenWaitsTheFirstPauseEachTime) {
    loginNow();
    for (int lost = 0; lost < 3; ++lost) {
        loseTheLogin();
        expectLoginAfter(1);
        for (int request = 0; request < 6; ++request) {
            loop.advance(10);
            net().sendRequest(Value(), ActionGetBalance);
            ASSERT_TRUE(settle());
        }
    }
    EXPECT_EQ(server.loginCount(), 4);
}

// The pause runs on the monotonic clock: a date set back meanwhile (by the
// player, or by the network's time) holds no login.
TEST_F(NetManagerLoginTest, ADateSetBackDuringThePauseHoldsNoLogin) {
    loginNow();
    loseTheLogin();
    ASSERT_TRUE(settle());
    platformClock.set(platformClock.now() - 86400);
    expectLoginAfter(1);
    EXPECT_FALSE(net().token().empty());
}

// A login answer that says, behind the login's own result, that the login
// is gone: the login is not taken. Whoever waited for it hears it failed,
// nothing goes out with the pair it brought, and the game is logged out.
TEST_F(NetManagerLoginTest, ALoginLostInItsOwnAnswerIsNotTaken) {
    server.loseEachLoginInItsAnswer(true);
    struct Case {
        const char* what;
        std::function<void(NetManager::Block)> start;
    } cases[] = {
        {"a login with a block",
         [](NetManager::Block block) { NetManager::getInstance().login(std::move(block)); }},
        {"a request that waits for the login",
         [](NetManager::Block block) {
             NetManager::getInstance().sendRequest(Value(), ActionGetBalance, std::move(block));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t sentBefore = net().sentCount();
        const int logins = server.loginCount();
        std::vector<Value> answers;
        c.start([&](const Value& answer) { answers.push_back(answer); });
        ASSERT_TRUE(settle());
        EXPECT_EQ(server.loginCount(), logins + 1);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_TRUE(answers[0].contains("net_error")) << answers[0].toJson();
        EXPECT_TRUE(net().token().empty());
        EXPECT_EQ(net().parkedCount(), 0u);
        EXPECT_EQ(net().sentCount(), sentBefore + 1) << "something went out with the lost login's pair";
        EXPECT_TRUE(requestsFor(server, "1043").empty());
        // The next login waits its pause.
        loop.advance(64);
    }
}

// What stands behind the login's own result in its answer: the login is
// taken unless a -1 there is read, as the answer's results are (one of an
// action the server gives of its own accord, and not a repeat).
TEST_F(NetManagerLoginTest, ALoginIsTakenUnlessItsAnswerSaysFurtherOnThatItIsGone) {
    const Value gems = parse(R"({"add_gems": "3"})");
    struct Case {
        const char* what;
        std::function<void()> serve;
        bool taken;
    } cases[] = {
        {"gems and a gift",
         [&] {
             server.addToEveryAnswer("1009", gems);
             server.addToEveryAnswer("1027", gems);
         },
         true},
        {"a gift that failed", [&] { server.addFailureToEveryAnswer("1027", "3"); }, true},
        {"a -1 on gems given already",
         [&] {
             server.addToEveryAnswer("1009", gems);
             server.addFailureToEveryAnswer("1009", "-1");
         },
         true},
        {"a -1 on an action the server does not give unasked",
         [&] { server.addFailureToEveryAnswer("1019", "-1"); }, true},
        {"a -1 on a gift behind gems",
         [&] {
             server.addToEveryAnswer("1009", gems);
             server.addFailureToEveryAnswer("1027", "-1");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.clearEveryAnswer();
        c.serve();
        server.clearRequests();
        net().login();
        ASSERT_TRUE(settle());
        EXPECT_EQ(!net().token().empty(), c.taken);
        EXPECT_EQ(requestsFor(server, "1043").size(), c.taken ? 1u : 0u);
    }
}

// A server that says the login is gone behind the login's own result, in
// every login's answer or in some while it loses the others at their first
// request: no login holds, though the lost ones sent nothing, so the pauses
// grow to the longest. Once a login holds a minute again, the next one comes
// after the first pause; once that one holds a minute too, the pauses start
// from the first again.
TEST_F(NetManagerLoginTest, ALoginLostInItsOwnAnswerGetsLoginsAtGrowingPauses) {
    loginNow();
    for (bool nowAndThen : {false, true}) {
        SCOPED_TRACE(nowAndThen ? "now and then" : "in every login's answer");
        loseTheLogin();
        int login = 0;
        for (double pause : {1, 2, 4, 8, 16, 32, 64, 64}) {
            const bool inItsAnswer = !nowAndThen || login++ % 2 == 0;
            server.loseEachLoginInItsAnswer(inItsAnswer);
            server.loseEveryLogin(!inItsAnswer);
            // The game goes on asking; what it asks waits for the next login.
            net().sendRequest(Value(), ActionGetBalance);
            expectLoginAfter(pause);
        }
        server.loseEachLoginInItsAnswer(false);
        server.loseEveryLogin(false);
        net().sendRequest(Value(), ActionGetBalance);
        expectLoginAfter(64);
        ASSERT_FALSE(net().token().empty());
        loop.advance(64);
        net().sendRequest(Value(), ActionGetBalance);
        ASSERT_TRUE(settle());
        loseTheLogin();
        expectLoginAfter(1);
        loop.advance(64);
        net().sendRequest(Value(), ActionGetBalance);
        ASSERT_TRUE(settle());
    }
}

// An answer to a request sent under an earlier login shows nothing of the
// login after it: a request still on its way while the game logs in again
// (as a social network's login does), and that login lost in its own answer,
// does not count as a login holding, and the pauses still grow.
TEST_F(NetManagerLoginTest, AnAnswerToARequestOfAnEarlierLoginHoldsNoLogin) {
    loginNow();
    loseTheLogin();
    expectLoginAfter(1);
    loop.advance(0.5);
    server.holdAnswers("1019");
    net().sendRequest(Value(), ActionGetBalance);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() > 0; }));
    server.loseEachLoginInItsAnswer(true);
    net().login();
    ASSERT_TRUE(waitUntil([&] { return !net().isLoginLoading(); }));
    ASSERT_TRUE(net().token().empty());
    server.releaseAnswers();
    ASSERT_TRUE(settle());
    for (double pause : {2, 4}) {
        net().sendRequest(Value(), ActionGetBalance);
        expectLoginAfter(pause);
    }
}

// However a server loses its logins, the game logs in a few times a minute
// at most: the pause before the next login doubles with each lost one, and
// starts from the first pause again only once a login held a minute. For
// five minutes of play (a balance request every 5 s while it holds a
// login) against a server that retires each login's pair once it has held
// so long (or at once: every request but the login hears it is gone), each
// login waits the pause the rule gives after the -1 before it. The real
// case is the last: a login lost now and then after a long hold is retried
// after the first pause.
TEST_F(NetManagerLoginTest, NoServerGetsMoreThanTwelveLoginsAMinute) {
    struct Case {
        const char* what;
        double heldFor; // 0: the login's own follow-up hears at once that it is gone
        bool firstPauseEachTime;
    } cases[] = {
        {"at once", 0, false},
        {"after 1.1 s", 1.1, false},
        {"after 30 s", 30, false},
        {"after 61 s", 61, true},
    };
    constexpr double kStep = 0.1;
    constexpr int kSteps = 3000; // five minutes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetManager::resetForTests();
        server.loseEveryLogin(c.heldFor == 0);
        int seen = server.loginCount();
        std::vector<double> logins; // seconds from the start, when each login had its answer
        std::vector<double> losses; // when the game heard each login was gone
        net().login();
        for (int step = 0; step < kSteps; ++step) {
            const double now = step * kStep;
            if (net().outstandingCount() > 0 || net().isLoginLoading()) {
                ASSERT_TRUE(settle());
            }
            if (server.loginCount() != seen) {
                seen = server.loginCount();
                logins.push_back(now);
                if (c.heldFor == 0) losses.push_back(now);
            }
            if (c.heldFor > 0 && losses.size() < logins.size() && now - logins.back() >= c.heldFor - 1e-6) {
                server.issue("gone", "gone");
                losses.push_back(now);
                net().sendRequest(Value(), ActionGetBalance);
                ASSERT_TRUE(settle());
            } else if (step % 50 == 0 && !net().token().empty()) {
                net().sendRequest(Value(), ActionGetBalance);
                ASSERT_TRUE(settle());
            }
            loop.advance(kStep);
        }
        ASSERT_GE(logins.size(), 3u);
        std::ptrdiff_t mostInAMinute = 0;
        for (auto from = logins.begin(); from != logins.end(); ++from)
            mostInAMinute = std::max(mostInAMinute, std::lower_bound(from, logins.end(), *from + 60) - from);
        EXPECT_LE(mostInAMinute, 12);
        // Each pause, from the -1 to the next login, in whole seconds (the steps are a tenth).
        std::vector<long> pauses, expected;
        for (std::size_t i = 1; i < logins.size(); ++i) {
            pauses.push_back(std::lround(logins[i] - losses[i - 1]));
            expected.push_back(c.firstPauseEachTime || i == 1 ? 1 : std::min(expected.back() * 2, 64L));
        }
        EXPECT_EQ(pauses, expected);
        ASSERT_TRUE(settle());
    }
}

// Every way a login ends, each for two hours of the game's clock, while the
// player brings the game back every 3 s (each return asks for a login when
// the game holds none): the server sees at most 12 logins in any minute and
// 60 in any hour. A login the server issued is lost (-1) once it has held
// the time its row gives. The real cases stand beside them: a login lost
// after it held a minute is followed within 2 s, each time, for hours; and
// once a server that lost every login comes back after an hour in which it
// could not be reached, the game logs in at once.
TEST_F(NetManagerLoginTest, HoweverLoginsEndTheServerGetsTwelveAMinuteAndSixtyAnHourAtMost) {
    ClosingPort closing;
    ASSERT_GT(closing.port(), 0);
    constexpr double kStep = 0.5, kReturn = 3, kPlay = 7200;
    constexpr double kLost = 600, kBack = 4200; // the last row: losing every login, then gone until back
    struct Case {
        const char* what;
        std::function<void()> serve;
        // How long the n-th login the server issues holds before it is lost; none: as served.
        std::function<std::optional<double>(int)> heldFor;
        bool closes = false;      // the game host is the port that hangs up
        double timeout = kTestRequestTimeoutSeconds; // the game's request time-out, in seconds of real time
        bool heldAMinute = false; // each login lost after a minute is followed within 2 s
        bool offlineAnHour = false;
    } cases[] = {
        {"-1 on the login's first request", [&] { server.loseEveryLogin(true); }, {}},
        {"-1 once the login held 1.1 s", {}, [](int) { return std::optional<double>(1.1); }},
        {"-1 in the login's own answer", [&] { server.loseEachLoginInItsAnswer(true); }, {}},
        {"the login refused", [&] { server.failEveryLogin(GameFault::statusFalse("服务器维护中")); }, {}},
        {"an error status", [&] { server.failEveryLogin(GameFault::of(GameFault::Kind::HttpError)); }, {}},
        {"an answer that is no list",
         [&] { server.failEveryLogin(GameFault::of(GameFault::Kind::NotJson)); },
         {}},
        {"the connection closed with no answer", {}, {}, true},
        {"the answer cut short", [&] { server.failEveryLogin(GameFault::of(GameFault::Kind::Drop)); }, {}},
        {"no answer in time",
         [&] { server.failEveryLogin(GameFault::delayed(std::chrono::milliseconds(50))); },
         {},
         false,
         0.01},
        {"four lost at once between logins that held 61 s",
         {},
         [](int n) { return std::optional<double>(n % 5 == 0 ? 61 : 0); }},
        {"each login lost once it held a minute",
         {},
         [](int) { return std::optional<double>(61); },
         false,
         kTestRequestTimeoutSeconds,
         true},
        {"every login lost, then an hour unreachable",
         [&] { server.loseEveryLogin(true); },
         {},
         false,
         kTestRequestTimeoutSeconds,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.loseEveryLogin(false);
        server.loseEachLoginInItsAnswer(false);
        server.failEveryLogin(std::nullopt);
        installWith(c.closes ? closing.baseUrl() : server.gameHost(), c.timeout, "");
        if (c.serve) c.serve();
        auto asked = [&] { return c.closes ? closing.taken() : server.loginsAsked(); };
        int seen = asked();
        std::vector<double> logins;  // when the server was sent each login
        std::vector<double> waits;   // from each loss after a minute's hold to the next login
        std::optional<double> loseAt, lostAt;
        const int port = std::stoi(server.gameHost().substr(server.gameHost().rfind(':') + 1));
        for (int step = 0; step * kStep < kPlay; ++step) {
            const double now = step * kStep;
            if (c.offlineAnHour && now == kLost) {
                server.loseEveryLogin(false);
                server.stop();
            }
            if (c.offlineAnHour && now == kBack) {
                ASSERT_TRUE(server.start(port));
            }
            if (std::fmod(now, kReturn) == 0 && net().token().empty()) net().login();
            if (net().outstandingCount() > 0 || net().isLoginLoading()) {
                ASSERT_TRUE(settle());
            }
            for (const int count = asked(); seen < count; ++seen) {
                logins.push_back(now);
                if (lostAt) waits.push_back(now - *std::exchange(lostAt, std::nullopt));
                if (c.heldFor) {
                    if (std::optional<double> held = c.heldFor(static_cast<int>(logins.size()))) {
                        loseAt = now + *held;
                        if (c.heldAMinute) lostAt = loseAt;
                    }
                }
            }
            if (loseAt && now >= *loseAt - 1e-9 && !net().token().empty()) {
                loseAt.reset();
                server.issue("gone", "gone");
                net().sendRequest(Value(), ActionGetBalance);
                ASSERT_TRUE(settle());
            }
            loop.advance(kStep);
        }
        ASSERT_TRUE(settle());
        ASSERT_GE(logins.size(), 3u);
        auto mostIn = [&logins](double span) {
            std::ptrdiff_t most = 0;
            for (auto from = logins.begin(); from != logins.end(); ++from)
                most = std::max(most, std::lower_bound(from, logins.end(), *from + span) - from);
            return most;
        };
        EXPECT_LE(mostIn(60), 12);
        EXPECT_LE(mostIn(3600), 60);
        if (c.heldAMinute) {
            EXPECT_GE(waits.size(), 100u);
            EXPECT_LE(*std::max_element(waits.begin(), waits.end()), 2.0);
        }
        if (c.offlineAnHour) {
            auto back = std::lower_bound(logins.begin(), logins.end(), kBack);
            ASSERT_NE(back, logins.end()) << "no login once the server was back";
            EXPECT_EQ(*back, kBack) << "the login waited past the player's return";
            EXPECT_FALSE(net().token().empty());
        }
    }
}

// A -1 is about the login whose pair the request carried. A balance request
// sent under one login whose -1 comes once the game has logged in again (as
// a slow start does, against a server that retires the old pair at each
// login) ends that request only: its caller hears it failed, the login held
// now keeps its pair, what else is on its way goes on, and no login
// follows. The same -1 on a request of the login held now ends that login,
// with every request on its way, and the game logs in again.
TEST_F(NetManagerLoginTest, ALateLostLoginEndsOnlyTheRequestSentUnderIt) {
    struct Case {
        const char* what;
        bool underAnEarlierLogin;
    } cases[] = {
        {"sent under the login held now", false},
        {"sent under the login before", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loginNow();
        // The balance's answers wait, the first one saying the login is gone.
        server.holdAnswers(std::to_string(ActionGetBalance));
        server.enqueueFault(GameFault::of(GameFault::Kind::LoginLost));
        std::vector<Value> lost, other;
        net().sendRequest(Value(), ActionGetBalance, [&](const Value& answer) { lost.push_back(answer); });
        ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
        std::size_t onItsWay = 1;
        if (c.underAnEarlierLogin) {
            // Logged in again; the login's batch (with the balance) waits too.
            net().login();
            ASSERT_TRUE(waitUntil([&] {
                return !net().isLoginLoading() && server.heldCount() == 2 && net().outstandingCount() == 2;
            }));
            onItsWay = 2;
        }
        const std::string token = net().token();
        const int logins = server.loginCount();
        net().sendRequest(Value(), ActionGetBalance, [&](const Value& answer) { other.push_back(answer); });
        ASSERT_TRUE(waitUntil([&] { return server.heldCount() == onItsWay + 1; }));

        server.releaseOneAnswer();
        ASSERT_TRUE(waitUntil([&] { return !lost.empty(); }));
        ASSERT_EQ(lost.size(), 1u);
        EXPECT_TRUE(lost[0].contains("net_error")) << lost[0].toJson();
        if (c.underAnEarlierLogin) {
            EXPECT_EQ(net().token(), token);
            EXPECT_EQ(net().outstandingCount(), onItsWay);
            EXPECT_TRUE(other.empty());
            loop.advance(64);
            EXPECT_EQ(server.loginCount(), logins);
            server.releaseAnswers();
            ASSERT_TRUE(settle());
            ASSERT_EQ(other.size(), 1u);
            EXPECT_FALSE(NetError::isFailure(other[0])) << other[0].toJson();
            EXPECT_EQ(net().token(), token);
            EXPECT_EQ(server.loginCount(), logins);
        } else {
            EXPECT_TRUE(net().token().empty());
            EXPECT_EQ(net().outstandingCount(), 0u);
            ASSERT_EQ(other.size(), 1u);
            EXPECT_TRUE(other[0].contains("net_error")) << other[0].toJson();
            server.releaseAnswers();
            expectLoginAfter(1);
            EXPECT_FALSE(net().token().empty());
            EXPECT_NE(net().token(), token);
        }
        EXPECT_EQ(lost.size(), 1u);
        EXPECT_EQ(other.size(), 1u);
    }
}

// What the game keeps of its requests for its tests does not grow with play:
// the most recent ones, counted all the same. (Logins with no run loop to
// send them on: each is noted, then ends at once.)
TEST_F(NetManagerLoginTest, OnlyTheMostRecentRequestsAreKept) {
    const ControllerSetup withLoop = ControllerSetup::current();
    ControllerSetup withoutLoop = withLoop;
    withoutLoop.runLoop = nullptr;
    ControllerSetup::install(withoutLoop);
    LogCapture log;
    const std::size_t count = NetManager::kKeptSentRequests + 1;
    for (std::size_t i = 0; i < count; ++i)
        net().login();
    EXPECT_EQ(net().sentCount(), count);
    EXPECT_EQ(net().sentRequests().size(), NetManager::kKeptSentRequests);
    EXPECT_EQ(log.errors.size(), count);
    ControllerSetup::install(withLoop);
}

// A server that puts its login result into every answer: the game takes the
// one that answers its login and refuses the others, a line for each answer,
// so it logs in once: one data-file check, one follow-up batch.
TEST_F(NetManagerLoginTest, ALoginResultCountsOnlyAsTheAnswerToTheLogin) {
    server.addToEveryAnswer(testserver::GameServer::kLogin,
                            parse(R"({"token": "T1", "u_id": "42", "PHPSESSID": "S1"})"));
    LogCapture log;
    net().login();
    EXPECT_TRUE(settle());
    EXPECT_EQ(server.loginCount(), 1);
    EXPECT_EQ(requestsFor(server, "1043").size(), 1u);
    std::size_t batches = 0;
    for (const auto& sent : net().sentRequests())
        batches += sent.actions.size() > 5 ? 1 : 0;
    EXPECT_EQ(batches, 1u);
    EXPECT_EQ(net().token(), "T1");
    EXPECT_EQ(std::ranges::count(
                  log.errors.snapshot(),
                  "game server: the answer to 1043 holds a login result, though it answers no login; "
                  "refused"),
              1);
}

// A login result anywhere but in the login's answer is refused, whatever it
// says and wherever it stands, and the answer's own result goes where it
// would have gone.
TEST_F(NetManagerLoginTest, ALoginResultInAnotherAnswerIsRefused) {
    const std::string login = R"({"action": "1034", "status": "true", "data": )"
                              R"({"token": "TX", "u_id": "666", "PHPSESSID": "SX"}})";
    const std::string balance = R"({"action": "1019", "status": "true", "data": {"money": "5"}})";
    struct Case {
        const char* what;
        std::string body;
        bool block;
    } cases[] = {
        {"after the result", "[" + balance + ", " + login + "]", false},
        {"before the result", "[" + login + ", " + balance + "]", false},
        {"before the result of a request with a block", "[" + login + ", " + balance + "]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        netView.clear();
        LogCapture log;
        std::vector<Value> got = answerTheBalance(c.body, c.block);
        EXPECT_TRUE(net().token().empty());
        EXPECT_TRUE(net().uid().empty());
        EXPECT_TRUE(net().sentRequests().empty()) << "the login's follow-up went out";
        if (c.block) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0], parse(R"({"money": "5"})"));
        } else {
            EXPECT_EQ(netView.named("setMoney"), std::vector<std::string>{"setMoney 5"});
        }
        EXPECT_EQ(log.errors.snapshot(),
                  std::vector<std::string>{"game server: the answer to 1019 holds a login "
                                           "result, though it answers no login; refused"});
    }
}

// Any other result is taken only as the answer to a request that asked for
// it: a reset of the server's data or a visit in the answer to the balance
// is refused, all in one line, and the balance goes where it would have
// gone; what the server gives of its own accord (gems) is taken.
TEST_F(NetManagerLoginTest, AResultOfAnActionNotAskedForIsRefused) {
    const std::string reset = R"({"action": "1023", "status": "true", "data": {}})";
    const std::string visit = R"({"action": "1024", "status": "true", "data": {"game_data": ""}})";
    const std::string failedVisit = R"({"action": "1024", "status": "false", "error_code": "-1", "msg": "x"})";
    const std::string balance = R"({"action": "1019", "status": "true", "data": {"money": "5"}})";
    const std::string gems = R"({"action": "1009", "status": "true", "data": {"add_gems": "3"}})";
    struct Case {
        const char* what;
        std::string body;
        bool block;
    } cases[] = {
        {"around the result", "[" + reset + ", " + balance + ", " + visit + ", " + gems + "]", false},
        {"before the result of a request with a block", "[" + reset + ", " + visit + ", " + balance + "]", true},
        {"a failure of another action", "[" + failedVisit + ", " + balance + "]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        netView.clear();
        LogCapture log;
        std::vector<Value> got = answerTheBalance(c.body, c.block);
        EXPECT_TRUE(netView.named("showMessage").empty()) << "the answer to the balance reset the save";
        EXPECT_EQ(net().outstandingCount(), 0u);
        if (c.block) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0], parse(R"({"money": "5"})"));
        } else {
            EXPECT_EQ(netView.named("setMoney"), std::vector<std::string>{"setMoney 5"});
        }
        ASSERT_EQ(log.errors.size(), 1u) << log.allText();
        EXPECT_EQ(log.errors[0], std::string("game server: the answer to 1019 holds ") +
                                     (c.body.find(reset) != std::string::npos ? "2 result(s) of actions it was "
                                                                                "not asked for (1023-1024)"
                                                                              : "1 result(s) of actions it was "
                                                                                "not asked for (1024)") +
                                     "; refused");
    }
}

// One login at a time: a refused login result in another answer leaves the
// login on its way as it is, and a dropped login ends the one on its way
// (its answer, when it comes, is not taken).
TEST_F(NetManagerLoginTest, OneLoginAtATime) {
    net().login();
    ASSERT_TRUE(net().isLoginLoading());
    net().answerForTests(
        {ActionGetBalance},
        std::string(R"([{"action": "1034", "status": "false", "error_code": "3", "msg": "", )"
                    R"("data": {}}])"));
    net().answerForTests(
        {ActionGetBalance},
        std::string(R"([{"action": "1001", "status": "false", "error_code": "3", "msg": "", )"
                    R"("data": {}}])"));
    EXPECT_TRUE(net().isLoginLoading());
    net().sendRequest(Value(), ActionGetNotices);
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.loginCount(), 1);
    EXPECT_EQ(requestsFor(server, "1043").size(), 1u);

    // The server takes the next login and holds its answer; the game drops
    // it and logs in again: of the two answers, in whichever order they
    // come, only the second's is taken.
    server.clearRequests();
    const int logins = server.loginCount();
    server.holdAnswers(testserver::GameServer::kLogin);
    net().login();
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    net().logout();
    EXPECT_FALSE(net().isLoginLoading());
    EXPECT_EQ(net().outstandingCount(), 0u);
    net().login();
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 2; }));
    server.releaseAnswers();
    ASSERT_TRUE(waitUntil([&] { return !net().isLoginLoading(); }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.loginCount(), logins + 2);
    EXPECT_EQ(net().token(), "T" + std::to_string(logins + 2));
    EXPECT_EQ(requestsFor(server, "1043").size(), 1u);
}

// The network goes while a request starts the login: at the login's look at
// it, or between that look and the login's request. The login ends as a
// failed one, the request that waited for it ends with it, and the next
// request logs in again.
TEST_F(NetManagerLoginTest, ALoginThatFindsTheNetworkGoneEndsAsFailed) {
    // Whether the internet can be reached: yes to the first `looks` questions, no after.
    class GoneAfter final : public platform::Reachability {
      public:
        explicit GoneAfter(int looks) : looks_(looks) {}
        bool isInternetReachable() override { return looks_-- > 0; }
        // The next look's answer, without using it up.
        std::optional<bool> internetReachableOrCheck(std::function<void()>) override { return looks_ > 0; }
        bool isWifiReachable() override { return isInternetReachable(); }
        bool isHostReachable(const std::string&) override { return isInternetReachable(); }

      private:
        int looks_;
    };
    for (int looks : {1, 2}) {
        SCOPED_TRACE(looks == 1 ? "gone at the login's look" : "gone at the login's request");
        GoneAfter gone(looks);
        ControllerSetup setup = ControllerSetup::current();
        setup.reachability = &gone;
        ControllerSetup::install(setup);

        int ended = 0;
        net().sendRequest(Value(), ActionGetNotices, [&ended](const Value& answer) {
            EXPECT_TRUE(answer.contains("net_error")) << answer.toJson();
            ++ended;
        });
        EXPECT_FALSE(net().isLoginLoading());
        EXPECT_EQ(ended, 1) << "the request that waited for the login ends with it";

        setup.reachability = &reachability;
        ControllerSetup::install(std::move(setup));
        net().sendRequest(Value(), ActionGetNotices);
        ASSERT_TRUE(settle());
        EXPECT_FALSE(net().token().empty()) << "the next request logs in";
        net().logout();
    }
}

// A block given to login() while the login cannot go at once waits for it,
// however long: it runs once, as that login ends, with what the login's own
// block gets. The login waits its pause after a refused one, the server's
// logins of the minute, or a check of the server's reachability, or is on
// its way already; it ends answered, refused, lost (-1), cut short, unable
// to reach the server, or with a logout meanwhile.
TEST_F(NetManagerLoginTest, ABlockWaitingForALoginRunsOnceAsTheLoginEnds) {
    // While `checking`, the kept answer about the server is too old: each
    // look asks for a check, which answers when the test says so.
    class CheckedReachability final : public platform::Reachability {
      public:
        bool isInternetReachable() override { return reachable; }
        std::optional<bool> internetReachableOrCheck(std::function<void()> checked) override {
            if (!checking) return reachable;
            answer_ = std::move(checked);
            return std::nullopt;
        }
        bool isWifiReachable() override { return reachable; }
        bool isHostReachable(const std::string&) override { return reachable; }
        void answer() {
            checking = false;
            if (std::function<void()> answer = std::exchange(answer_, {})) answer();
        }
        bool reachable = true;
        bool checking = false;

      private:
        std::function<void()> answer_;
    };
    enum class Wait { Pause, Minute, Check, OnItsWay };
    enum class End { Answered, Refused, Lost, CutShort, Unreachable, LoggedOut };
    struct Case {
        const char* what;
        Wait wait;
        End end;
        const char* error; // the key of the block's error; none: the login's data
    } cases[] = {
        {"the pause after a refused login, then answered", Wait::Pause, End::Answered, nullptr},
        {"the pause, then refused again", Wait::Pause, End::Refused, "server_error"},
        {"the pause, then lost in its answer", Wait::Pause, End::Lost, "net_error"},
        {"the pause, then cut short", Wait::Pause, End::CutShort, "net_error"},
        {"the pause, then no server to reach", Wait::Pause, End::Unreachable, "net_error"},
        {"the pause, logged out meanwhile", Wait::Pause, End::LoggedOut, "net_error"},
        {"twelve logins in the minute, then answered", Wait::Minute, End::Answered, nullptr},
        {"twelve logins in the minute, then refused", Wait::Minute, End::Refused, "server_error"},
        {"a check of the server, then answered", Wait::Check, End::Answered, nullptr},
        {"a check that finds no server", Wait::Check, End::Unreachable, "net_error"},
        {"a check, logged out meanwhile", Wait::Check, End::LoggedOut, "net_error"},
        {"the login on its way, answered", Wait::OnItsWay, End::Answered, nullptr},
        {"the login on its way, refused", Wait::OnItsWay, End::Refused, "server_error"},
        {"the login on its way, logged out meanwhile", Wait::OnItsWay, End::LoggedOut, "net_error"},
    };
    CheckedReachability reach;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        installWith(server.gameHost(), requestTimeout, "");
        reach.reachable = true;
        ControllerSetup setup = ControllerSetup::current();
        setup.reachability = &reach;
        ControllerSetup::install(std::move(setup));

        double waitFor = 0; // the login's wait on the clock
        if (c.wait == Wait::Pause) {
            server.enqueueFault(GameFault::statusFalse("服务器维护中"));
            net().login();
            ASSERT_TRUE(settle());
            waitFor = 1;
        } else if (c.wait == Wait::Minute) {
            for (std::size_t i = 0; i < NetManager::kMostLoginsAMinute; ++i) {
                net().login();
                ASSERT_TRUE(settle());
                net().logout();
            }
            waitFor = 60;
        } else if (c.wait == Wait::Check) {
            reach.checking = true;
        }
        // How the login ends is queued before it goes: the next request the
        // server takes is that login.
        if (c.end == End::Refused) server.enqueueFault(GameFault::statusFalse("服务器维护中"));
        if (c.end == End::Lost) server.enqueueFault(GameFault::of(GameFault::Kind::LoginLost));
        if (c.end == End::CutShort) server.enqueueFault(GameFault::of(GameFault::Kind::Drop));
        if (c.wait == Wait::OnItsWay) {
            // On its way: the server has it, and holds its answer until the
            // block is seen waiting.
            server.holdAnswers(testserver::GameServer::kLogin);
            net().login();
            ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
        }

        std::vector<Value> got;
        net().login([&got](const Value& answer) { got.push_back(answer); });
        EXPECT_EQ(net().isLoginLoading(), c.wait == Wait::OnItsWay);
        loop.advance(waitFor > 0 ? waitFor - 0.1 : 0.1);
        EXPECT_TRUE(got.empty()) << "the block ran before the login ended";
        if (c.end == End::Unreachable) reach.reachable = false;
        if (c.end == End::LoggedOut) net().logout();
        if (c.wait == Wait::Check) reach.answer();
        if (c.wait == Wait::OnItsWay) server.releaseAnswers(); // after a logout, an answer not taken
        loop.advance(waitFor > 0 ? 0.1 : 0);
        ASSERT_TRUE(waitUntil([&got] { return !got.empty(); }));
        ASSERT_TRUE(settle());
        loop.advance(120);
        ASSERT_TRUE(settle());
        ASSERT_EQ(got.size(), 1u);
        if (c.error == nullptr) {
            EXPECT_FALSE(NetError::isFailure(got[0])) << got[0].toJson();
            EXPECT_EQ(got[0]["token"].stringValue(), net().token());
        } else {
            EXPECT_TRUE(got[0].contains(c.error)) << got[0].toJson();
        }
    }
    ControllerSetup setup = ControllerSetup::current();
    setup.reachability = &reachability;
    ControllerSetup::install(std::move(setup));
}

// --- every request ends in exactly one callback ------------------------------------------------------------

struct FailureCase {
    const char* name;
    bool offline = false;
    std::optional<GameFault> fault;
    const char* options = nullptr; // JSON, or none
    const char* blockKey;          // "net_error", "server_error"
    const char* itemDomain;
    bool tip; // "网络不给力！"
};

class NetManagerFailureTest : public NetTest, public ::testing::WithParamInterface<FailureCase> {
  protected:
    NetManagerFailureTest() { requestTimeout = 0.3; }

    // Logged in: on a busy machine the login itself can miss the short
    // time-out; it is tried again once its pause is over.
    void loginWithinTheTimeOut() {
        for (int tries = 0; tries < 5 && net().token().empty(); ++tries) {
            if (tries > 0) advance(120); // past the pause a failed login waits
            net().login();
            ASSERT_TRUE(settle());
        }
        ASSERT_FALSE(net().token().empty());
        forgetRecorded();
    }
};

TEST_P(NetManagerFailureTest, GetWithBlockAndItemEndsOnce) {
    const FailureCase& c = GetParam();
    loginWithinTheTimeOut();
    if (c.offline) reachability.setInternetReachable(false);
    if (c.fault) server.enqueueFault(*c.fault);
    NetManager::Options options;
    if (c.options != nullptr) options = parse(c.options);

    std::vector<Value> blockGot, itemGot;
    auto item = std::make_shared<NetCallBackItem>();
    item->addFinishedBlock([&](const Value& v) { itemGot.push_back(v); });
    GameConvert::getInstance().showWaiting();
    net().sendRequest(
        NetManager::Batch{{ActionGetBalance, {}}}, [&](const Value& v) { blockGot.push_back(v); }, item,
        options);
    ASSERT_TRUE(settle());

    ASSERT_EQ(blockGot.size(), 1u);
    ASSERT_EQ(itemGot.size(), 1u);
    EXPECT_TRUE(blockGot[0].contains(c.blockKey)) << blockGot[0].toJson();
    auto error = NetError::of(itemGot[0]);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, c.itemDomain);
    EXPECT_EQ(error->code, -1);
    EXPECT_FALSE(GameConvert::getInstance().isWaiting());
    EXPECT_EQ(netView.named("showNotification " + std::string(NetManager::kNetworkTip)).size(),
              c.tip ? 1u : 0u);
}

const char* kTipsYes = R"({"failedShowTips": true})";
const char* kTipsNo = R"({"failedShowTips": false})";
const char* kNoKey = "{}";

INSTANTIATE_TEST_SUITE_P(
    Cases, NetManagerFailureTest,
    ::testing::Values(FailureCase{"offline", true, {}, nullptr, "net_error", "没有网络", true},
                      FailureCase{"offlineTipsYes", true, {}, kTipsYes, "net_error", "没有网络", true},
                      FailureCase{"offlineNoKey", true, {}, kNoKey, "net_error", "没有网络", false},
                      FailureCase{"timeout", false, GameFault::delayed(std::chrono::milliseconds(2000)),
                                  nullptr, "net_error", "net_error", true},
                      FailureCase{"timeoutTipsYes", false,
                                  GameFault::delayed(std::chrono::milliseconds(2000)), kTipsYes, "net_error",
                                  "net_error", true},
                      FailureCase{"timeoutNoKey", false, GameFault::delayed(std::chrono::milliseconds(2000)),
                                  kNoKey, "net_error", "net_error", false},
                      FailureCase{"timeoutTipsNo", false, GameFault::delayed(std::chrono::milliseconds(2000)),
                                  kTipsNo, "net_error", "net_error", false},
                      // A cut connection is the same failure to the player as no answer in time.
                      FailureCase{"dropped", false, GameFault::of(GameFault::Kind::Drop), nullptr,
                                  "net_error", "net_error", true},
                      FailureCase{"droppedTipsNo", false, GameFault::of(GameFault::Kind::Drop), kTipsNo,
                                  "net_error", "net_error", false},
                      FailureCase{"http500", false, GameFault::of(GameFault::Kind::HttpError), nullptr,
                                  "net_error", "net_error", false},
                      FailureCase{"notJson", false, GameFault::of(GameFault::Kind::NotJson), nullptr,
                                  "server_error", "server_error", false},
                      FailureCase{"emptyObject", false, GameFault::of(GameFault::Kind::EmptyObject), nullptr,
                                  "server_error", "server_error", false},
                      FailureCase{"emptyArray", false, GameFault::of(GameFault::Kind::EmptyArray), nullptr,
                                  "server_error", "server_error", false}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

using NetManagerErrorTest = NetTest;

TEST_F(NetManagerErrorTest, RequestsWaitingForALoginThatCannotReachTheServerSayItOnce) {
    server.enqueueFault(GameFault::of(GameFault::Kind::Drop)); // the login's connection
    std::vector<Value> got;
    for (int i = 0; i < 2; ++i)
        net().sendRequest(Value(), ActionGetBalance, [&](const Value& v) { got.push_back(v); });
    net().sendRequest(Value(), ActionGetNotices, parse(kTipsNo));
    EXPECT_EQ(net().parkedCount(), 3u);
    ASSERT_TRUE(settle());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].contains("net_error"));
    EXPECT_EQ(netView.named("showNotification " + std::string(NetManager::kNetworkTip)).size(), 1u);
}

TEST_F(NetManagerErrorTest, StatusFalseShowsTheMessageAndReachesBlockItemOrTheActionsOwnHandling) {
    loginNow();
    server.enqueueFault(GameFault::statusFalse("m"));
    std::vector<Value> got;
    net().sendRequest(Value(), ActionGetBalance, [&](const Value& v) { got.push_back(v); });
    ASSERT_TRUE(settle());
    ASSERT_EQ(got.size(), 1u);
    auto error = NetError::of(got[0]["server_error"]);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "m");
    EXPECT_EQ(error->code, 1019);
    EXPECT_TRUE(got[0].contains("data"));
    EXPECT_EQ(netView.named("showNotification"), std::vector<std::string>{"showNotification m"});

    server.enqueueFault(GameFault::statusFalseWithoutMsg());
    auto item = std::make_shared<NetCallBackItem>();
    std::vector<std::string> failures;
    item->failure = [&](const Value& e) { failures.push_back(NetError::of(e)->domain); };
    net().sendRequest(Value(), ActionGetBalance, item);
    ASSERT_TRUE(settle());
    EXPECT_EQ(failures, std::vector<std::string>{"server_error"});
    EXPECT_EQ(netView.named("showNotification").size(), 1u);

    // Without either: the balance purchase sends the player to the store.
    server.enqueueFault(GameFault::statusFalseWithoutMsg());
    net().sendRequest(Value(), ActionBuyWithBalance);
    ASSERT_TRUE(settle());
    EXPECT_EQ(netView.named("showNotification").back(), "showNotification 您的余额额不足，请充值!");
    EXPECT_EQ(netView.named("showBoxWithInfo"), std::vector<std::string>{"showBoxWithInfo 3002"});
    EXPECT_EQ(netView.box(3002)["type"], Value("10"));
    netView.openTags.insert(3002);
    server.enqueueFault(GameFault::statusFalseWithoutMsg());
    net().sendRequest(Value(), ActionBuyWithBalance);
    ASSERT_TRUE(settle());
    EXPECT_EQ(netView.named("showStoreIndex"), std::vector<std::string>{"showStoreIndex 9"});
}

TEST_F(NetManagerErrorTest, OverlayStaysAfterAnAnswerWhenAskedButNotAfterATransportFailure) {
    loginNow();
    NetManager::Options keep = parse(R"({"NotHideWaitingAfterLoad": false})");
    GameConvert::getInstance().showWaiting();
    net().sendRequest(Value(), ActionGetBalance, keep);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(GameConvert::getInstance().isWaiting());

    server.enqueueFault(GameFault::of(GameFault::Kind::HttpError));
    net().sendRequest(Value(), ActionGetBalance, keep);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(GameConvert::getInstance().isWaiting());
}

TEST_F(NetManagerErrorTest, PostWithoutNetworkTellsTheBlockAndThePlayer) {
    loginNow();
    reachability.setInternetReachable(false);
    std::vector<Value> got;
    net().sendPostRequest(Value(), ActionUploadSave, [&](const Value& v) { got.push_back(v); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(NetError::of(got[0]["net_error"])->domain, "没有网络");
    EXPECT_EQ(netView.named("showNotification").size(), 1u);
    // Without a block the player is still told.
    net().sendPostRequest(Value(), ActionUploadSave);
    EXPECT_EQ(netView.named("showNotification").size(), 2u);
    EXPECT_EQ(net().outstandingCount(), 0u);
}

TEST_F(NetManagerErrorTest, NoAnswerBodyCrashesTheClient) {
    loginNow();
    std::mt19937 random(20261214);
    const std::vector<std::string> seeds = {
        R"([{"action":"1053","status":"true","msg":"","error_code":"0","data":{"list":[{"id":"a","type":"3","count":"2","message":"m"}]}}])",
        R"([{"action":1019,"status":"true","data":{"money":12}},{"action":"1060","status":"true","data":{"list":{"x":{"id":1}}}}])",
        R"([{"action":"1017","status":"true","data":{"type":3,"count":"1e308"}},7,"s",null,[1]])",
        R"([{"action":"1041","status":"true","data":{"order_id":5,"add_coins":"-9"}},{"action":"1010","status":"true","data":{"list":[{"name":"../x","content":"c"}]}}])",
        R"([{"action":"1037","status":"true","data":{"list":[1,{"party_id":[]}]}},{"action":"1012","status":"true","data":{"game_data":"{\"u\":"}}])",
        R"([{"action":"1026","status":"false","error_code":"2","msg":{"a":1}},{"action":"1049","status":"true","data":{"need_update":"2","url":7}}])",
    };
    const std::string alphabet = "[]{}\",:0123456789-truefalsnul \\u00e9\xff";
    auto body = [&](int i) {
        std::string text = seeds[static_cast<std::size_t>(i) % seeds.size()];
        switch (i % 3) {
        case 0: // cut short
            return text.substr(0, random() % (text.size() + 1));
        case 1: // a few bytes replaced
            for (int k = 0; k < 3; ++k)
                text[random() % text.size()] = alphabet[random() % alphabet.size()];
            return text;
        default: // noise
            std::string noise;
            for (std::size_t k = random() % 64; k > 0; --k)
                noise += alphabet[random() % alphabet.size()];
            return noise;
        }
    };
    for (int i = 0; i < 300; ++i) {
        int calls = 0;
        net().answerForTests({1053, 1019}, body(i),
                             i % 2 ? NetManager::Block([&](const Value&) { ++calls; }) : nullptr);
        if (i % 2) {
            EXPECT_EQ(calls, 1) << i;
        }
        // Rewards shown are taken, so the queue does not grow without end.
        while (!netView.answers.empty()) {
            netView.answerLast(6);
            netView.answers.pop_back();
        }
    }
    ASSERT_TRUE(settle());
}

// --- TLS
// ------------------------------------------------------------------------------------------------------

class NetManagerTlsTest : public NetTest {
  protected:
    NetManagerTlsTest() : NetTest(testserver::TestServer::Scheme::Https) {}
};

TEST_F(NetManagerTlsTest, TheServersCertificateIsTrustedOnlyWhenGiven) {
    // Without it the request fails once, and nothing reaches the server.
    std::vector<Value> got;
    net().sendRequest(Value(), ActionGetBalance, [&](const Value& v) { got.push_back(v); });
    ASSERT_TRUE(settle());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].contains("net_error"));
    EXPECT_TRUE(server.requests().empty());

    std::filesystem::path ca = tables->homeDir() / "ca.pem";
    std::ofstream(ca, std::ios::binary) << server.server().certificatePem();
    installWith(server.gameHost(), kTestRequestTimeoutSeconds, ca.string());
    net().sendRequest(Value(), ActionGetBalance, [&](const Value& v) { got.push_back(v); });
    ASSERT_TRUE(settle());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(NetError::isFailure(got[1])) << got[1].toJson();
    EXPECT_EQ(net().token(), "T1");
}

} // namespace
