/*
 * Tests the Sina follower panel and the recommended-players panel, both reached through the game's
 * controller. The fixture sets the button codes the tests press, marks network 1 as logged in and
 * points avatar addresses at the local game server under /tp{n}. Follower pages answer request
 * 1047, recommendations 1037 and a follow 1038; answers are set with setData before the request,
 * and asked reads back what was sent. Avatar loading is checked both for decoding off the main
 * thread on IconList's picture queue and for a panel that closes while an avatar is still on its
 * way.
 */
#include "SocialFeatureSupport.h"

#include "social/FollowDetailView.h"
#include "social/FollowViews.h"
#include "social/RecommendFriendsView.h"

#include "shell/IconList.h"

#include "controller/GameConvert.h"

#include "platform/LogCapture.h"

#include <atomic>
#include <future>

#include <cstdlib>

namespace {

using platform::Value;

// The id stays a Value so the tests can pass ints, strings and 64-bit ids.
Value follower(Value id, const std::string& name, const std::string& floors) {
    return Value::Dictionary{{"id", std::move(id)}, {"name", name}, {"floor_count", floors}};
}

// The follower list through the controller and the local game server, which
// also serves the avatars under /tp1 to /tp4.
struct FollowDetailViewTest : socialtest::SocialFeatureTest {
    void SetUp() override {
        SocialFeatureTest::SetUp();
        registerFollowViews();
        // In these tests id 5 is served under /tp2 and ids 8 and 5000000000 under /tp1.
        FollowDetailView::setAvatarService(server.gameHost() + "/tp{n}");
        game->toController = {81, 82};
        accounts.loggedIn.insert(1);
    }
    void TearDown() override {
        // Cleared so tests that follow get no avatar address.
        FollowDetailView::setAvatarService("");
        SocialFeatureTest::TearDown();
    }
    // Presses go through buttonEventDelegate, and the settle lets the resulting request be
    // answered.
    void press(int code) {
        auto info = std::make_shared<ButtonInfo>();
        info->setButtonIndex(code);
        GameConvert::getInstance().buttonEventDelegate(info);
        ASSERT_TRUE(settle());
    }
    std::shared_ptr<FollowDetailView> panel() {
        // Null while no follower panel is open.
        return std::dynamic_pointer_cast<FollowDetailView>(scene->getViewWithTag(2040));
    }
    // Keeps the game requests whose first action is the given code.
    std::vector<testserver::GameRequest> asked(const std::string& code) {
        std::vector<testserver::GameRequest> out;
        for (const testserver::GameRequest& r : server.requests())
            if (!r.actions.empty() && r.actions[0] == code) out.push_back(r);
        return out;
    }
    testserver::TestServer& web() { return server.server(); }
    // The row after the last follower is the next-page row.
    void nextRowTap(FollowDetailView& view) {
        int last = static_cast<int>(view.list().count());
        view.didSelectRowAtIndexPath(*view.tableView(), {0, last});
    }
};

TEST_F(FollowDetailViewTest, WithoutASinaLoginOrWithoutFollowersNothingOpens) {
    accounts.loggedIn.clear();
    press(81);
    EXPECT_EQ(game->notifications, (std::vector<std::string>{"您还未绑定新浪微博！"}));
    // Without a Sina login not even the request is sent.
    EXPECT_TRUE(asked("1047").empty());

    accounts.loggedIn.insert(1);
    // A count of "0" gives a notification instead of a panel.
    server.setData("1047", Value::Dictionary{{"count", "0"}, {"page_number", 1}, {"total_page", 1}});
    press(81);
    EXPECT_EQ(game->notifications.back(), "没有新的玩家关注您的微博!");
    EXPECT_FALSE(panel());
}

TEST_F(FollowDetailViewTest, PagesAppendAndTheLastRowNeverPromisesAPageThatDoesNotExist) {
    web().serve("/tp2/5/50/12131/1", testserver::Response::ok(shelltest::pngBytes(50, 50), "image/png"));
    // Id 8 gets a different image, so the two avatars differ.
    web().serve("/tp1/8/50/12131/1", testserver::Response::ok(shelltest::pngBytes(50, 50, {0, 0, 1, 1}), "image/png"));
    Value first = Value::Array{};
    first.append(follower(5, "阿明", "12"));
    first.append(follower("8", "小红", "30"));
    server.setData("1047", Value::Dictionary{{"count", "2"}, {"page_number", 1}, {"total_page", "2"},
                                             {"follow_list", first}});
    press(81);
    auto view = panel();
    ASSERT_TRUE(view);
    // The first page asks with update "1".
    EXPECT_EQ(asked("1047").back().data["1047"]["update"].stringValue(), "1");
    ASSERT_TRUE(
        waitUntil([&] { return view->photoDic().size() == 2 && view->photo("5") && view->photo("8"); }));
    host->advance(0.5);
    host->render();
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->compositor().writePng(std::string(dir) + "/panel-followers.png");

    // The second page: an id beyond 32 bits, an entry that is not a record, a
    // page count below the page held. (Served before the tap asks for it.)
    Value second = Value::Array{};
    // The 64-bit id must survive, and the non-record entry is dropped, leaving three followers.
    second.append(follower(Value(std::int64_t{5000000000}), "大楼", "3"));
    second.append(Value("junk"));
    server.setData("1047", Value::Dictionary{{"count", "1"}, {"page_number", 2}, {"total_page", 0},
                                             {"follow_list", second}});
    // The next-page row shows the loading text while the request is pending.
    nextRowTap(*view);
    EXPECT_EQ(view->nextLabel()->text(), "加载中...");
    ASSERT_TRUE(settle());
    ASSERT_TRUE(waitUntil([&] { return view->list().count() == 3; }));
    Value sent = asked("1047").back().data["1047"];
    // The second page is asked for with page_number 2, count 20 and update "0", all as strings.
    EXPECT_EQ(sent, (Value::Dictionary{{"page_number", "2"}, {"count", "20"}, {"update", "0"}}));
    EXPECT_EQ(view->list().at(2)["name"].stringValue(), "大楼");
    EXPECT_EQ(FollowDetailView::avatarAddress(5000000000), server.gameHost() + "/tp1/5000000000/50/12131/1");
    // A total_page of 0, below the page held, makes the row say there are no more followers, and a
    // further tap sends nothing.
    nextRowTap(*view);
    EXPECT_EQ(view->nextLabel()->text(), "没有关注了");
    std::size_t before = asked("1047").size();
    nextRowTap(*view);
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked("1047").size(), before);
}

