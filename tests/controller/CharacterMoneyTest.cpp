/*
 * Tests the player's character, which covers its name check, creation, look and gender, along with
 * buying looks, payment amounts, the rating prompt, store links, the share reward, offer walls and
 * purchase callbacks. The fixture extends LifeServerTest, so requests to the recording server can
 * be settled and inspected. SetUp adds the dialog texts and the three OTHER_RENT settings the
 * share reward reads. create and press drive GameConvert's button handler. framedRecord matches
 * one behaviour-log line, and lastSavePlayer returns the newest 1002 payload the server received.
 */
#include "LifeServerSupport.h"

#include "controller/DailyNoteManager.h"
#include "controller/GameConvert.h"
#include "controller/JsonConvert.h"
#include "controller/JsonData.h"
#include "controller/ModelGlue.h"
#include "controller/MoneyServices.h"

#include "model/EventBase.h"
#include "model/EventManage.h"
#include "model/General.h"
#include "model/UserInfo.h"

#include "platform/UserDefaults.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <regex>

// The player's character, the looks, the rating prompt, money checks, the
// share reward and the offer walls.
class CharacterMoneyTest : public LifeServerTest {
  protected:
    void SetUp() override {
        LifeServerTest::SetUp();
        tables->writeBundle("sys_info_zh-Hans", TableFixtures::rows(R"(
            <r id="1050" info="给个好评"/><r id="1051" info="去评论"/><r id="1052" info="以后再评"/>
            <r id="1053" info="永不"/><r id="2014" info="喜欢就评一下吧"/>
            <r id="2004" info="楼币不足，要去充值吗？"/><r id="2005" info="金币不足，要去兑换吗？"/>)"));
        // With A=300, B=3 and C=60, 9 floors give 300 + (9/5)^3*60 = 360 using integer division,
        // and a fifth of that is 72.
        addSettings(R"(<r type="OTHER_RENT_A" value="300"/><r type="OTHER_RENT_B" value="3"/>
                       <r type="OTHER_RENT_C" value="60"/>)");
    }
    // The character-creation panel confirmed with that look, gender and name.
    void create(int look, int sex, const std::string& name) {
        view.createLook = look;
        view.createSex = sex;
        view.createName = name;
        view.clear();
        press(button(62));
    }
    // A behaviour-log line of that record: "[local time]{record} ".
    static std::regex framedRecord(const std::string& record) {
        // The pipe is escaped because in a regex it means alternation, and records are
        // pipe-separated.
        std::string escaped = std::regex_replace(record, std::regex(R"(\|)"), R"(\|)");
        // The line must begin the text or follow a newline, carry a bracketed timestamp made of
        // digits, and end with the record in braces and " \n".
        return std::regex(R"((^|\n)\[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\]\{)" + escaped + R"(\} \n)");
    }
    // The data of the last 1002 sent (null when none).
    platform::Value lastSavePlayer() {
        // Waits for the server first, then scans every request and keeps the last one carrying
        // 1002 data.
        EXPECT_TRUE(settle());
        platform::Value last;
        for (const auto& request : server.requests())
            if (!request.dataFor("1002").isNull()) last = request.dataFor("1002");
        return last;
    }
};

TEST_F(CharacterMoneyTest, TheCharacterNameIsCheckedOverCodePoints) {
    struct Case {
        std::string name;
        bool passes;
    };
    // Twenty Latin letters pass and twenty-one fail, while ten CJK characters pass and eleven
    // fail. Surrounding spaces, including the ideographic space and line separator, are trimmed.
    // Digits, mixed scripts, an empty name and a broken multi-byte sequence are refused.
    const std::vector<Case> cases = {
        {"ab", true},
        {std::string(20, 'x'), true},
        {"张三", true},
        {"一二三四五六七八九十", true},
        {" ab \n", true},
        {"\u3000张三\u2028", true},
        {"a", false},
        {"ab1", false},
        {std::string(21, 'x'), false},
        {"一二三四五六七八九十一", false},
        {"ab张", false},
        {"", false},
        {"\xE5\xBC", false},
    };
    for (const Case& c : cases) {
        // A passing name sets isCreatePlayer, so it is cleared before each case.
        General::userInfo[0].isCreatePlayer = false;
        create(20001, 0, c.name);
        bool refused = !view.named("showNotification 名字格式不正确").empty();
        EXPECT_EQ(refused, !c.passes) << c.name;
        EXPECT_EQ(General::userInfo[0].isCreatePlayer, c.passes) << c.name;
    }
    // Look 0 means no look was chosen, so the press gives that notice and nothing else.
    create(0, 0, "ab");
    EXPECT_EQ(view.calls, (std::vector<std::string>{"showNotification 请选择一个形象!"}));
}

// A new player's tower is saved first at the guide's end: the server hears
// of the character then, once the save holds it.
TEST_F(CharacterMoneyTest, ACreatedCharacterIsStoredAndToldToTheServerOnceASaveHoldsIt) {
    loginNow();
    // The new player's tower as the start wrote it.
    JsonData& data = JsonData::getInstance();
    // The initial save is written first, so a save exists that does not yet hold a character.
    ASSERT_TRUE(data.AsynSaveUserData(JsonConvert::getInstance().dataToJson()));
    // Parses the stored save and reports whether it marks the player as created. A missing save
    // becomes "", which fails to parse, giving false.
    auto savedCharacter = [&data] {
        std::optional<platform::Value> save = platform::Value::fromJson(data.getUserData().value_or(""));
        return save && (*save)["u"]["isCreatePlayer"].boolValue();
    };
    General::userInfo[0].playerCitizenID = 20003;
    // The padded name is trimmed and passes, and the second create repeats it. The purchase list
    // still holds 20002 only once.
    create(20002, 1, " 小红 ");
    create(20002, 1, "小红");
    const UserInfo& user = General::userInfo[0];
    EXPECT_TRUE(user.isCreatePlayer);
    EXPECT_EQ(user.playerName, "小红");
    EXPECT_EQ(user.playerGender, "f");
    EXPECT_EQ(user.playerCitizenID, 20002);
    EXPECT_EQ(std::count(user.purcharseCitizenList.begin(), user.purcharseCitizenList.end(), 20002), 1);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"removeCitizenFromFloor 20002 1",
                                                    "addCitizenToFloor 20002 1", "closePlayerCreateView"}));
    // Creation alone sends nothing: no 1002 request exists until a save holds the character.
    EXPECT_TRUE(lastSavePlayer().isNull()) << "told before a save holds it";
    EXPECT_FALSE(savedCharacter());
    // Marking the guide done before saveGameData is what lets this save carry the character and
    // trigger the 1002 request.
    General::userInfo[0].guideFlag = kGuideDone;
    GameConvert::getInstance().saveGameData(); // the guide's end
    platform::Value sent = lastSavePlayer();
    EXPECT_EQ(sent["name"].stringValue(), "小红");
    EXPECT_EQ(sent["gender"].stringValue(), "f");
    EXPECT_EQ(sent["citizen_id"].stringValue(), "20002");
    EXPECT_TRUE(savedCharacter());
}

