#include "AppTestSupport.h"
#include "GuideFinger.h"

#include "panels/DataRecoverView.h"
#include "panels/QuestionView.h"
#include "panels/SettingView.h"
#include "panels/UserInfoView.h"

#include "shell/AppShell.h"
#include "shell/MenuBar.h"
#include "shell/MenuView.h"
#include "shell/NotifyView.h"
#include "shell/QYGlobal.h"

#include "social/DrawFloorView.h"
#include "social/FloorRankView.h"

#include "money/ChargeView.h"
#include "money/StoreView.h"

#include "ui/ScrollView.h"
#include "ui/TextInput.h"

#include "../platform/LogCapture.h"

using namespace apptest;

// The program (GameStart) past the guide, its game server on this machine
// not there: nothing listens at the settings' address. The buttons are
// reached and pressed by taps at window points, as the player does.
class OfflineButtonsTest : public AppTest {
  protected:
    bool online() const override { return false; }
    void SetUp() override {
        AppTest::SetUp();
        startPastTheGuide();
    }

    // The store from the money bar's gems, on one of its pages.
    void tapInStore(StoreTab tab, int index) {
        tapView(scene()->menuBar()->gemsChargeButton().get(), 1);
        auto* store = panel<StoreView>(3002);
        ASSERT_NE(store, nullptr);
        tapView(store->viewWithTag(StoreView::kTabTag + tab).get());
        CunstomButton* button = findButton(*store, index);
        ASSERT_NE(button, nullptr);
        tapView(button);
    }
    FloorRankView* ranking() { return panel<FloorRankView>(FloorRankView::kTag); }
    // Typing as the window takes it from the keyboard.
    void type(const std::string& text) {
        ASSERT_TRUE(host->window().sendText(text)) << "no field the player sees has the focus";
    }
    // Back to the bare tower: panels, the ranking and the last banner gone.
    void backToTheTower() {
        scene()->closeAllView();
        if (FloorRankView* rank = ranking()) rank->dismiss();
        if (ui::TextInput* input = ui::TextInput::focused()) input->resignFirstResponder();
        host->advance(NotifyView::kDuration + 1);
    }

    // Whether a tap at the view's centre reaches it (or a view inside it):
    // it is what the player sees there.
    static bool reachedAt(const ui::View& view) {
        ui::View* hit = ui::Application::getInstance().window()->hitTest(windowFrame(view).center());
        for (; hit != nullptr; hit = hit->superview())
            if (hit == &view) return true;
        return false;
    }

    LogCapture log; // from the start of the game on
};

TEST_F(OfflineButtonsTest, EveryOnlineButtonTappedSaysTheServerCannotBeReached) {
    const std::string kTip = NetManager::kNetworkTip;
    struct Case {
        const char* button;
        std::function<void()> press;
        std::function<bool()> shown; // what the player reads afterwards
    };
    auto says = [](std::string text) { return [text] { return onScreen(text); }; };
    const Case cases[] = {
        {"菜单 自己", [&] { tapMenu("self"); },
         // the card from what the game knows
         [&] { return scene()->hasViewWithTag(2020) && onScreen("个人信息"); }},
        {"商店 购买", [&] { tapInStore(StoreGems, 32); }, says(kTip)},
        // The recharge centre does not run on this machine at all, server or not.
        {"商店 充值", [&] { tapInStore(StoreRecharge, 94); }, says("暂时只支持iPhone手机用户！")},
        {"备份数据",
         [&] {
             tapSettingsRow(40);
             auto* backup = panel<DataRecoverView>(2035);
             ASSERT_NE(backup, nullptr);
             tapView(findButton(*backup, DataRecoverView::kBackup));
         },
         says(kTip)},
        {"消息中心", [&] { tapSettingsRow(85); }, says(kTip)},
        {"精品推荐", [&] { tapSettingsRow(90); }, says(kTip)},
        {"好友排行", [&] { tapMenu("friends"); }, says("好友排行加载失败")},
        {"好友排行 推荐好友",
         [&] {
             tapMenu("friends");
             ASSERT_NE(ranking(), nullptr);
             tapView(ranking()->recommendButton().get());
         },
         says(kTip)},
        // The invitation needs no server: the phone's contacts, with their text messages.
        {"好友排行 邀请 +",
         [&] {
             tapMenu("friends");
             ASSERT_NE(ranking(), nullptr);
             // The column's "邀请", then the "+" below it, as drawn on the screen.
             host->render();
             const DrawFloorView& skyline = *findView<DrawFloorView>(*ranking());
             auto at = [&](double y) {
                 return skyline.convertPoint({DrawFloorView::kFirstColumn + 30, QYGlobal::gap() + y},
                                             nullptr);
             };
             tapAt(at(380), 1);
             ASSERT_TRUE(scene()->hasViewWithTag(2026));
             scene()->closeAllView();
             host->render();
             tapAt(at(420), 1);
         },
         says("短信邀请好友")},
        {"反馈 提交",
         [&] {
             tapSettingsRow(41);
             auto* form = panel<QuestionView>(2042);
             ASSERT_NE(form, nullptr);
             tapView(form->textField().get());
             type("qq 1");
             tapView(form->textView().get());
             type("为什么?");
             tapView(form->submitButton().get());
         },
         says(kTip)},
    };
    AppShell& shell = delegate->shell();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        backToTheTower();
        ASSERT_FALSE(onScreen(kTip));
        c.press();
        EXPECT_TRUE(c.shown()) << ::testing::PrintToString(textsOnScreen());
        EXPECT_FALSE(shell.waitingOverlay());
        EXPECT_FALSE(spinnerTurns());
    }
}