// An avatar decodes on the picture queue, never on the main thread: while
// the queue is busy the panel goes on without it, and it shows once decoded.
TEST_F(FollowDetailViewTest, AvatarsDecodeOnThePictureQueue) {
    web().serve("/tp2/5/50/12131/1", testserver::Response::ok(shelltest::pngBytes(50, 50), "image/png"));
    std::promise<void> busy;
    platform::SerialQueue& pictures = IconList::pictureQueue();
    // This task blocks the picture queue until busy is set, so no decode can run until then.
    pictures.async([done = busy.get_future().share()] { done.wait(); });
    Value list = Value::Array{};
    list.append(follower(5, "阿明", "12"));
    server.setData("1047", Value::Dictionary{
                               {"count", "1"}, {"page_number", 1}, {"total_page", 1}, {"follow_list", list}});
    press(81);
    auto view = panel();
    ASSERT_TRUE(view);
    // Either the decode is queued behind the blocker, or the avatar has already appeared without
    // the queue, which the next check reports.
    ASSERT_TRUE(waitUntil([&] { return pictures.pendingCount() == 2 || view->photo("5"); }));
    EXPECT_FALSE(view->photo("5")) << "decoded on the main thread";
    busy.set_value();
    ASSERT_TRUE(waitUntil([&] { return view->photo("5") != nullptr; }));
    // The visible cell shows the very image the panel stored.
    auto cell = std::dynamic_pointer_cast<FollowDetailCell>(view->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->photoView()->image(), view->photo("5"));
}

// The avatar's answer is held at the server until the panel has closed:
// it reaches no panel.
TEST_F(FollowDetailViewTest, ClosingThePanelCancelsThePendingAvatars) {
    const std::string avatar = "/tp2/5/50/12131/1";
    std::promise<void> gate;
    auto served = std::make_shared<std::atomic<int>>(0);
    // The handler holds its answer until the gate opens or kLongestWait passes, and counts each
    // answer.
    web().handle(avatar, [closed = gate.get_future().share(), served](const testserver::Request&) {
        closed.wait_for(kLongestWait);
        ++*served;
        return testserver::Response::ok(shelltest::pngBytes(50, 50), "image/png");
    });
    Value list = Value::Array{};
    list.append(follower(5, "阿明", "12"));
    server.setData("1047", Value::Dictionary{{"count", "1"}, {"page_number", 1}, {"total_page", 1},
                                             {"follow_list", list}});
    press(81);
    auto view = panel();
    ASSERT_TRUE(view);
    // The avatar request must be in flight when the panel closes.
    ASSERT_TRUE(waitUntil([&] { return !web().requestsFor(avatar).empty(); }));
    std::weak_ptr<FollowDetailView> weak = view;
    // The panel is closed and its last strong reference dropped before the answer is released.
    view->onClose();
    view.reset();
    gate.set_value();
    ASSERT_TRUE(waitUntil([&] { return *served == 1; }));
    // Gives any late callback its chance to run; a panel still alive must not have taken the
    // avatar.
    host->advance(1.0);
    host->runLoop().runReady();
    if (auto still = weak.lock()) {
        EXPECT_FALSE(still->photo("5"));
    }
}


