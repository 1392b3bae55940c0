/*
 * Tests the friends' floor ranking. Pressing the fan menu's friends button through GameConvert
 * opens a FloorRankView, which sends request 1025 with the stored friend ids and appends the
 * player's own row to the answer. The view hands its rows to a FloorRankScrollView, whose
 * DrawFloorView draws one tower per row plus an invitation column and keeps one tap area per
 * column. The tests cover what is sent, failed and listless answers, the slide-in, tower geometry
 * recorded on a RecordingCanvas, taps that open a box or visit a friend, and a rendered picture.
 * SceneRandom::script fixes the choice of middle pieces where a test depends on it.
 */
#include "SocialFeatureSupport.h"

#include "shell/RecordingCanvas.h"

#include "social/DrawFloorView.h"
#include "social/FloorRankScrollView.h"
#include "social/FloorRankView.h"

#include "shell/CunstomButton.h"
#include "shell/SceneRandom.h"

#include "services/ScriptedGameNetwork.h"

#include "controller/GameConvert.h"

#include "ui/Application.h"

#include <cstdlib>

namespace {

using platform::Value;

// A ranking row with every field as a string, as the tests' server answers carry them.
Value row(const std::string& uid, const std::string& name, const std::string& floors,
          const std::string& type) {
    return Value::Dictionary{{"u_id", uid}, {"name", name}, {"floor_count", floors}, {"type", type}};
}

Value rows(std::initializer_list<Value> list) {
    Value out = Value::Array{};
    for (const Value& one : list)
        out.append(one);
    return out;
}

// Rows as the ranking hands them to its skyline.
std::shared_ptr<const Value> shared(Value rows) {
    // The scroll view's update takes shared const rows, so each case wraps a fresh list.
    return std::make_shared<const Value>(std::move(rows));
}

struct FloorRankViewTest : socialtest::SocialFeatureTest {
    // The friends button of the fan menu, then the ranking's answer.
    std::shared_ptr<FloorRankView> openRanking() {
        // Index 1 with key "friends" is the fan menu's friends button; the returned pointer is
        // null when no view carries kTag, which callers assert.
        auto info = std::make_shared<ButtonInfo>();
        info->setButtonIndex(1);
        info->setKey("friends");
        GameConvert::getInstance().buttonEvent2(info);
        EXPECT_TRUE(settle());
        return std::dynamic_pointer_cast<FloorRankView>(root->viewWithTag(FloorRankView::kTag));
    }
    // The u_id of each row in list order, for comparing orderings.
    std::vector<std::string> uids(const Value& list) {
        std::vector<std::string> out;
        for (const Value& one : list.array())
            out.push_back(one["u_id"].stringValue());
        return out;
    }
    // The own row carries this uid.
    std::string ownUid() { return NetManager::getInstance().uid(); }
};

TEST_F(FloorRankViewTest, TheRequestCarriesTheStoredFriendIdsAndTheOwnRowComesLast) {
    server.setData(
        "1025",
        Value::Dictionary{{"list", rows({row("501", "阿明", "12", "1"), row("502", "小红", "30", "2")})}});
    auto rank = openRanking();
    ASSERT_TRUE(rank);
    std::vector<Value> sent = received("1025");
    ASSERT_EQ(sent.size(), 1u);
    // No friend accounts are stored yet, so each network's id list is empty.
    EXPECT_EQ(sent[0], Value::fromJson(R"({"ids": {"1": [], "2": [], "3": []}})"));
    // The own row comes after the server's rows whatever its floor count.
    EXPECT_EQ(uids(rank->rankList()), (std::vector<std::string>{"501", "502", ownUid()}));
    const Value& own = rank->rankList().at(2);
    EXPECT_EQ(own, Value(Value::Dictionary{
                       {"name", "我"}, {"type", "0"}, {"u_id", ownUid()}, {"floor_count", "0"}}));
    EXPECT_TRUE(rank->errorLabel()->isHidden());
    // The skyline sorts: the tallest first.
    EXPECT_EQ(rank->scrollView()->drawView()->friendAt(0)["u_id"].stringValue(), "502");

    // Sina entries without an "id" are skipped and the order is kept; Tencent and Renren
    // contribute their dictionary keys, so Renren sends "88" as a string.
    accounts.sinaBilateral = Value::fromJson(R"([{"id": "s2"}, {"id": "s1"}, {"name": "no id"}])").value();
    accounts.tencent = Value::fromJson(R"({"tcA": {"name": "a"}, "tcB": {}})").value();
    accounts.renren = Value::fromJson(R"({"88": {"id": 88}})").value();
    // loadFriends sends 1025 again with the ids now stored in the accounts.
    rank->loadFriends();
    ASSERT_TRUE(settle());
    sent = received("1025");
    ASSERT_EQ(sent.size(), 2u);
    // Compared as exact JSON, so key order and string ids both matter.
    EXPECT_EQ(sent[1].toJson(), R"({"ids":{"1":["s2","s1"],"2":["tcA","tcB"],"3":["88"]}})");
}

TEST_F(FloorRankViewTest, FailuresAndAnswersWithoutAList) {
    server.setData("1025", Value::Dictionary{{"list", rows({row("501", "阿明", "12", "1")})}});
    auto rank = openRanking();
    ASSERT_TRUE(rank);
    // One server row plus the own row.
    ASSERT_EQ(rank->rankList().count(), 2u);

    // A status-false answer shows the error label but keeps the rows already held.
    server.enqueueFault(testserver::GameFault::statusFalse("服务器忙"));
    rank->loadFriends();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(rank->errorLabel()->isHidden());
    EXPECT_EQ(rank->rankList().count(), 2u); // the rows stay

    struct Case {
        const char* what;
        Value answer;
    } cases[] = {
        {"no list", Value::Dictionary{{"other", 1}}},
        {"a list that is no array", Value::Dictionary{{"list", "501,502"}}},
    };
    // An answer whose list is missing or not an array clears everything, the own row included, and
    // leaves the error label hidden.
    for (const Case& c : cases) {
        server.setData("1025", c.answer);
        rank->loadFriends();
        ASSERT_TRUE(settle());
        EXPECT_TRUE(rank->errorLabel()->isHidden()) << c.what;
        EXPECT_EQ(rank->rankList().count(), 0u) << c.what; // not even the own row
        shelltest::RecordingCanvas canvas;
        rank->scrollView()->drawView()->drawRect(canvas);
        // With no rows, only the invitation column has a tap area.
        ASSERT_EQ(rank->scrollView()->drawView()->rectsList().size(), 1u) << c.what; // the invitation column
    }
}

// There is no settle before the checks here, so the slide-in is watched while the ranking's answer
// may still be pending.
TEST_F(FloorRankViewTest, SlidesInWhileTouchesWaitAndRowsComeAndGo) {
    server.setData("1025", Value::Dictionary{{"list", rows({row("501", "阿明", "12", "1")})}});
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(1);
    info->setKey("friends");
    GameConvert::getInstance().buttonEvent2(info);
    auto rank = std::dynamic_pointer_cast<FloorRankView>(root->viewWithTag(FloorRankView::kTag));
    ASSERT_TRUE(rank);
    // Touches are ignored from the press until the slide ends, somewhere between 0.1 and 0.16
    // seconds.
    EXPECT_TRUE(ui::Application::getInstance().isIgnoringInteractionEvents());
    host->advance(0.1);
    EXPECT_TRUE(ui::Application::getInstance().isIgnoringInteractionEvents());
    host->advance(0.06);
    EXPECT_FALSE(ui::Application::getInstance().isIgnoringInteractionEvents());
    EXPECT_EQ(rank->frame().origin.y, 0);
    ASSERT_TRUE(settle());

    // An inserted row goes in front and the own row stays last.
    rank->insertOneData(row("700", "新朋友", "3", "1"));
    EXPECT_EQ(uids(rank->rankList()), (std::vector<std::string>{"700", "501", ownUid()}));
    auto drawn = rank->scrollView()->drawView();
    shelltest::RecordingCanvas canvas;
    drawn->drawRect(canvas);
    // Three rows plus the invitation column give four areas.
    ASSERT_EQ(drawn->rectsList().size(), 4u);
    // An unknown uid changes neither the list nor the areas.
    rank->deleteOneData("nobody"); // no change, no redraw: the tap areas stay
    EXPECT_EQ(drawn->rectsList().size(), 4u);
    EXPECT_EQ(rank->rankList().count(), 3u);
    rank->deleteOneData("700");
    EXPECT_EQ(uids(rank->rankList()), (std::vector<std::string>{"501", ownUid()}));
    // A real deletion drops the tap areas until the next drawRect.
    EXPECT_EQ(drawn->rectsList().size(), 0u); // redrawn from new rows

    // The background follows the scroll offset at its own rate: an offset of 360 puts it at x -30.
    rank->scrollView()->setContentSize({1200, 568});
    rank->scrollView()->setContentOffset({360, 0});
    EXPECT_DOUBLE_EQ(rank->bigBkgView()->frame().origin.x, -30);

    rank->close();
    EXPECT_FALSE(root->viewWithTag(FloorRankView::kTag));
}

TEST_F(FloorRankViewTest, TheSkylineDrawsEachTowerFromItsFloorCount) {
    auto scroll = ui::make<FloorRankScrollView>(ui::Rect(0, 0, 320, 568));
    auto drawView = scroll->drawView();
    // Pieces per tower: bottom and top, one middle for every 8 floors.
    struct Case {
        // Expected pieces are 2 + floors / 8 with integer division: 7 gives 2, 15 gives 3, 64
        // gives 10.
        int floors;
        std::size_t pieces;
    } cases[] = {{0, 2}, {7, 2}, {8, 3}, {15, 3}, {64, 10}};
    for (const Case& c : cases) {
        scroll->update(shared(rows({row("9", "友", std::to_string(c.floors), "1")})));
        shelltest::RecordingCanvas canvas;
        // The scripted values feed the random choices that the 64-floor case checks below.
        SceneRandom::script({1, 0});
        drawView->drawRect(canvas);
        // The tower's pieces are 50 points wide (the network icon above is not).
        std::size_t pieces = 0;
        // The tower stands in the first column at x 220, and its pieces are told from the icon by
        // their width of 50.
        for (const auto& image : canvas.images)
            if (image.rect.origin.x == 220 && image.rect.size.width == 50) ++pieces;
        EXPECT_EQ(pieces, c.pieces) << c.floors << " floors";
        // Only the 64-floor tower has enough middles to show the scripted choices.
        if (c.floors != 64) continue;
        // The 4th and 8th middles are drawn from the random source: 1 the second middle, 0 the first.
        std::vector<const ui::Image*> middles;
        // Middle pieces are 50 by 15; 64 floors give 8 of them.
        for (const auto& image : canvas.images)
            if (image.rect.origin.x == 220 && image.rect.size == ui::Size{50, 15})
                middles.push_back(image.image);
        ASSERT_EQ(middles.size(), 8u);
        // Only the 4th and 8th middles take scripted values; the 1 picks another image for the
        // 4th, the 0 the same image as the others for the 8th.
        EXPECT_NE(middles[3], middles[0]);
        EXPECT_EQ(middles[7], middles[0]);
        EXPECT_EQ(middles[1], middles[0]);
    }

    struct Width {
        int rows;
        double content;
    } widths[] = {{0, 321}, {4, 321}, {5, 380}, {300, 18080}};
    for (const Width& w : widths) {
        Value list = Value::Array{};
        for (int i = 0; i < w.rows; ++i)
            list.append(row(std::to_string(1000 + i), std::string(40, 'n'), std::to_string(i), "abc"));
        scroll->update(shared(std::move(list)));
        EXPECT_EQ(scroll->contentSize().width, w.content) << w.rows << " rows";
        // The draw view reaches 200 points left of the content and is 420 points wider than it.
        EXPECT_EQ(drawView->frame(), ui::Rect(-200, 0, w.content + 420, 568)) << w.rows << " rows";
        shelltest::RecordingCanvas canvas;
        drawView->drawRect(canvas);
        // Drawing twice must not add a second set of areas: rows + 1 each time.
        drawView->drawRect(canvas); // a redraw keeps one area per column
        EXPECT_EQ(drawView->rectsList().size(), static_cast<std::size_t>(w.rows) + 1);
    }
}

// A tower far taller than the street is high draws its pieces up to the
// view's top only; its top piece stands where the count puts it.
TEST_F(FloorRankViewTest, ATowerTallerThanTheViewDrawsOnlyWhatShows) {
    auto scroll = ui::make<FloorRankScrollView>(ui::Rect(0, 0, 320, 568));
    // Two million floors make 250,000 middles.
    const int floors = 2'000'000, middles = floors / 8;
    scroll->update(shared(rows({row("9", "高塔", std::to_string(floors), "1")})));
    shelltest::RecordingCanvas canvas;
    scroll->drawView()->drawRect(canvas);
    std::vector<ui::Rect> pieces;
    for (const auto& image : canvas.images)
        if (image.rect.origin.x == 220 && image.rect.size.width == 50) pieces.push_back(image.rect);
    ASSERT_GE(pieces.size(), 2u);
    // The street's bottom piece, a middle every 10 points up to the view's top, the top piece.
    const double street = QYGlobal::gap() + DrawFloorView::kStreet;
    // At most one middle per 10 points of street height, plus a few, rather than 250,002 pieces,
    // so drawing stops at the view's top.
    EXPECT_LE(pieces.size(), static_cast<std::size_t>(street / 10) + 4);
    EXPECT_EQ(pieces.front().origin.y, street);
    // The last middle drawn still reaches into the view.
    EXPECT_GT(pieces[pieces.size() - 2].maxY(), 0);
    // The top piece is placed as if every middle took 10 points: here street - 5 - 2,500,000.
    EXPECT_EQ(pieces.back().origin.y, street - 5 - 10.0 * middles);
}

TEST_F(FloorRankViewTest, TapsOnTheSkyline) {
    auto rank = ui::make<FloorRankView>(ui::Rect());
    ASSERT_TRUE(settle());
    auto drawView = rank->scrollView()->drawView();
    const std::string me = ownUid();
    // Before the first answer nothing answers a tap.
    drawView->tapAt({260, 560});
    EXPECT_TRUE(accounts.calls.empty());

    // A friend with 20 floors and the own row with 4.
    rank->scrollView()->update(shared(rows({row("501", "阿明", "20", "1"), row(me, "我", "4", "0")})));
    shelltest::RecordingCanvas canvas;
    drawView->drawRect(canvas);
    const std::vector<ui::Rect>& areas = drawView->rectsList();
    // Two rows plus the invitation column.
    ASSERT_EQ(areas.size(), 3u);
    const double gap = 88;
    // The invitation column is the third, at x 220 + 2 * 60 = 340, with an area 60 by 80.
    EXPECT_EQ(areas[2], ui::Rect(340, gap + 362, 60, 80));
    // The friend's tower: 20 floors give 2 middles, so its top is at gap + 412 - 5 - 20 - 16.
    const double t = gap + 412 - 5 - 20 - 16;
    EXPECT_EQ(areas[0], ui::Rect(220, t - 48, 60, gap + 452 - (t - 48)));

    server.clearRequests();
    struct Tap {
        const char* what;
        ui::Point at;
    } misses[] = {
        {"above the friend's icon", {250, t - 49}},
        {"below gap + 452", {250, gap + 452}},
        {"left of the first column", {200, 520}},
        {"the own column", {290, gap + 430}},
        {"right of the invitation column", {401, gap + 400}},
    };
    // Each miss lies just outside an area: y 410 is one above the top, y 540 the bottom edge, x
    // 200 left of x 220, the own column answers no tap, and x 401 is past the invitation's right
    // edge.
    for (const Tap& tap : misses) {
        drawView->tapAt(tap.at);
        ASSERT_TRUE(settle());
        EXPECT_TRUE(server.requests().empty()) << tap.what;
    }
    EXPECT_TRUE(game->boxes.empty());

    // A tap in the invitation column opens box 2026 without any request.
    drawView->tapAt({350, gap + 400});
    ASSERT_EQ(game->boxes.size(), 1u);
    EXPECT_EQ(game->boxes[0].first, 2026);

    // The file check and the visit are answered before the tap that sends them.
    server.setData("1043", Value::Dictionary{{"list", Value::Dictionary{}}});
    server.setData("1024", Value::Dictionary{{"game_data", ""}, {"name", "阿明"}});
    // A tap on the friend first sends 1043 with a file_name dictionary, then 1024 with the
    // friend's uid.
    drawView->tapAt({250, gap + 430});
    ASSERT_TRUE(settle());
    std::vector<Value> checks = received("1043");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_TRUE(checks[0]["file_name"].isDictionary());
    std::vector<Value> visits = received("1024");
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0], Value(Value::Dictionary{{"u_id", "501"}}));

    // A failed file check ends the tap.
    server.clearRequests();
    // An HTTP error on the file check means no visit is sent.
    server.enqueueFault(testserver::GameFault::of(testserver::GameFault::Kind::HttpError));
    drawView->tapAt({250, gap + 430});
    ASSERT_TRUE(settle());
    EXPECT_EQ(received("1043").size(), 1u);
    EXPECT_TRUE(received("1024").empty());
}

