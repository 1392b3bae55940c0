// The recommended apps: opened by the settings' button through the game
// server, icons fetched from the local server once per address, and the
// store address a row sends.
#include "MoneyPanelSupport.h"
#include "panels/SocialPanelSupport.h"
#include "shell/ShellTestSupport.h"

#include "money/AppRecommendView.h"

#include "shell/CunstomButton.h"
#include "shell/IconList.h"

#include "controller/GameConvert.h"

#include "platform/LogCapture.h"

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>

using platform::Value;

namespace {

// Holds a path's answer until the test opens it (kLongestWait at most).
struct Gate {
    void wait() {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, kLongestWait, [this] { return open; });
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
};

struct AppRecommendTest : paneltest::SocialPanelTest {
    void SetUp() override {
        SocialPanelTest::SetUp();
        registerMoney();
        game->toController = {90, 91};
        recorder = std::make_unique<moneytest::Recorder>(*game);
        scene->setDelegate(recorder.get());
        web().serve("/icons/a.png", testserver::Response::ok(shelltest::pngBytes(50, 50), "image/png"));
        web().serve("/icons/b.png", testserver::Response::ok(shelltest::pngBytes(50, 50, {0, 0, 1, 1}), "image/png"));
        web().handle("/icons/slow.png", [this](const testserver::Request&) {
            gate.wait();
            ++slowServed;
            return testserver::Response::ok(shelltest::pngBytes(50, 50, {0, 1, 0, 1}), "image/png");
        });
    }
    void TearDown() override {
        gate.release(); // the server's threads end before it stops
        scene->setDelegate(game.get());
        recorder.reset();
        SocialPanelTest::TearDown();
    }

    testserver::TestServer& web() { return server.server(); }
    std::string icon(const std::string& name) { return server.gameHost() + "/icons/" + name; }
    std::size_t fetches(const std::string& name) { return web().requestsFor("/icons/" + name).size(); }
    static Value app(const std::string& name, const std::string& iconUrl, const std::string& downUrl) {
        Value record = Value::Dictionary{{"app_name", name}, {"description", "一款好玩的游戏，快来下载吧！"}};
        if (!iconUrl.empty()) record.set("icon_url", iconUrl);
        if (!downUrl.empty()) record.set("down_url", downUrl);
        return record;
    }
    std::shared_ptr<AppRecommendView> openWith(Value list) {
        return open<AppRecommendView>(2038, Value::Dictionary{{"list", std::move(list)}});
    }
    std::shared_ptr<AppRecommendCell> cell(AppRecommendView& view, int row) {
        return std::dynamic_pointer_cast<AppRecommendCell>(view.tableView()->cellForRowAtIndexPath({0, row}));
    }
    ui::ImagePtr cached(AppRecommendView&, const std::string& url) {
        return AppRecommendView::iconImage(url);
    }
    void scrollTo(AppRecommendView& view, double y) {
        view.tableView()->setContentOffset({0, y});
        host->runLoop().runReady();
    }

    std::unique_ptr<moneytest::Recorder> recorder;
    Gate gate;
    std::atomic<int> slowServed{0};
};

} // namespace