// party_id is set only when given, so player "e" has none.
Value player(const std::string& uid, const std::string& name, const std::string& partyId) {
    Value out = Value::Dictionary{{"u_id", uid}, {"name", name}, {"floor_count", "8"}};
    if (!partyId.empty()) out.set("party_id", partyId);
    return out;
}

TEST_F(FollowDetailViewTest, RecommendedPlayersLoseKnownFriendsAndAFollowRefreshesThePanelInPlace) {
    game->toController = {72};
    // Known friends S1, T1 and R1 match the first three players' party_ids and are removed,
    // leaving "小明" and "无号".
    accounts.sinaBilateral.append(Value::Dictionary{{"id", "S1"}});
    accounts.tencent.set("T1", Value::Dictionary{});
    accounts.renren.set("R1", Value::Dictionary{});
    server.setData("1037", Value::Dictionary{{"list", Value::Dictionary{{"a", player("1", "甲", "S1")},
                                                                          {"b", player("2", "乙", "T1")},
                                                                          {"c", player("3", "丙", "R1")},
                                                                          {"d", player("9", "小明", "X9")},
                                                                          {"e", player("10", "无号", "")}}}});
    // The recommendation request is sent straight through NetManager instead of through a press.
    NetManager::getInstance().sendRequest(Value(), 1037);
    ASSERT_TRUE(settle());
    auto view = std::dynamic_pointer_cast<RecommendFriendsView>(scene->getViewWithTag(2025));
    ASSERT_TRUE(view);
    ASSERT_EQ(view->list().count(), 2u);
    EXPECT_EQ(view->list().at(0)["name"].stringValue(), "小明");
    host->advance(0.5);
    host->render();
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->compositor().writePng(std::string(dir) + "/panel-recommend.png");

    // The follow's answer and the refreshed recommendations, now holding only "无号", are set before
    // the tap.
    server.setData("1038", Value::Dictionary{{"u_id", "9"}, {"name", "小明"}, {"floor_count", "8"}});
    server.setData("1037", Value::Dictionary{{"list", Value::Dictionary{{"e", player("10", "无号", "")}}}});
    auto cell = view->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    // Tag 3 in the first cell's content is the follow button.
    tap(*cell->contentView()->viewWithTag(3));
    ASSERT_TRUE(settle());
    // A follow sends 1037 a second time.
    ASSERT_TRUE(waitUntil([&] { return asked("1037").size() == 2; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked("1038").back().data["1038"], (Value::Dictionary{{"u_id", "9"}}));
    // The test bridge does not tell the controller which panels are open:
    // the refresh reaches the open panel as the scene's update would.
    scene->updateBoxWithInfo(game->boxes.back().second, 2025);
    // The refresh updates the same panel instead of opening a new one.
    EXPECT_EQ(scene->getViewWithTag(2025), view);
    ASSERT_EQ(view->list().count(), 1u);
    EXPECT_EQ(view->list().at(0)["u_id"].stringValue(), "10");
}

// A page of followers one longer than a page may be: the panel takes the
// first of them, with one line, and the next page's row follows them.
TEST_F(FollowDetailViewTest, APageLongerThanAPageMayBeKeepsItsFirstFollowers) {
    FollowDetailView::setAvatarService(""); // the bound holds with avatars or without
    // One follower more than a page may hold.
    const std::size_t followers = FollowDetailView::kMaxPerPage + 1;
    Value list = Value::Array{};
    for (std::size_t i = 0; i < followers; ++i)
        list.append(follower(static_cast<int>(100 + i), "粉丝" + std::to_string(i), "3"));
    server.setData("1047", Value::Dictionary{{"count", std::to_string(followers)},
                                             {"page_number", 1},
                                             {"total_page", 2},
                                             {"follow_list", list}});
    LogCapture log;
    press(81);
    auto view = panel();
    ASSERT_TRUE(view);
    // The panel keeps the first kMaxPerPage followers in their order.
    ASSERT_EQ(view->list().count(), FollowDetailView::kMaxPerPage);
    EXPECT_EQ(view->list().at(FollowDetailView::kMaxPerPage - 1), list.at(FollowDetailView::kMaxPerPage - 1));
    // One row more than the followers, for the next page.
    EXPECT_EQ(view->tableView()->numberOfRows(), static_cast<int>(FollowDetailView::kMaxPerPage) + 1);
    EXPECT_EQ(log.errors.snapshot(),
              std::vector<std::string>{"game server: a list of 201 new followers in a page; the game "
                                       "takes the first 200 and refuses the other 1"});
}

} // namespace