TEST_F(FloorRankViewTest, PictureOfTheRanking) {
    Value list = Value::Array{};
    const char* names[] = {"阿明", "小红", "一个名字非常非常长的朋友", "Lee"};
    int floors[] = {12, 40, 64, 3};
    for (int i = 0; i < 4; ++i)
        list.append(
            row(std::to_string(600 + i), names[i], std::to_string(floors[i]), std::to_string(i % 3 + 1)));
    server.setData("1025", Value::Dictionary{{"list", list}});
    auto rank = openRanking();
    ASSERT_TRUE(rank);
    // Past the slide-in before rendering.
    host->advance(0.2);
    host->render();
    // The own tower (last after the sort: 0 floors) at column 4: x 20 + 60 * 4; friends' blue at column 0.
    auto own = pixel(20 + 240 + 5, 88 + 412 + 5);
    auto friendWall = pixel(20 + 5, 88 + 412 + 5);
    EXPECT_EQ(own, (std::array<int, 3>{235, 140, 40}));
    EXPECT_EQ(friendWall, (std::array<int, 3>{70, 120, 200}));
    // A screenshot is written only when the variable names a directory.
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->screenshot(std::string(dir) + "/ranking.png");
}

} // namespace

namespace {

// The game network and the Sina Weibo button: no control of the ranking
// makes them, so they are called directly.
TEST_F(FloorRankViewTest, GameNetworkAndSinaButtonByDirectCall) {
    ScriptedGameNetwork network(host->runLoop());
    // The helper is reset and pointed at the scripted network; the reset at the end keeps later
    // tests off it.
    GameCenterHelper::resetForTests();
    GameCenterHelper::setSetup({&network, {}, nullptr, nullptr});
    server.setData("1025", Value::Dictionary{{"list", Value::Array{}}});
    auto rank = openRanking();
    ASSERT_TRUE(rank);
    ASSERT_EQ(received("1025").size(), 1u);

    // The first click authenticates; the short advance and the second settle let the ranking's
    // second 1025 go out.
    rank->gameCenterClick(); // authenticates, then asks for the ranking again
    ASSERT_TRUE(settle());
    host->advance(0.01);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(network.isAuthenticated());
    EXPECT_EQ(received("1025").size(), 2u);
    rank->gameCenterClick(); // authenticated: the achievements
    EXPECT_EQ(network.calls().back(), "showAchievements");

    // Not logged in, so the view shows the Sina login button, centred at x 160.
    rank->facebookIsLogined(false);
    auto button = std::dynamic_pointer_cast<CunstomButton>(rank->viewWithTag(FloorRankView::kSinaButtonTag));
    ASSERT_TRUE(button);
    EXPECT_DOUBLE_EQ(button->center().x, 160);
    // The login runs logIn and loadUserInfo for network 1, asks for the ranking again and replaces
    // the button with a new one.
    rank->login();
    ASSERT_TRUE(settle());
    EXPECT_EQ(accounts.calls, (std::vector<std::string>{"logIn 1", "loadUserInfo 1"}));
    EXPECT_EQ(received("1025").size(), 3u);
    auto loggedIn =
        std::dynamic_pointer_cast<CunstomButton>(rank->viewWithTag(FloorRankView::kSinaButtonTag));
    ASSERT_TRUE(loggedIn);
    EXPECT_NE(loggedIn, button);

    // Logging out first asks for confirmation; the account is logged out only after the alert is
    // answered.
    rank->logout();
    ASSERT_FALSE(game->answers.empty());
    EXPECT_EQ(game->alerts.back(), "您要注销新浪微博账号吗？");
    game->answerLast(4);
    EXPECT_EQ(accounts.calls.back(), "logOut 1");
    GameCenterHelper::resetForTests();
}

} // namespace
