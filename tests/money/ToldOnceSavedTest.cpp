// What the game tells the game server it gave (a server reward's
// acknowledgement, an App Store order's confirmation) is in the save on
// disk first, with the id that says it was given.
#include "MoneyTestSupport.h"

#include "controller/FileWriteQueue.h"
#include "controller/JsonConvert.h"
#include "controller/JsonData.h"
#include "controller/ModelGlue.h"
#include "controller/ServerGrants.h"

#include "model/General.h"

#include "platform/KillSnapshots.h"

using moneytest::parse;
using platform::Value;

namespace {

class ToldOnceSavedTest : public moneytest::MoneyNetTest {
  protected:
    // The player past the guide, with this money, saved.
    void startSaved() {
        loginNow();
        UserInfo& user = General::userInfo[0];
        user.guideFlag = kGuideDone;
        user.coins = 1000;
        user.gems = 10;
        user.goods = 5;
        ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(JsonConvert::getInstance().dataToJson()));
    }
    // The game started again on the home as it is, logged in.
    void startAgain() {
        resetMoneyForTests();
        NetManager::resetForTests();
        JsonData::resetForTests();
        FileWriteQueue::resetForTests();
        ServerGrants::resetForTests();
        defaults = std::make_shared<platform::UserDefaults>(defaults->file());
        ControllerSetup setup = ControllerSetup::current();
        setup.userDefaults = defaults;
        ControllerSetup::install(std::move(setup));
        General::userInfo[0] = UserInfo();
        ASSERT_TRUE(JsonData::getInstance().formatUserData());
        // What the login's answers show stays for the player to take.
        net().login();
        ASSERT_TRUE(settle());
    }
    bool heard(const std::string& action) const {
        for (const auto& request : server.requests())
            for (const auto& code : request.actions)
                if (code == action) return true;
        return false;
    }
    double money(int type) const {
        const UserInfo& user = General::userInfo[0];
        return type == 3 ? user.gems : type == 4 ? user.coins : user.goods;
    }
};

} // namespace

// Each grant the server hears of, the game killed before each file it puts
// in place from the grant to the server's note of it, and once all is
// done: started again on the home the kill left, the server sends again
// what it has not heard of, and the player ends with the grant once, never
// none and never twice.
TEST_F(ToldOnceSavedTest, AGameKilledAtAnyFileAfterAGrantHasItOnce) {
    struct Case {
        const char* what;
        const char* told; // what the server hears
        int type;         // 3 gems, 4 coins, 5 goods
        int action;       // the server's answer that gives
        const char* answer;
    };
    const Case cases[] = {
        {"a reward of coins", "1054", 4, 1053,
         R"({"list": [{"id": "R1", "type": "4", "count": "300", "message": "奖励"}]})"},
        {"a reward of goods", "1054", 5, 1053,
         R"({"list": [{"id": "R2", "type": "5", "count": "300", "message": "奖励"}]})"},
        {"a reward of gems", "1054", 3, 1053,
         R"({"list": [{"id": "R3", "type": "3", "count": "300", "message": "奖励"}]})"},
        {"an order of gems", "1030", 3, ActionCheckGemsOrder, R"({"order_id": "ORDER", "add_gems": 300})"},
        // (coins stop at their cap here: only a loss shows)
        {"an order of coins", "1030", 4, ActionCheckCoinOrder, R"({"order_id": "ORDER", "add_coins": 1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startSaved();
        if (c.action != 1053) {
            IAPManager::getInstance().saveOrder("RECEIPT", c.action == ActionCheckGemsOrder ? 1 : 3, 0);
        }
        // The order's id is the queue's own.
        std::string text = c.answer;
        if (c.action != 1053) {
            const std::string id = queue()["RECEIPT"]["orderID"].stringValue();
            text.replace(text.find("ORDER"), 5, id);
        }
        const double before = money(c.type);
        // The server gives, or gives again what it has not heard of.
        auto give = [&] {
            // Unless the login's answer shows it already.
            if (netView.named("showMessage").empty()) answer(c.action, parse(text));
            if (!netView.named("showMessage").empty()) netView.answerLast(0);
            ASSERT_TRUE(settle());
            netView.clear();
        };
        KillSnapshots kills(tables->homeDir(), [&] { return heard(c.told) ? "heard" : ""; });
        give();
        ASSERT_TRUE(heard(c.told));
        const double given = money(c.type) - before;
        ASSERT_GT(given, 0);
        kills.stop();
        ASSERT_FALSE(kills.shots().empty());
        for (const KillSnapshots::Shot& shot : kills.shots()) {
            SCOPED_TRACE((shot.file.empty()
                              ? "killed later"
                              : "killed before " + shot.file.filename().string() + " was put in place") +
                         (shot.note.empty() ? ", not heard" : ", heard"));
            kills.restore(shot);
            startAgain();
            if (shot.note.empty() && (c.action == 1053 || queue().count() > 0)) give();
            EXPECT_EQ(money(c.type), before + given);
        }
        server.clearRequests();
        server.setData(std::to_string(c.action), Value::Dictionary{});
        resetMoneyForTests();
        ServerGrants::resetForTests();
    }
}