TEST_F(CharacterMoneyTest, TheLookSetsTheGenderAndMovesTheFigure) {
    General::userInfo[0].playerCitizenID = 20004;
    // Setting the look moves the figure from the old look to the new one on floor 1, and gender
    // follows the id: 20001 gives "m", 20002 gives "f".
    convert.setPlayerCitizenID(20001);
    EXPECT_EQ(General::userInfo[0].playerGender, "m");
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"removeCitizenFromFloor 20004 1", "addCitizenToFloor 20001 1"}));
    convert.setPlayerCitizenID(20002);
    EXPECT_EQ(General::userInfo[0].playerGender, "f");
}

TEST_F(CharacterMoneyTest, RandomLooksAreDifferentAndOfOneGender) {
    // Gender 1 yields three distinct odd-numbered looks.
    std::vector<OCCitizenInfoPtr> looks = convert.getCitizenWithGender(1, 3);
    ASSERT_EQ(looks.size(), 3u);
    for (const auto& look : looks)
        EXPECT_EQ(look->citizenId() % 2, 1);
    EXPECT_NE(looks[0]->citizenId(), looks[1]->citizenId());
    // Only two female looks: the search ends with what it found.
    EXPECT_EQ(convert.getCitizenWithGender(0, 5).size(), 2u);
    // Choosing random looks marks none of them as used.
    EXPECT_TRUE(General::usedCitizenIds.empty());
}

