#include "NetTestSupport.h"

#include "controller/JsonConvert.h"
#include "controller/JsonData.h"
#include "controller/ModelGlue.h"
#include "controller/ServerActions.h"

#include "model/General.h"

#include <algorithm>

// Every result the game handles, given as the game server gives it: the
// result of an action the game sends, as its own callers send it (a batch or
// a POST, with a block, an item or neither), alone and behind what the
// server adds of its own accord; and the result of an action the game never
// sends, in the answer to another request, before and behind that request's
// own result, with a block and without.
namespace {

using platform::Value;

Value resultJson(const std::string& text) {
    return Value::fromJson(text).value_or(Value());
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// How the game sends an action.
enum class Sent { Get, GetWithBlock, GetWithItem, PostWithBlock, Login, NeverSent };

class ServerRoutingTest : public NetTest {
  protected:
    struct Delivery {
        int action;
        Sent sent;
        std::string data; // the result's data as the server gives it (JSON)
        // What the result did, seen from outside; `got` is what the block or
        // item got (null for neither).
        std::function<void(const Value& got)> check;
        std::function<void()> prepare = [] {};
        bool fails = false; // the server gives the result failed (error_code 3)
    };

    // The block's or item's answer when `expected` reached it.
    static std::function<void(const Value&)> handedOn(const std::string& expected) {
        return [want = resultJson(expected)](const Value& got) { EXPECT_EQ(got, want); };
    }
    std::function<void(const Value&)> shown(std::string line) {
        return [this, line](const Value&) { EXPECT_TRUE(hasLine(netView.calls, line)) << line; };
    }
    std::function<void(const Value&)> kept(const Value& (NetManager::*kept)() const,
                                           const std::string& data) {
        return [this, kept, want = resultJson(data)](const Value&) { EXPECT_EQ((net().*kept)(), want); };
    }

    std::vector<Delivery> deliveries() {
        UserInfo& user = General::userInfo[0];
        Value save = JsonConvert::getInstance().dataToJson();
        Value visit = Value::Dictionary{{"u_id", "7"}, {"game_data", save}};
        Value restore = Value::Dictionary{{"game_data", save}};
        // An order known to the game, confirmed once the save that holds what it gives is on disk.
        auto knownOrder = [this, &user] {
            netMoney.orders = {"o1"};
            user.guideFlag = kGuideDone;
            ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(JsonConvert::getInstance().dataToJson()));
        };
        auto orderConfirmed = [this](const Value&) {
            EXPECT_TRUE(hasLine(netMoney.calls, "removeorderID o1"));
        };
        auto block = [](const char* data) { return handedOn(data); };
        return {
            {1003, Sent::Get, R"({"name": "玩家"})",
             [this](const Value&) { EXPECT_EQ(netView.box(2020), resultJson(R"({"name": "玩家"})")); }},
            {1004, Sent::Get, R"({"order_id": "o1", "add_fans": 2, "fans": 9})", orderConfirmed, knownOrder},
            {1008, Sent::Get, R"({"citizen_id": 10001, "weibo_id": "w5", "u_id": "5"})",
             [this](const Value&) {
                 EXPECT_TRUE(hasLine(netSocial.calls, "loadOtherUserInfoFriendShip w5"));
             }},
            {1011, Sent::PostWithBlock, "{}", block("{}")},
            {1012, Sent::GetWithBlock, R"({"game_data": ""})", block(R"({"game_data": ""})")},
            {1013, Sent::Get, R"({"list": [], "version": "2"})", shown("showBoxWithInfo 2021")},
            {1017, Sent::Get, R"({"type": "cash", "count": 5})", shown("showNotification 成功购买了5个楼币")},
            {1019, Sent::Get, R"({"money": "5"})", shown("setMoney 5")},
            {1020, Sent::GetWithBlock, R"({"trade_number": "t1"})", block(R"({"trade_number": "t1"})")},
            {1023, Sent::Get, "{}", shown("showMessage 您的游戏数据已经删除，重新启动游戏之后将重头开始。")},
            {1024, Sent::Get, visit.toJson(),
             [this](const Value&) { EXPECT_TRUE(hasLine(netSocial.calls, "setVisitData 7")); }},
            {1025, Sent::PostWithBlock, R"({"list": [{"u_id": "8"}]})",
             block(R"({"list": [{"u_id": "8"}]})")},
            {1026, Sent::Get, R"({"follow_count": 0})", kept(&NetManager::info1026, R"({"follow_count": 0})"),
             [&user] { user.guideFlag = 100; }},
            {1028, Sent::Get, R"({"apps": []})", shown("showBoxWithInfo 2038")},
            {1029, Sent::Get, R"({"order_id": "o1", "add_gems": 50})", orderConfirmed, knownOrder},
            {1030, Sent::Get, "{}", [this](const Value&) { EXPECT_TRUE(hasLine(sentActions(), "1051")); }},
            {1032, Sent::GetWithBlock, "{}", block("{}")},
            {1033, Sent::GetWithBlock, R"({"list": []})", block(R"({"list": []})")},
            {1034, Sent::Login, R"({"token": "T9", "u_id": "42", "PHPSESSID": "S9"})",
             [this](const Value&) { EXPECT_EQ(net().token(), "T9"); }, [this] { server.issue("T9", "S9"); }},
            {1035, Sent::GetWithItem, R"({"generated_code": "G1", "secret": "S1"})",
             handedOn(R"({"generated_code": "G1", "secret": "S1"})")},
            {1037, Sent::Get, R"({"list": {}})", shown("showBoxWithInfo 2025")},
            {1038, Sent::Get, R"({"u_id": "9", "name": "邻居"})",
             shown(R"(insertOneRankData {"u_id":"9","name":"邻居"})")},
            {1039, Sent::Get, R"({"u_id": "9", "name": "邻居"})", shown(R"(deleteOneRankData "9")")},
            {1040, Sent::Get, R"({"show_wall": 1})", kept(&NetManager::info1040, R"({"show_wall": 1})")},
            {1041, Sent::Get, R"({"order_id": "o1", "add_coins": 1})", orderConfirmed, knownOrder},
            {1043, Sent::GetWithItem, R"({"list": {"sys_task": {"isDownload": "0"}}})", handedOn("null")},
            {1045, Sent::Get, R"({"id": "r1"})",
             [this](const Value&) {
                 EXPECT_TRUE(hasLine(netMoney.calls, R"(addIAPRewardItem {"id":"r1"})"));
             }},
            {1046, Sent::Get, R"({"price": "12.5"})",
             [this](const Value&) { EXPECT_TRUE(hasLine(netMoney.calls, "setTotalPrice 12.500000")); }},
            {1047, Sent::GetWithBlock, R"({"follow_list": []})", block(R"({"follow_list": []})")},
            {1048, Sent::Get, R"({"show": 0})", kept(&NetManager::info1048, R"({"show": 0})")},
            {1049, Sent::Get, R"({"need_update": 1, "update_msg": "新版", "url": "https://example.com/t"})",
             shown("showAlert 2 更新提示 新版 [以后再说] [立即去更新]")},
            {1050, Sent::Get, R"({"price": "6"})",
             [&user](const Value&) { EXPECT_EQ(user.rechargeCount, 1); },
             [&user] { user.rechargeCount = 0; }},
            {1051, Sent::Get, R"({"flag": "0"})", kept(&NetManager::info1051, R"({"flag": "0"})")},
            // Shown, or next behind a gift's message that came first.
            {1053, Sent::Get, R"({"list": [{"id": "A", "type": "3", "count": "5", "message": "奖励A"}]})",
             [this](const Value&) {
                 const Value& waiting = net().serverReward();
                 EXPECT_TRUE(hasLine(netView.calls, "showMessage 奖励A") ||
                             (waiting.count() > 1 && waiting.at(waiting.count() - 2)["id"] == Value("A")));
             }},
            {1054, Sent::Get, R"({"id": "R"})",
             [this](const Value&) { EXPECT_FALSE(net().isRewardIdExist("R")); },
             [this] { net().addRewardId("R"); }},
            {1057, Sent::PostWithBlock, "{}", block("{}")},
            {1058, Sent::Get, R"({"k": "8"})",
             [this](const Value&) { EXPECT_EQ(net().info1058(), resultJson(R"({"k": "8"})")); }},
            {1059, Sent::Get, R"({"k": "9"})",
             [this](const Value&) { EXPECT_EQ(net().info1059(), resultJson(R"({"k": "9"})")); }},
            {1060, Sent::Get, R"({"list": [], "new": []})",
             kept(&NetManager::info1060, R"({"list": [], "new": []})")},
            {1061, Sent::GetWithBlock, R"({"id": "n1", "new": [{"type": 1, "content": "公告"}]})",
             block(R"({"id": "n1", "new": [{"type": 1, "content": "公告"}]})")},
            {1062, Sent::GetWithBlock, "{}", block("{}")},

            // What the server gives of its own accord.
            {1001, Sent::NeverSent, "{}",
             shown("showMessage 登录失败,此设备已经绑定过其他微博，请登录最初绑定的微博!"), [] {}, true},
            {1005, Sent::NeverSent, R"({"list": [{"weibo_id": "w9", "u_name": "玩家", "u_sex": "f"}]})",
             [](const Value&) {
                 EXPECT_EQ((*General::getFriendUnusedMapByAddType(5))[0], std::vector<std::string>{"w9"});
             },
             [] {
                 *General::getFriendInfoMapByAddType(5) = {};
                 *General::getFriendUnusedMapByAddType(5) = {};
             }},
            {1009, Sent::NeverSent, R"({"add_gems": 4})",
             [&user, this](const Value&) { EXPECT_EQ(user.gems, gemsBefore + 4); }},
            {1010, Sent::NeverSent,
             Value(
                 Value::Dictionary{{"list", Value::Array{Value::Dictionary{
                                                {"name", "sys_weibo"},
                                                {"content", TableFixtures::encipherForJson(
                                                                {"<rows", ">", "<r", "id", "=", "\"1\"",
                                                                 "info", "=", "\"x\"", "/>", "</rows", ">"})},
                                                {"edit_time", "99"}}}}})
                 .toJson(),
             [this](const Value&) { EXPECT_EQ(defaults->get("sys_weibo"), Value("99")); },
             [this] { defaults->set("sys_weibo", Value("1")); }},
            {1021, Sent::NeverSent, R"({"need_update": 1, "update_msg": "新版"})",
             shown("showAlert 2 更新提示 新版 [以后再说] [立即去更新]")},
            {1027, Sent::NeverSent, R"({"add_coins": 7, "message": {"add_coins": "送你金币"}})",
             shown("showMessage 送你金币")},
            {1036, Sent::NeverSent, restore.toJson(),
             [](const Value&) { EXPECT_FALSE(JsonData::getInstance().tmpDownloadData.isNull()); },
             [] { JsonData::getInstance().tmpDownloadData = Value(); }},
        };
    }

    // Sends the action as the game does and waits for its end; what the
    // block or item got (null for neither).
    Value send(const Delivery& delivery) {
        std::optional<Value> got;
        auto block = [&got](const Value& answer) { got = answer; };
        const Value none;
        switch (delivery.sent) {
        case Sent::Get:
            net().sendRequest(none, delivery.action);
            break;
        case Sent::GetWithBlock:
            net().sendRequest(none, delivery.action, block);
            break;
        case Sent::GetWithItem: {
            auto item = std::make_shared<NetCallBackItem>();
            item->addFinishedBlock(block);
            net().sendRequest(none, delivery.action, item);
            break;
        }
        case Sent::PostWithBlock:
            net().sendPostRequest(none, delivery.action, block);
            break;
        case Sent::Login:
            net().login();
            break;
        case Sent::NeverSent:
            ADD_FAILURE() << "the game never sends " << delivery.action;
            break;
        }
        EXPECT_TRUE(settle());
        return got.value_or(Value());
    }

    // The game's state before a delivery. The player takes the gifts an
    // earlier one brought, a message at a time (the next comes up a moment
    // after the last is taken).
    void prepare(const Delivery& delivery) {
        for (int left = 200; left > 0 && net().serverReward().count() > 0; --left) {
            net().rewardAlertView(0); // what the message's button does
            loop.advance(0.7);
        }
        ASSERT_TRUE(settle()); // what the server hears of them
        server.clearEveryAnswer();
        forgetRecorded();
        server.setData(std::to_string(delivery.action), resultJson(delivery.data));
        delivery.prepare();
        gemsBefore = General::userInfo[0].gems;
    }

    int gemsBefore = 0;
};

// A gift the server adds of its own accord.
constexpr const char* kGift = R"({"add_goods": 2, "message": {"add_goods": "送你货物"}})";

// Gems and a gift the server adds before the result reach their handlers,
// and the result reaches its own block, item or handler.
TEST_F(ServerRoutingTest, TheResultOfEachActionTheGameSendsReachesWhatItWasSentFor) {
    General::userInfo[0].guideFlag = 100;
    loginNow();
    for (const Delivery& delivery : deliveries()) {
        if (delivery.sent == Sent::NeverSent) continue;
        int gemsAlone = 0; // the gems the result itself gives
        for (bool behind : {false, true}) {
            SCOPED_TRACE(std::to_string(delivery.action) + (behind ? ", behind gems and a gift" : ", alone"));
            prepare(delivery);
            if (behind) {
                server.addToEveryAnswerFirst("1009", resultJson(R"({"add_gems": "3"})"));
                server.addToEveryAnswerFirst("1027", resultJson(kGift));
            }
            Value got = send(delivery);
            delivery.check(got);
            const int gems = General::userInfo[0].gems - gemsBefore;
            if (!behind) {
                gemsAlone = gems;
            } else if (delivery.action != 1034) { // the login's follow-up answers hold them too
                // Every answer brings the gems, those to what the result sent in turn too.
                EXPECT_EQ(gems, gemsAlone + 3 * static_cast<int>(server.requests().size()));
                EXPECT_TRUE(hasLine(netView.calls, "showMessage 送你货物"));
            }
        }
    }
}

TEST_F(ServerRoutingTest, WhatTheServerGivesUnaskedReachesItsHandlerAndLeavesTheRequestItsOwnResult) {
    General::userInfo[0].guideFlag = 100;
    loginNow();
    enum class Place { Behind, Before, BeforeABlocksOwn, BehindAnotherBeforeABlocksOwn, BehindABlocksOwn };
    const std::pair<Place, const char*> places[] = {
        {Place::Behind, "behind the request's own result"},
        {Place::Before, "before the request's own result"},
        {Place::BeforeABlocksOwn, "before the own result of a request with a block"},
        {Place::BehindAnotherBeforeABlocksOwn,
         "behind another before the own result of a request with a block"},
        {Place::BehindABlocksOwn, "behind the own result of a request with a block"},
    };
    // The requests that carry it: the device report (no handler, no block)
    // and a notice's text (a block).
    const char* notice = R"({"id": "n1", "new": [{"type": 1, "content": "公告"}]})";
    for (const Delivery& delivery : deliveries()) {
        if (delivery.sent != Sent::NeverSent) continue;
        for (const auto& [place, what] : places) {
            SCOPED_TRACE(std::to_string(delivery.action) + ", " + what);
            prepare(delivery);
            server.setData("1061", resultJson(notice));
            const std::string code = std::to_string(delivery.action);
            if (place == Place::BehindAnotherBeforeABlocksOwn)
                server.addToEveryAnswerFirst(delivery.action == 1009 ? "1027" : "1009",
                                             resultJson(delivery.action == 1009 ? kGift : R"({"add_gems": "0"})"));
            const bool first = place != Place::Behind && place != Place::BehindABlocksOwn;
            if (delivery.fails)
                server.addFailureToEveryAnswer(code, "3", first);
            else if (first)
                server.addToEveryAnswerFirst(code, resultJson(delivery.data));
            else
                server.addToEveryAnswer(code, resultJson(delivery.data));

            std::optional<Value> got;
            if (place == Place::Behind || place == Place::Before) {
                net().sendRequest(Value(), ActionReportDevice);
            } else {
                net().sendRequest(Value(Value::Dictionary{{"id", "n1"}}), ActionGetNoticeDetail,
                                  [&got](const Value& answer) { got = answer; });
            }
            ASSERT_TRUE(settle());
            delivery.check(Value());
            if (place != Place::Behind && place != Place::Before) {
                ASSERT_TRUE(got.has_value());
                EXPECT_EQ(*got, resultJson(notice)) << "the block got another action's result";
            }
        }
    }
}

} // namespace
