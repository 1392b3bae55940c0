#include "AppTestSupport.h"

#include "money/AdBaseManager.h"
#include "money/ChargeView.h"
#include "money/MoneyManager.h"
#include "money/StoreView.h"

#include "progress/GameProgressServices.h"
#include "progress/ProgressTesting.h"

#include "social/FloorRankView.h"
#include "social/GameCenterHelper.h"
#include "social/GameSocialServices.h"
#include "social/RecommendFriendsView.h"
#include "social/VisitOtherHouseManager.h"

#include "controller/ControllerSetup.h"

#include "shell/MenuBar.h"
#include "shell/MenuView.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <sstream>

using namespace apptest;

// The game as GameStart builds it (the program's own start), past the guide:
// the controller reaches the guide, tasks, sign-in and drops through one
// progress service, the store and the offer walls through one money service,
// and visits, the ranking and the accounts through one social service.
class FoldedServicesTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        startPastTheGuide();
    }
    // A tap in the middle of the view, at its window point.
    void tapView(ui::View& view) {
        ui::Rect bounds = view.bounds();
        host->tap(view.convertPoint({bounds.size.width / 2, bounds.size.height / 2}, nullptr));
        host->advance(0.5);
    }
    // The window's picture, when TOWER_SCREENSHOT_DIR names a folder for it.
    void shot(const std::string& name) {
        const char* dir = std::getenv("TOWER_SCREENSHOT_DIR");
        if (!dir) return;
        host->render();
        host->compositor().writePng(std::string(dir) + "/" + name);
    }
    template <typename T> static T* findView(ui::View& root) {
        for (const ui::ViewPtr& view : root.subviews()) {
            if (auto* found = dynamic_cast<T*>(view.get())) return found;
            if (T* inner = findView<T>(*view)) return inner;
        }
        return nullptr;
    }
};

TEST_F(FoldedServicesTest, TheControllerReachesEveryFoldedService) {
    ProgressServices& progress = ControllerSetup::progressServices();
    EXPECT_EQ(&progress, &GameProgressServices::getInstance());
    // The sign-in series answers, and the task list opens in the scene.
    EXPECT_FALSE(progress.getDayMarkList().array().empty());
    ASSERT_FALSE(scene()->hasViewWithTag(2028));
    progress.showTaskList();
    host->advance(1);
    EXPECT_TRUE(scene()->hasViewWithTag(2028));

    // The store's side and the offer walls' side are one service.
    auto* money = dynamic_cast<MoneyManager*>(&ControllerSetup::moneyServices());
    ASSERT_NE(money, nullptr);
    EXPECT_FALSE(money->generateTradeNO().empty());
    EXPECT_NE(MoneyManager::wall(0), nullptr);

    // The ranking opens through the social service, and a follow's row and an
    // unfollow reach it through the scene.
    ASSERT_NE(dynamic_cast<GameSocialServices*>(&ControllerSetup::socialServices()), nullptr);
    EXPECT_FALSE(ControllerSetup::socialServices().isLogIn(1));
    ControllerSetup::socialServices().showFloorRankView();
    host->advance(1);
    ASSERT_TRUE(settle());
    auto rank = std::dynamic_pointer_cast<FloorRankView>(scene()->getViewWithTag(FloorRankView::kTag));
    ASSERT_NE(rank, nullptr);
    platform::Value row = platform::Value::Dictionary{};
    row.set("u_id", "9");
    row.set("name", "阿明");
    GameConvert::getInstance().insertOneRankData(row);
    ASSERT_FALSE(rank->rankList().array().empty());
    EXPECT_EQ(rank->rankList().array().front()["u_id"].stringValue(), "9");
    GameConvert::getInstance().deleteOneRankData(platform::Value("9"));
    for (const platform::Value& kept : rank->rankList().array())
        EXPECT_NE(kept["u_id"].stringValue(), "9");
}