// Type 1 pays in gems. Value is the price and value2 is the look, so 30 gems buy look 20003 and
// leave 0.
TEST_F(CharacterMoneyTest, BuyingALookPaysSavesAndLogs) {
    loginNow();
    General::userInfo[0].guideFlag = 100;
    General::userInfo[0].gems = 30;
    General::userInfo[0].playerName = "ab";
    General::userInfo[0].playerGender = "m";
    view.openTags = {2020};
    ASSERT_TRUE(JsonData::getInstance().initAllData());
    auto buy = button(66, 30);
    buy->setType(1);
    buy->setValue2(20003);
    press(buy);
    // flush lets the save complete before its backup is counted.
    JsonData::getInstance().flush();
    EXPECT_EQ(General::userInfo[0].gems, 0);
    EXPECT_EQ(General::userInfo[0].playerCitizenID, 20003);
    EXPECT_EQ(JsonData::getInstance().getAllBackupFiles().size(), 1u); // saved: the save is backed up first
    EXPECT_FALSE(view.named("closeViewByTag 2021").empty());
    EXPECT_FALSE(view.named("changePlayerCardCitizen 20003").empty());
    EXPECT_EQ(lastSavePlayer()["citizen_id"].stringValue(), "20003");
    std::optional<std::string> log = DailyNoteManager::getInstance().generatedString();
    ASSERT_TRUE(log.has_value());
    // The logged record carries the price of 30 and the 0 gems left.
    EXPECT_TRUE(std::regex_search(*log, framedRecord("1021|30|0"))) << *log;

    // Too few gems: the charge dialog, whose apply opens the recharge panel.
    view.clear();
    // The player now has 0 gems, so a price of 5 opens the charge dialog. Answering with button 4
    // opens the recharge panel, box 3002.
    buy->setValue(5);
    press(buy);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"showMessageWithCancel 楼币不足，要去充值吗？"}));
    view.answerLast(4);
    EXPECT_FALSE(view.named("showBoxWithInfo 3002").empty());
    // Too few coins: the exchange dialog.
    view.clear();
    General::userInfo[0].coins = 10;
    // Type 2 pays in coins, and 10 coins can't meet a price of 11.
    buy->setType(2);
    buy->setValue(11);
    press(buy);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"showMessageWithCancel 金币不足，要去兑换吗？"}));
    // A price below 0 buys nothing.
    view.clear();
    // A negative price shows nothing and leaves the coins as they were.
    buy->setValue(-100);
    press(buy);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(General::userInfo[0].coins, 10);
}

TEST_F(CharacterMoneyTest, TheFollowRewardIsPaidOnTheAnswerAndLoggedWithItsTime) {
    General::userInfo[0].gems = 7;
    // The press alone pays nothing; the gem arrives on answer 0, taking 7 to 8.
    press(button(69));
    EXPECT_EQ(General::userInfo[0].gems, 7);
    view.answerLast(0);
    EXPECT_EQ(General::userInfo[0].gems, 8);
    std::optional<std::string> log = DailyNoteManager::getInstance().generatedString();
    ASSERT_TRUE(log.has_value());
    // The record holds the reward of 1 and the new total of 8.
    EXPECT_TRUE(std::regex_search(*log, framedRecord("1019|1|8"))) << *log;

    // At the most gems there can be, the reward changes nothing.
    General::userInfo[0].gems = INT_MAX;
    press(button(69));
    view.answerLast(0);
    EXPECT_EQ(General::userInfo[0].gems, INT_MAX);
}

// Accepted amounts are 1 to 9999 in ASCII digits. Zero in any form, 10000, letters, an empty
// string, a sign and full-width digits are refused.
TEST_F(CharacterMoneyTest, PaymentAmounts) {
    for (const char* good : {"1", "9999", "50"})
        EXPECT_TRUE(GameConvert::checkMoney(good)) << good;
    for (const char* bad : {"0", "0000", "10000", "12a", "", "-5", "１２"})
        EXPECT_FALSE(GameConvert::checkMoney(bad)) << bad;
}

