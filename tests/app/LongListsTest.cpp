#include "AppTestSupport.h"

#include "panels/CitizensPurcharseView.h"
#include "panels/UserInfoView.h"

#include "progress/NoticeView.h"

#include "social/DrawFloorView.h"
#include "social/FloorRankScrollView.h"
#include "social/FloorRankView.h"
#include "social/RecommendFriendsView.h"

#include "money/AppRecommendView.h"

#include "controller/LookCatalogue.h"

#include "platform/LogCapture.h"

using namespace apptest;

// Lists of the game server's answers longer than the game takes, met as a
// player meets them: the game keeps the first entries of each, up to its
// bound, and says in one line how many the list held.

namespace {

using platform::Value;

// A list of n entries, entry(i) each.
Value listOf(std::size_t n, const std::function<Value(std::size_t)>& entry) {
    Value list = Value::Array{};
    for (std::size_t i = 0; i < n; ++i)
        list.append(entry(i));
    return list;
}

// The error lines that refuse a list of `count` `what` down to `kept`.
std::size_t refusals(const LogCapture& log, std::size_t count, const std::string& what, std::size_t kept) {
    const std::string line = "game server: a list of " + std::to_string(count) + " " + what +
                             "; the game takes the first " + std::to_string(kept) +
                             " and refuses the other " + std::to_string(count - kept);
    return static_cast<std::size_t>(std::ranges::count(log.errors.snapshot(), line));
}

Value player(std::size_t i) {
    return Value::Dictionary{{"u_id", std::to_string(100 + i)},
                             {"name", "塔友" + std::to_string(i)},
                             {"floor_count", std::to_string(i % 90 + 1)}};
}

using LongListsTest = AppTest;

// The notice button's board: of a list one notice longer than a board
// lists, and of contents one element longer than a notice shows (the first
// notice's, come with the list, and the second's, fetched at its tap), the
// board keeps the first of each, with a line for each list.
TEST_F(LongListsTest, TheNoticeBoardTakesTheFirstNoticesAndElements) {
    const std::size_t notices = NoticeView::kMaxNotices + 1, elements = NoticeView::kMaxElements + 1;
    // Elements of a kind that takes no room: the bound holds whatever they are.
    auto element = [](std::size_t i) {
        return Value(Value::Dictionary{{"type", 3}, {"content", "第" + std::to_string(i) + "段"}});
    };
    server.setData("1048", Value::Dictionary{{"show", "1"}});
    server.setData("1060",
                   Value::Dictionary{{"list", listOf(notices,
                                                     [](std::size_t i) {
                                                         return Value(Value::Dictionary{
                                                             {"id", std::to_string(i + 1)},
                                                             {"title", "公告" + std::to_string(i + 1)}});
                                                     })},
                                     {"new", listOf(elements, element)}});
    server.setData("1061", Value::Dictionary{{"id", "2"}, {"new", listOf(elements, element)}});
    startPastTheGuide();
    closeTaskBanners();

    LogCapture log;
    tapNoticeButton();
    auto* board = panel<NoticeView>(NoticeView::kTag);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->noticeList().count(), NoticeView::kMaxNotices);
    EXPECT_EQ(board->noticeList().at(NoticeView::kMaxNotices - 1)["title"].stringValue(),
              "公告" + std::to_string(NoticeView::kMaxNotices));
    EXPECT_EQ(board->newList().count(), NoticeView::kMaxElements);
    EXPECT_EQ(board->tableView()->numberOfRows(), static_cast<int>(NoticeView::kMaxNotices) + 1);
    EXPECT_EQ(refusals(log, notices, "notices", NoticeView::kMaxNotices), 1u) << log.allText();
    EXPECT_EQ(refusals(log, elements, "elements of a notice", NoticeView::kMaxElements), 1u) << log.allText();