// The program's scene lives on after its run loop (it goes with the
// program's statics): a panel still fetching a picture when the game ends
// must not answer into the run loop that is gone.
TEST_F(FoldedServicesTest, APanelStillFetchingWhenTheGameEndsOutlivesNoRunLoop) {
    // The icon's answer is held until the end; the handler keeps its own
    // share of the gate, as it may still run when the test is over.
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = gate->get_future().share();
    auto asked = std::make_shared<std::atomic<bool>>(false);
    server.server().handle("/icons/slow.png", [released, asked](const testserver::Request&) {
        *asked = true;
        released.wait_for(kLongestWait);
        return testserver::Response::ok("not yet", "image/png");
    });
    auto release = [gate, done = false]() mutable {
        if (!done) gate->set_value();
        done = true;
    };
    platform::Value app = platform::Value::Dictionary{};
    app.set("app_name", "栖云农场");
    app.set("icon_url", server.gameHost() + "/icons/slow.png");
    scene()->showBoxWithInfo(platform::Value::Dictionary{{"list", platform::Value::Array{app}}}, 2038);
    host->advance(1);
    ASSERT_TRUE(scene()->hasViewWithTag(2038));
    if (!waitUntil([&] { return asked->load(); })) release();
    ASSERT_TRUE(asked->load());

    // The program's order at its end: the game ends, the host and its run
    // loop go, and the scene goes last, with the program's statics.
    std::shared_ptr<MainView> keptScene = MainView::getInstance();
    endGame();
    host.reset();
    keptScene.reset();
    release();
}

// The menu's friends item opens the ranking, whose "推荐好友" asks the
// server for the players it recommends and opens their panel.
TEST_F(FoldedServicesTest, TheRankingOpensTheRecommendedPlayersByTaps) {
    tapView(*scene()->menuBar()->menuButton());
    MenuView* menu = findView<MenuView>(*game->delegate()->viewController()->view());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->buttonNames()[3], "friends");
    tapView(*menu->menus()[3]);
    ASSERT_TRUE(settle());
    host->advance(1);
    auto rank = std::dynamic_pointer_cast<FloorRankView>(scene()->getViewWithTag(FloorRankView::kTag));
    ASSERT_NE(rank, nullptr);
    shot("ranking.png");

    platform::Value player =
        *platform::Value::fromJson(R"({"u_id": "9", "name": "小明", "floor_count": "8"})");
    server.setData("1037", platform::Value::Dictionary{{"list", platform::Value::Dictionary{{"a", player}}}});
    tapView(*rank->recommendButton());
    ASSERT_TRUE(settle());
    host->advance(1);
    auto players = std::dynamic_pointer_cast<RecommendFriendsView>(scene()->getViewWithTag(2025));
    ASSERT_NE(players, nullptr);
    ASSERT_EQ(players->list().count(), 1u);
    EXPECT_EQ(players->list().at(0)["name"].stringValue(), "小明");
    EXPECT_FALSE(players->tableView()->showsSeparators());
}

// The money bar's gems opens the store, whose "兑换" opens the exchange on
// the page of what the store shows: coins for the coin packs.
TEST_F(FoldedServicesTest, TheStoreOpensTheExchangeByTaps) {
    tapView(*scene()->menuBar()->gemsChargeButton());
    ASSERT_TRUE(settle());
    host->advance(1);
    auto store = std::dynamic_pointer_cast<StoreView>(scene()->getViewWithTag(3002));
    ASSERT_NE(store, nullptr);
    ui::ViewPtr coinsTab = store->viewWithTag(StoreView::kTabTag + StoreCoins);
    ASSERT_NE(coinsTab, nullptr);
    tapView(*coinsTab);
    ASSERT_EQ(store->currentSelectedType(), StoreCoins);
    shot("store.png");
    tapView(*store->exchangeButton());
    host->advance(1);
    auto exchange = std::dynamic_pointer_cast<ChargeView>(scene()->getViewWithTag(3001));
    ASSERT_NE(exchange, nullptr);
    EXPECT_EQ(exchange->currentSelectedType(), 1); // the coins page
}