TEST_F(CharacterMoneyTest, TheRatingPromptWaitsADayAfterLaterAndNeverReturnsOnceAnswered) {
    platformClock.set(1700000000);
    convert.commentAlert();
    ASSERT_EQ(shell.calls, (std::vector<std::string>{
                               "showSystemAlert 2034 给个好评 喜欢就评一下吧 以后再评 去评论 永不"}));
    // Answer 0 puts the prompt off for a day. At 86399 s it is still silent, and at 86400 s it
    // shows again.
    shell.alertAnswer(0);
    shell.calls.clear();
    platformClock.advance(86399);
    convert.commentAlert();
    EXPECT_TRUE(shell.calls.empty());
    platformClock.advance(1);
    convert.commentAlert();
    ASSERT_EQ(shell.calls.size(), 1u);

    shell.calls.clear();
    // Answer 1 opens the review page, and after that the prompt never returns, even ten days
    // later.
    shell.alertAnswer(1);
    EXPECT_EQ(shell.calls,
              (std::vector<std::string>{"openURL itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/"
                                        "viewContentsUserReviews?type=Purple+Software&id=900000001"}));
    shell.calls.clear();
    platformClock.advance(10 * 86400);
    convert.commentAlert();
    EXPECT_TRUE(shell.calls.empty());

    // Clearing the stored state lets the prompt show again, so the "never" answer (2) can be
    // checked the same way.
    defaults->set("commentState", 0);
    convert.commentAlert();
    shell.alertAnswer(2);
    shell.calls.clear();
    platformClock.advance(10 * 86400);
    convert.commentAlert();
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(CharacterMoneyTest, StorePagesOpenOnlyWithAnItemId) {
    // Only digits after "id" or "ID" and before a '?' name an item. The two valid links open items
    // 900000001 and 123; the others, and nullopt, open nothing.
    convert.openAppStore(std::string("https://itunes.apple.com/app/id900000001?mt=8"));
    convert.openAppStore(std::string("https://itunes.apple.com/app/ID123?x"));
    for (const char* bad : {"https://itunes.apple.com/app/900000001", "https://x.com/?a=1&id=5",
                            "https://itunes.apple.com/app/id900000001", "https://x.com/app/idabc?x"})
        convert.openAppStore(std::string(bad));
    convert.openAppStore(std::nullopt);
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"showStoreProduct 900000001", "showStoreProduct 123"}));
}

TEST_F(CharacterMoneyTest, TheShareRewardFollowsTheFloors) {
    // With the fixture's settings, 10 floors give 300 + 2^3*60 = 780 and a fifth of it, 156.
    // Thirty floors give 300 + 216*60 = 13260, kept as 13000, and a fifth of it, 2600.
    EXPECT_EQ(GameConvert::shareReward(9), 72);
    EXPECT_EQ(GameConvert::shareReward(10), 156);
    EXPECT_EQ(GameConvert::shareReward(30), 2600);
    General::userInfo[0].coins = 100;
    view.shownFloors = 9;
    // Sharing adds the 72-coin reward for the nine shown floors, taking 100 coins to 172, and
    // shows the message and the animation.
    convert.shareSuccess(1);
    EXPECT_EQ(General::userInfo[0].coins, 172);
    EXPECT_FALSE(view.named("showMessage 分享到新浪微博成功，返还72个金币").empty());
    EXPECT_FALSE(view.named("showRewardAnimation 72 1").empty());
}

// The reward is A + (F / 5)^B * C, its power held below 2^53, for any B a
// table gives: an int's most takes no more steps than 3 does, whatever the
// floors (a base of 0 or 1 stays what it is), and each reward is the
// formula's, its two leading digits kept, a fifth of it paid.
TEST_F(CharacterMoneyTest, TheShareRewardIsTheFormulasForAnyPowerTheTableGives) {
    // Floors are divided by 5 as integers, and negatives count as 0. The power applies only for
    // b>0, is capped at 9e15 and leaves a base of 0 or 1 as it is. The total is clamped, rounded
    // down to its two leading digits and reduced to a fifth.
    auto formula = [](int floors, int b) {
        double power = b > 0 ? std::min(std::pow(std::max(floors, 0) / 5, b), 9e15) : 1;
        auto r = static_cast<std::int64_t>(std::clamp(300 + power * 60, 0.0, 9e18));
        std::int64_t scale = 1;
        // For example, 13260 grows the scale to 1000, since 13260/1000 = 13 is below 100, so 13000
        // is kept.
        while (r / scale >= 100)
            scale *= 10;
        return static_cast<std::int64_t>(static_cast<double>(r / scale * scale) * 0.2);
    };
    // B runs from INT_MIN to INT_MAX, so huge powers must be capped and powers of zero or less
    // must give 1.
    for (int b : {INT_MIN, -1, 0, 1, 3, 52, 53, 1000, INT_MAX}) {
        // Each pass replaces the three settings, and B is the only one that changes.
        addSettings(R"(<r type="OTHER_RENT_A" value="300"/><r type="OTHER_RENT_C" value="60"/>)"
                    R"(<r type="OTHER_RENT_B" value=")" +
                    std::to_string(b) + R"("/>)");
        for (int floors : {-5, 0, 4, 5, 9, 10, 14, 15, 30, 100, 1000, INT_MAX}) {
            EXPECT_EQ(GameConvert::shareReward(floors), formula(floors, b))
                << "B " << b << ", " << floors << " floors";
        }
    }
}