    board->headerOnClick(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(board->currentIndex(), 1);
    EXPECT_EQ(board->newList().count(), NoticeView::kMaxElements);
    EXPECT_EQ(board->newList().at(NoticeView::kMaxElements - 1), element(NoticeView::kMaxElements - 1));
    EXPECT_EQ(refusals(log, elements, "elements of a notice", NoticeView::kMaxElements), 2u) << log.allText();
    endGame();
}

// The menu's friends item: a ranking one row longer than the skyline shows
// keeps its first rows and the player's own; its "推荐好友" with one player
// more than the game takes lists the first of them.
TEST_F(LongListsTest, TheRankingAndItsRecommendedPlayersTakeTheirFirstRows) {
    server.setData("1025", Value::Dictionary{{"list", listOf(FloorRankView::kMaxRows + 1, player)}});
    server.setData("1037", Value::Dictionary{{"list", listOf(NetManager::kMostPlayers + 1, player)}});
    startPastTheGuide();
    closeTaskBanners();
    LogCapture log;
    tapMenu("friends");
    auto* rank = panel<FloorRankView>(FloorRankView::kTag);
    ASSERT_NE(rank, nullptr);
    const Value& rows = rank->rankList();
    EXPECT_EQ(rows.count(), FloorRankView::kMaxRows + 1);
    EXPECT_EQ(rows.at(FloorRankView::kMaxRows - 1), player(FloorRankView::kMaxRows - 1));
    EXPECT_EQ(rows.at(FloorRankView::kMaxRows)["name"].stringValue(), "我");
    EXPECT_EQ(rank->scrollView()->drawView()->friendCount(), FloorRankView::kMaxRows + 1);
    EXPECT_EQ(
        refusals(log, FloorRankView::kMaxRows + 1, "rows of the friends' ranking", FloorRankView::kMaxRows),
        1u)
        << log.allText();

    host->advance(FloorRankView::kSlideDuration);
    tapView(rank->recommendButton().get());
    auto* players = panel<RecommendFriendsView>(2025);
    ASSERT_NE(players, nullptr);
    EXPECT_EQ(players->list().count(), NetManager::kMostPlayers);
    EXPECT_EQ(players->tableView()->numberOfRows(), static_cast<int>(NetManager::kMostPlayers));
    EXPECT_EQ(refusals(log, NetManager::kMostPlayers + 1, "recommended players", NetManager::kMostPlayers),
              1u)
        << log.allText();
    endGame();
}

// Server rewards at the login, one more than the game takes: the newest of
// those it took is shown, and granting each in turn ends with the first.
TEST_F(LongListsTest, ServerRewardsAtTheLoginTakeTheFirstOnes) {
    const std::size_t rewards = NetManager::kMostRewards + 1;
    server.setData("1053", Value::Dictionary{{"list", listOf(rewards, [](std::size_t i) {
                                                  return Value(Value::Dictionary{
                                                      {"id", "r" + std::to_string(i)},
                                                      {"type", "3"},
                                                      {"count", "1"},
                                                      {"message", "奖励" + std::to_string(i)}});
                                              })}});
    LogCapture log;
    startPastTheGuide();
    const Value& waiting = NetManager::getInstance().serverReward();
    ASSERT_EQ(waiting.count(), NetManager::kMostRewards);
    EXPECT_EQ(waiting.at(NetManager::kMostRewards - 1)["id"].stringValue(),
              "r" + std::to_string(NetManager::kMostRewards - 1));
    EXPECT_EQ(alertText(), "奖励" + std::to_string(NetManager::kMostRewards - 1));
    EXPECT_EQ(refusals(log, rewards, "server rewards", NetManager::kMostRewards), 1u) << log.allText();
    endGame();
}

// The player card's change of look: a list of looks on sale one longer than
// the shop takes shows a card for each of the first, and the home keeps just those.
TEST_F(LongListsTest, TheLookShopTakesTheFirstLooks) {
    const std::size_t looks = LookCatalogue::kMostLooks + 1;
    server.setData(
        "1013",
        Value::Dictionary{{"list", listOf(looks, [](std::size_t i) {
                               return Value(Value::Dictionary{
                                   {"citizenId", std::to_string(1 + i % 5)}, {"price", "20"}, {"type", "1"}});
                           })}});
    startPastTheGuide();
    closeTaskBanners();
    tapMenu("self");
    auto* card = panel<UserInfoView>(2020);
    ASSERT_NE(card, nullptr);
    LogCapture log;
    tapView(findButton(*card, UserInfoView::kChangeLook));
    auto* shop = panel<CitizensPurcharseView>(2021);
    ASSERT_NE(shop, nullptr) << "the look shop did not open";
    EXPECT_EQ(shop->saleButtons().size(), LookCatalogue::kMostLooks);
    EXPECT_EQ(LookCatalogue::read()["list"].count(), LookCatalogue::kMostLooks);
    EXPECT_EQ(refusals(log, looks, "looks on sale", LookCatalogue::kMostLooks), 1u) << log.allText();
    endGame();
}

// The settings' recommended apps: one app more than the panel takes lists the first.
TEST_F(LongListsTest, TheRecommendedAppsTakeTheFirstApps) {
    const std::size_t apps = AppRecommendView::kMaxApps + 1;
    server.setData("1028", Value::Dictionary{{"list", listOf(apps, [](std::size_t i) {
                                                  return Value(Value::Dictionary{
                                                      {"app_name", "应用" + std::to_string(i)},
                                                      {"description", "好玩"},
                                                      {"down_url", ""}});
                                              })}});
    startPastTheGuide();
    LogCapture log;
    tapSettingsRow(90);
    auto* panelShown = panel<AppRecommendView>(AppRecommendView::kTag);
    ASSERT_NE(panelShown, nullptr);
    EXPECT_EQ(panelShown->list().count(), AppRecommendView::kMaxApps);
    EXPECT_EQ(panelShown->list().at(AppRecommendView::kMaxApps - 1)["app_name"].stringValue(),
              "应用" + std::to_string(AppRecommendView::kMaxApps - 1));
    EXPECT_EQ(refusals(log, apps, "recommended apps", AppRecommendView::kMaxApps), 1u) << log.allText();
    endGame();
}

} // namespace