TEST_F(OfflineButtonsTest, AnOfflineSessionNotesTheMissingServerOnceAndWritesNoError) {
    NetManager::getInstance().login(); // as at every activation
    tapSettingsRow(40);
    auto* backup = panel<DataRecoverView>(2035);
    ASSERT_NE(backup, nullptr);
    tapView(findButton(*backup, DataRecoverView::kBackup));
    host->advance(600); // the reports and the behaviour log try their luck
    ASSERT_TRUE(settle());
    EXPECT_TRUE(log.errors.empty()) << log.allText();
    EXPECT_EQ(log.warnings.size(), 1u) << log.allText();
}

// The exchange, opened from the store's coin packs, asks with 17 gems
// whether to recharge for its 30-gems coins; "确定" brings the store back on
// top of the exchange, on its gems page, and the store's close goes back to
// the exchange.
TEST_F(OfflineButtonsTest, TheExchangesRechargeQuestionBringsTheStoreOnTop) {
    tapInStore(StoreCoins, 34); // the title strip's "兑换"
    auto* store = panel<StoreView>(3002);
    auto* exchange = panel<ChargeView>(3001);
    ASSERT_NE(exchange, nullptr);
    ASSERT_EQ(exchange->priceButtons(1).size(), 4u);
    tapView(exchange->priceButtons(1)[1].get());
    EXPECT_EQ(General::userInfo[0].gems, 17);
    ASSERT_EQ(alertText(), "楼币不足，要去充值吗？");
    tapAlertButton(AlertView::kApplyTag);
    ASSERT_TRUE(settle());
    host->advance(1);

    ASSERT_EQ(panel<StoreView>(3002), store);
    EXPECT_EQ(store->currentSelectedType(), StoreGems);
    ASSERT_FALSE(store->priceButtons(StoreGems).empty());
    EXPECT_TRUE(reachedAt(*store->priceButtons(StoreGems)[0]));
    EXPECT_TRUE(exchange->isHidden());

    // The close button where the player sees the store's.
    tapView(store->closeButton().get());
    EXPECT_FALSE(scene()->hasViewWithTag(3002));
    ASSERT_EQ(panel<ChargeView>(3001), exchange);
    EXPECT_TRUE(reachedAt(*exchange->priceButtons(1)[1]));
}

// The game host far away and gone: its name does not resolve (no connection
// can be made to it), while the machine has its network.
class GoneGameHostTest : public OfflineButtonsTest {
  protected:
    std::string gameHost() const override { return "http://tower-game.invalid"; }

    // The player card from the menu, then its look shop.
    void openLookShop() {
        tapMenu("self");
        EXPECT_TRUE(scene()->hasViewWithTag(2020));
        EXPECT_TRUE(onScreen("个人信息"));
        auto* card = panel<UserInfoView>(2020);
        ASSERT_NE(card, nullptr);
        tapView(findButton(*card, UserInfoView::kChangeLook)); // "更换形象"
        EXPECT_TRUE(scene()->hasViewWithTag(2021));
    }
};

TEST_F(GoneGameHostTest, TheCardAndTheLookShopShowWhatTheGameKnows) {
    openLookShop();
    EXPECT_FALSE(onScreen(NetManager::kNetworkTip));
    EXPECT_FALSE(delegate->shell().waitingOverlay());
    EXPECT_TRUE(log.errors.empty()) << log.allText();
}

TEST_F(GoneGameHostTest, ALookListDamagedThousandsOfLevelsDeepOpensAnEmptyLookShop) {
    // The looks kept from the last list, a property list whose "list" nests 100,000 arrays.
    std::string deep = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>list</key>)";
    for (int i = 0; i < 100000; ++i)
        deep += "<array>";
    for (int i = 0; i < 100000; ++i)
        deep += "</array>";
    deep += "</dict></plist>";
    std::ofstream(home.documents() / "purcharse_citizens.json", std::ios::binary) << deep;
    openLookShop();
    EXPECT_FALSE(onScreen(NetManager::kNetworkTip));
}