TEST_F(CharacterMoneyTest, AnOfferWallRowSpendsItsPointsOrOpensTheWall) {
    // A type 2 row with no points opens wall 2.
    auto row = button(75);
    row->setType(2);
    row->setValue2(2);
    press(row);
    EXPECT_EQ(money.calls, (std::vector<std::string>{"enterWall 2"}));

    money.calls.clear();
    // With 5 points, the row spends them through purcharse, announces 5 free gems, refreshes or
    // shows box 2028, and ends waiting.
    money.points[2] = 5;
    press(row);
    EXPECT_EQ(money.calls, (std::vector<std::string>{"purcharse 2"}));
    EXPECT_FALSE(convert.isWaiting());
    EXPECT_FALSE(view.named("showNotification 领取有米免费楼币奖励5楼币").empty());
    EXPECT_FALSE(view.named("updateBoxWithInfo 2028").empty() && view.named("showBoxWithInfo 2028").empty());

    // When the spend fails, waiting still ends and the failure notice is shown.
    money.spendWorks = false;
    press(row);
    EXPECT_FALSE(convert.isWaiting());
    EXPECT_EQ(view.named("showNotification").back(),
              "showNotification 领取有米免费楼币奖励失败，网络连接可能有问题");
}

TEST_F(CharacterMoneyTest, TheShareTextIsDrawnFromTheTable) {
    tables->writeBundle("sys_weibo", TableFixtures::rows(R"(
        <r id="101" info="我的大楼"/><r id="102" info="快来看"/><r id="103" info="一起盖楼"/>)"));
    reload();
    // With the random source fixed at 5 and three rows, row 103 is chosen. The source is reset
    // straight away so that later draws are not fixed.
    GameConvert::setWeiboRandom([] { return 5; });
    platform::Value content = convert.getWeiboContent();
    GameConvert::setWeiboRandom({});
    EXPECT_EQ(content["sendId"].intValue(), 103);
    EXPECT_EQ(content["sendContent"].stringValue(), "一起盖楼");
}

TEST_F(CharacterMoneyTest, ACreditedPurchaseGoesToTheMenuAndTheStorePanelFollowsThePrices) {
    std::vector<std::string> seen;
    // The listener for box 3002 records "key type data". Its data must point to an int, as the
    // credit callback's does.
    struct Recharge : EventBase {
        explicit Recharge(std::vector<std::string>& out) : out(out) {}
        void onEventHandle(int type, void* key, void* data) override {
            out.push_back(std::string(static_cast<const char*>(key)) + " " + std::to_string(type) + " " +
                          std::to_string(*static_cast<int*>(data)));
        }
        std::vector<std::string>& out;
    } menu(seen);
    static char name[] = "Menu";
    EventManage::addEvent(3002, 1, name, &menu);
    // A credited purchase of 60 reaches the menu as event type 21 with data 60.
    convert.addGemsCallback(60);
    EXPECT_EQ(seen, (std::vector<std::string>{"Menu 21 60"}));

    convert.showWaiting();
    // A successful fetch ends waiting and shows the store panel as type "1". A failed fetch leaves
    // no panel.
    convert.productFetchedFinished(true);
    EXPECT_EQ(view.box(3002)["type"].stringValue(), "1");
    EXPECT_FALSE(convert.isWaiting());
    convert.productFetchedFinished(false);
    EXPECT_TRUE(view.box(3002).isNull());
}