TEST_F(AppRecommendTest, TheSettingsButtonOpensTheAppsAndRowsSendTheirStoreAddress) {
    const std::string store = "https://itunes.apple.com/cn/app/id588888888?mt=8";
    Value list = Value::Array{};
    list.append(app("栖云农场", icon("a.png"), store));
    list.append(app("栖云餐厅", icon("a.png"), "https://itunes.apple.com/cn/app/id577777777?mt=8"));
    list.append(app("无地址", icon("b.png"), ""));
    list.append(Value("not a record"));
    server.setData("1028", Value::Dictionary{{"list", list}});
    GameConvert::getInstance().buttonEventDelegate([] {
        auto info = std::make_shared<ButtonInfo>();
        info->setButtonIndex(90);
        return info;
    }());
    ASSERT_TRUE(settle());
    EXPECT_EQ(received("1028").size(), 1u);
    auto view = std::dynamic_pointer_cast<AppRecommendView>(scene->getViewWithTag(2038));
    ASSERT_TRUE(view);
    host->advance(PopView::kSlideDuration + 0.01);
    EXPECT_EQ(view->viewTitle()->text(), "精品推荐");
    ASSERT_EQ(view->list().count(), 3u);

    // The two rows of one address share one fetch and one picture.
    ASSERT_TRUE(waitUntil([&] { return cached(*view, icon("a.png")) && cached(*view, icon("b.png")); }));
    EXPECT_EQ(fetches("a.png"), 1u);
    EXPECT_EQ(cell(*view, 0)->iconView()->image(), cached(*view, icon("a.png")));
    EXPECT_EQ(cell(*view, 1)->iconView()->image(), cached(*view, icon("a.png")));
    EXPECT_EQ(cell(*view, 2)->iconView()->image(), cached(*view, icon("b.png")));
    EXPECT_EQ(cell(*view, 1)->nameLabel()->text(), "栖云餐厅");
    moneytest::shoot(*host, "panel-app-recommend");

    // A row tap and a download button send 91 with the row's store address,
    // none without one; the controller's switch takes them.
    tap(*cell(*view, 0));
    tap(*cell(*view, 1)->downloadButton());
    tap(*cell(*view, 2)->downloadButton());
    tap(*cell(*view, 2));
    std::vector<std::pair<int, std::string>> sent;
    for (const ButtonInfoPtr& info : recorder->infos)
        sent.emplace_back(info->buttonIndex(), info->key());
    EXPECT_EQ(sent, (std::vector<std::pair<int, std::string>>{
                        {91, store}, {91, "https://itunes.apple.com/cn/app/id577777777?mt=8"}, {91, ""}, {91, ""}}));
    EXPECT_EQ(game->storeProducts, (std::vector<std::int64_t>{588888888, 577777777}));
    host->advance(0.5);
    EXPECT_FALSE(cell(*view, 0)->isHighlighted());
    EXPECT_EQ(scene->getViewWithTag(2038), view);
}

TEST_F(AppRecommendTest, WithoutAListTheTableIsEmpty) {
    for (Value data : {Value(Value::Dictionary{}), Value(Value::Dictionary{{"list", "apps"}}),
                       Value(Value::Dictionary{{"list", Value::Dictionary{{"a", app("x", "", "")}}}})}) {
        auto view = open<AppRecommendView>(2038, data);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->tableView()->numberOfRows(), 0);
        view->removeFromSuperview();
    }
}

// An icon decodes on the picture queue, never on the main thread: while the
// queue is busy the panel goes on without it, and it shows once decoded.
TEST_F(AppRecommendTest, IconsDecodeOnThePictureQueue) {
    std::promise<void> busy; // let go of on the way out, if not before
    platform::SerialQueue& pictures = IconList::pictureQueue();
    pictures.async([done = busy.get_future().share()] { done.wait(); });
    Value list = Value::Array{};
    list.append(app("甲", icon("a.png"), ""));
    auto view = openWith(list);
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitUntil([&] { return pictures.pendingCount() == 2 || cached(*view, icon("a.png")); }));
    EXPECT_FALSE(cached(*view, icon("a.png"))) << "decoded on the main thread";
    busy.set_value();
    ASSERT_TRUE(waitUntil([&] { return cached(*view, icon("a.png")) != nullptr; }));
    EXPECT_EQ(cell(*view, 0)->iconView()->image(), cached(*view, icon("a.png")));
}

TEST_F(AppRecommendTest, AFailedIconIsFetchedAgainWhenItsRowIsShownAgain) {
    web().enqueue("/icons/a.png", {testserver::Response::error(404),
                                   testserver::Response::ok("<html>no picture</html>", "text/html")});
    Value list = Value::Array{};
    list.append(app("甲", icon("a.png"), ""));
    list.append(app("乙", "ftp://127.0.0.1/icons/a.png", ""));
    list.append(app("丙", "", ""));
    auto view = openWith(list);
    ASSERT_TRUE(view);
    for (std::size_t attempt = 1; attempt <= 2; ++attempt) {
        ASSERT_TRUE(
            waitUntil([&] { return fetches("a.png") == attempt && view->iconsOnTheirWay().empty(); }));
        EXPECT_FALSE(cell(*view, 0)->iconView()->image());
        view->tableView()->reloadData(); // the rows are shown again
    }
    ASSERT_TRUE(waitUntil([&] { return cached(*view, icon("a.png")) != nullptr; }));
    EXPECT_EQ(fetches("a.png"), 3u);
    EXPECT_EQ(cell(*view, 0)->iconView()->image(), cached(*view, icon("a.png")));
    // Addresses that are not http or https are never fetched.
    EXPECT_EQ(fetches("a.png"), 3u);
    EXPECT_TRUE(view->iconsOnTheirWay().empty());
    EXPECT_FALSE(cell(*view, 1)->iconView()->image());
}

