#include "AppTestSupport.h"

#include "money/AdBaseManager.h"
#include "money/MoneyManager.h"

#include "progress/GameProgressServices.h"
#include "progress/ProgressTesting.h"

#include "social/FloorRankView.h"
#include "social/GameCenterHelper.h"
#include "social/GameSocialServices.h"
#include "social/VisitOtherHouseManager.h"

#include "controller/ControllerSetup.h"

#include <atomic>
#include <chrono>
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
        writeTowerSave();
        start();
        ASSERT_TRUE(settle());
        host->advance(1);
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
        released.wait_for(std::chrono::seconds(10));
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