// A window's run: the desktop's browser is there (it notes what it opens).
class WindowBrowserTest : public OfflineButtonsTest {
  protected:
    WindowBrowserTest() { desktop.schemes = {"http", "https"}; }
    UrlOpener* browser() override { return &desktop; }
    ScriptedUrlOpener desktop;
};

TEST_F(WindowBrowserTest, GiveUsARatingOpensTheStoresReviewPageInTheBrowser) {
    tapSettingsRow(38);
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].rfind(
                  "https://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?", 0),
              0u)
        << desktop.opened[0];
}

// Against the tests' game server: the store's recharge card opens the Brask
// recharge centre, which runs on phones only.
class OnlineStoreTest : public OfflineButtonsTest {
  protected:
    bool online() const override { return true; }
};

TEST_F(OnlineStoreTest, RechargeSaysAtOnceThatTheCentreDoesNotRunHere) {
    tapInStore(StoreRecharge, 94);
    EXPECT_TRUE(onScreen("暂时只支持iPhone手机用户！")) << ::testing::PrintToString(textsOnScreen());
    EXPECT_FALSE(delegate->shell().waitingOverlay());
    EXPECT_FALSE(spinnerTurns());
}

// The desktop's purchase layer answers that no purchase can be made: a pack
// the server's balance bought nothing of (its answer names no pack) says
// so, as the recharge does, once the spinner goes; a pack the server sells
// is credited as on a phone.
TEST_F(OnlineStoreTest, APackThatBoughtNothingSaysThatNoPurchaseCanBeMadeHere) {
    server.clearRequests();
    tapInStore(StoreGems, 32);
    EXPECT_TRUE(onScreen("暂时只支持iPhone手机用户！")) << ::testing::PrintToString(textsOnScreen());
    EXPECT_FALSE(delegate->shell().waitingOverlay());
    EXPECT_FALSE(spinnerTurns());
    int sent = 0;
    for (const auto& request : server.requests())
        sent += static_cast<int>(std::count(request.actions.begin(), request.actions.end(), "1017"));
    EXPECT_EQ(sent, 1) << "the buy goes to the server's balance";

    backToTheTower();
    server.setData("1017", platform::Value::Dictionary{{"type", "cash"}, {"count", "80"}});
    int gems = General::userInfo[0].gems;
    tapInStore(StoreGems, 32);
    EXPECT_EQ(General::userInfo[0].gems, gems + 80);
    EXPECT_TRUE(onScreen("成功购买了80个楼币")) << ::testing::PrintToString(textsOnScreen());
    EXPECT_FALSE(onScreen("暂时只支持iPhone手机用户！"));
}

// Against the tests' game server: the ranking of the friends' towers, with
// one friend whose tower the server sends empty, or as nothing the game can
// show.
class OnlineVisitTest : public OfflineButtonsTest {
  protected:
    bool online() const override { return true; }
};

TEST_F(OnlineVisitTest, AFriendWithoutATowerToShowSaysSoAndThePlayerStaysHome) {
    using platform::Value;
    Value friendRow =
        Value::Dictionary{{"u_id", "501"}, {"name", "阿明"}, {"floor_count", "12"}, {"type", "1"}};
    server.setData("1025", Value::Dictionary{{"list", Value::Array{friendRow}}});
    server.setData("1043", Value::Dictionary{{"list", Value::Dictionary{}}});
    const struct {
        const char* what;
        const char* gameData;
    } cases[] = {
        {"an empty tower", ""},
        {"no save", R"({"x": 1})"},
        {"a save without floors", R"({"u": {}, "f": [], "b": []})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        backToTheTower();
        server.setData("1024", Value::Dictionary{{"game_data", c.gameData}, {"name", "阿明"}});
        tapMenu("friends");
        ASSERT_NE(ranking(), nullptr);
        host->render();
        const DrawFloorView& skyline = *findView<DrawFloorView>(*ranking());
        server.clearRequests();
        // The friend's column, the first one, as drawn.
        tapAt(skyline.convertPoint({DrawFloorView::kFirstColumn + 30, QYGlobal::gap() + 430}, nullptr), 0);
        ASSERT_TRUE(settle());
        host->advance(1);
        bool visitAsked = false;
        for (const auto& request : server.requests())
            for (const std::string& action : request.actions)
                visitAsked = visitAsked || action == "1024";
        ASSERT_TRUE(visitAsked);
        EXPECT_TRUE(onScreen(NetManager::kNetworkTip)) << ::testing::PrintToString(textsOnScreen());
        EXPECT_FALSE(delegate->shell().waitingOverlay());
        EXPECT_FALSE(spinnerTurns());
        EXPECT_EQ(VisitOtherHouseManager::getInstance().otherScence(), nullptr);
        EXPECT_FALSE(scene()->isHidden());
    }
}