// An icon larger than an icon may be is refused once, with one line, and is
// not fetched again when its row shows again.
TEST_F(AppRecommendTest, AnIconTooLargeIsRefusedOnceAndNotFetchedAgain) {
    web().serve("/icons/big.png", testserver::Response::ok(shelltest::pngBytes(300, 300), "image/png"));
    Value list = Value::Array{};
    list.append(app("甲", icon("big.png"), ""));
    LogCapture log;
    auto view = openWith(list);
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitUntil([&] { return fetches("big.png") == 1 && view->iconsOnTheirWay().empty(); }));
    view->tableView()->reloadData(); // the row is shown again
    EXPECT_TRUE(view->iconsOnTheirWay().empty()) << "fetched again";
    EXPECT_FALSE(cell(*view, 0)->iconView()->image());
    EXPECT_EQ(log.errors.size(), 1u) << log.allText();
}

TEST_F(AppRecommendTest, AReusedRowKeepsTheIconItHadUntilItsOwnArrivesAndOnlyShownRowsTakeIt) {
    Value list = Value::Array{};
    for (int i = 0; i < 20; ++i)
        list.append(app("应用" + std::to_string(i), icon(i < 10 ? "a.png" : "slow.png"), ""));
    auto view = openWith(list);
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitUntil([&] { return cached(*view, icon("a.png")) != nullptr; }));
    ui::ImagePtr first = cached(*view, icon("a.png"));

    scrollTo(*view, 10 * AppRecommendCell::kRowHeight);
    auto reused = cell(*view, 10);
    ASSERT_TRUE(reused);
    EXPECT_EQ(reused->nameLabel()->text(), "应用10");
    EXPECT_EQ(reused->iconView()->image(), first); // its own is on its way
    ASSERT_TRUE(waitUntil([&] { return fetches("slow.png") == 1; }));

    // Back at the top before the icon comes: the rows shown there keep theirs.
    scrollTo(*view, 0);
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return cached(*view, icon("slow.png")) != nullptr; }));
    EXPECT_EQ(fetches("slow.png"), 1u);
    for (const ui::TableViewCellPtr& shown : view->tableView()->visibleCells())
        EXPECT_EQ(std::static_pointer_cast<AppRecommendCell>(shown)->iconView()->image(), first);

    scrollTo(*view, 10 * AppRecommendCell::kRowHeight);
    EXPECT_EQ(cell(*view, 12)->iconView()->image(), cached(*view, icon("slow.png")));
}

TEST_F(AppRecommendTest, ClosingThePanelCancelsTheIconsStillOnTheirWay) {
    Value list = Value::Array{};
    list.append(app("慢", icon("slow.png"), ""));
    auto view = openWith(list);
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitUntil([&] { return fetches("slow.png") == 1; }));
    std::weak_ptr<AppRecommendView> weak = view;
    tap(*view->closeButton());
    EXPECT_FALSE(scene->getViewWithTag(2038));
    // Still held here: the cancelled fetch leaves nothing behind, and the
    // picture served afterwards never reaches the panel.
    ASSERT_TRUE(waitUntil([&] { return view->iconsOnTheirWay().empty(); }));
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return slowServed == 1; }));
    host->advance(1.0);
    EXPECT_TRUE(view->iconsOnTheirWay().empty());
    EXPECT_FALSE(cached(*view, icon("slow.png")));
    view.reset();
    EXPECT_TRUE(weak.expired());
}
