/*
 * Checks the recruitment panel under tag 2009, with four rows for kinds 1, 3, 7 and 9. Label
 * colours reflect social logins at the moment of opening, price labels for kinds 1, 3 and 7 come
 * from rentList, and kind 9 carries a pulsing badge when isNew is set. A tap on an ordinary row,
 * or on a network row whose network is logged in, records event (48, kind) with the controller. A
 * tap on a grey network row instead runs the scripted login and profile and sends binding request
 * 1031 to the game server. That label turns blue only when the binding succeeds. Tests set social,
 * guide and server faults before opening.
 */
#include "SocialPanelSupport.h"

#include "panels/HouseView.h"
#include "panels/RecruitmentView.h"

#include "controller/HouseBoxStruct.h"

#include "model/BedInfo.h"
#include "model/HouseInfoBox.h"

#include "ui/Animation.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <cstdlib>

namespace {

using paneltest::ScriptedSocial;
using paneltest::SocialPanelTest;

// Blue marks a usable row, red the famous row, and light grey (2/3 on each channel) a network row
// whose network is not logged in.
const ui::Color kBlue{41 / 255.0, 155 / 255.0, 204 / 255.0, 1};
const ui::Color kFamousRed{227 / 255.0, 43 / 255.0, 48 / 255.0, 1};
const ui::Color kLightGrey{2 / 3.0, 2 / 3.0, 2 / 3.0, 1};

// Prices of kinds 1 to 9; the panel reads kinds 1, 3 and 7.
platform::Value recruitment(bool isNew,
                            std::vector<std::int64_t> prices = {0, 5, 25000, 0, 0, 0, 1200, 0, 0}) {
    // Entry i is the price of kind i+1. The defaults put 0 at kind 1, 25000 at kind 3 and 1200 at
    // kind 7; the other entries are not shown on the panel.
    platform::Value list = platform::Value::Array{};
    for (auto price : prices)
        list.append(price);
    return platform::Value::Dictionary{{"rentList", list}, {"isNew", isNew}};
}

// The panel over the model and the controller, with scripted social
// accounts and the game server.
struct RecruitmentViewTest : SocialPanelTest {
    // Returns a copy of the controller's recorded (button index, value) events.
    std::vector<std::pair<int, int>> sent() const { return game->events; }
};

TEST_F(RecruitmentViewTest, LoggedInToNeitherNetworkTheFriendRowsAreGrey) {
    auto panel = open<RecruitmentView>(2009, recruitment(false));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), "招租");
    EXPECT_EQ(panel->hintLabel()->text(), "选择一种招租方式");
    ASSERT_EQ(panel->rows().size(), 4u);
    const struct {
        int kind;
        const char* name;
        ui::Color colour;
    } rows[] = {{1, "招募普通居民", kBlue},
                {3, "新浪互粉好友", kLightGrey},
                {7, "腾讯微博好友", kLightGrey},
                {9, "名人堂", kFamousRed}};
    for (std::size_t i = 0; i < 4; ++i) {
        // Labels are keyed by their kind as a string, and each label's tag equals its kind.
        auto label = panel->showLabelsMap().at(std::to_string(rows[i].kind));
        EXPECT_EQ(label->text(), rows[i].name);
        EXPECT_EQ(label->textColor(), rows[i].colour) << rows[i].kind;
        EXPECT_EQ(label->tag(), rows[i].kind);
        // Rows are 68 tall at y 79 + 75·i, leaving 7 points between them, so the fourth row starts
        // at 304.
        EXPECT_EQ(panel->rows()[i]->frame(), ui::Rect(32, 79 + 75.0 * static_cast<double>(i), 256, 68));
        // A priced row's title stays on one line and ends before the coin at x 165.
        if (rows[i].kind != 9) {
            EXPECT_LE(label->frame().origin.x + label->frame().size.width, 161) << rows[i].kind;
            EXPECT_LE(label->sizeThatFits({1e6, 1e6}).width, label->frame().size.width) << rows[i].kind;
        }
    }
    // Kinds 1, 3 and 7 in the short number form; nothing priced is "0".
    ASSERT_EQ(panel->priceLabels().size(), 3u);
    // 25000 is shortened to 2.5 with the ten-thousand sign, while 0 and 1200 stay as plain digits.
    EXPECT_EQ(panel->priceLabels()[0]->text(), "0");
    EXPECT_EQ(panel->priceLabels()[1]->text(), "2.5万");
    EXPECT_EQ(panel->priceLabels()[2]->text(), "1200");

    tap(*panel->rows()[0]);
    tap(*panel->rows()[3]);
    // Every event is 48 with the row's kind as value.
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{48, 1}, {48, 9}}));
}

TEST_F(RecruitmentViewTest, TheLookIsTakenOnceTheLoginAtEveryTap) {
    // Both networks logged in before opening, so both network rows open blue and recruit on tap.
    social.loggedIn = {1, 2};
    auto panel = open<RecruitmentView>(2009, recruitment(false));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->showLabelsMap().at("3")->textColor(), kBlue);
    EXPECT_EQ(panel->showLabelsMap().at("7")->textColor(), kBlue);
    tap(*panel->rows()[1]);
    tap(*panel->rows()[2]);
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{48, 3}, {48, 7}}));

    // Logged out meanwhile: the blue row starts the login instead of recruiting.
    social.loggedIn.clear();
    social.login = ScriptedSocial::Outcome::Never;
    tap(*panel->rows()[1]);
    tap(*panel->rows()[2]);
    EXPECT_EQ(sent().size(), 2u);
    EXPECT_EQ(social.calls, (std::vector<std::string>{"logIn 1 wait", "logIn 2"}));
}

TEST_F(RecruitmentViewTest, TheFamousRowPulsesOnlyWhenSomethingIsNew) {
    auto plain = open<RecruitmentView>(2009, recruitment(false));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->badge());
    scene->closeViewByTag(2009);

    auto panel = open<RecruitmentView>(2009, recruitment(true));
    ASSERT_TRUE(panel && panel->badge());
    EXPECT_EQ(panel->badge()->frame().origin, (ui::Point{185, 3}));
    // 0.1745329 radians is about ten degrees of tilt.
    EXPECT_DOUBLE_EQ(panel->badge()->transform().rotation, 0.1745329);
    // The pulse under key "ani" scales from 1 to 1.2 over 0.4 s. It reverses, repeats without end
    // and is kept after completion.
    auto pulse = panel->badge()->layer().animationForKey("ani");
    ASSERT_TRUE(pulse);
    EXPECT_EQ(pulse->keyPath(), "transform.scale");
    EXPECT_DOUBLE_EQ(pulse->from()->toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(pulse->to()->toDouble(), 1.2);
    EXPECT_DOUBLE_EQ(pulse->duration(), 0.4);
    EXPECT_TRUE(pulse->autoreverses());
    EXPECT_TRUE(pulse->isForever());
    EXPECT_FALSE(pulse->isRemovedOnCompletion());
}

TEST_F(RecruitmentViewTest, OpenedDuringTheGuideItShowsStep9) {
    // An active guide at step 3, 9 or 15 always shows step 9, once; an inactive guide shows
    // nothing.
    for (int step : {3, 9, 15}) {
        guide = {true, step, {}, 0};
        auto panel = open<RecruitmentView>(2009, recruitment(false));
        EXPECT_EQ(guide.shown, std::vector<int>{9}) << step;
        scene->closeViewByTag(2009);
    }
    guide = {false, 9, {}, 0};
    open<RecruitmentView>(2009, recruitment(false));
    EXPECT_TRUE(guide.shown.empty());
}

TEST_F(RecruitmentViewTest, ForgivingData) {
    // The cases are no value, wrongly typed fields, and a price list of one entry. Each still
    // gives three price labels and no badge.
    for (const platform::Value& info :
         {platform::Value(), platform::Value(platform::Value::Dictionary{{"rentList", "x"}, {"isNew", "no"}}),
          recruitment(false, {7})}) {
        auto panel = open<RecruitmentView>(2009, info);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->priceLabels().size(), 3u);
        EXPECT_FALSE(panel->badge());
        scene->closeViewByTag(2009);
    }
}

// The house panel starts the recruitment: a house of two beds on 3, the
// second empty; the model and the controller run under the scene.
TEST_F(RecruitmentViewTest, AnEmptyBedAdvertisesFromTheHousePanel) {
    paneltest::RecruitmentBridge& game = *this->game;
    auto* house = FloorInfo::getFinishFloorInfo(3, 5003, 3);
    General::floorInfoMap[3].reset(house);
    BedInfo& beds = *house->bedInfo;
    std::fill(beds.bedStates.begin(), beds.bedStates.end(), BED_EMPTY);

    // The house panel opens under 2004; tapping its second row, the empty bed, opens the
    // recruitment panel.
    HouseInfoBox::getInstance()->showBox(3);
    host->advance(PopView::kSlideDuration + 0.01);
    auto houseView = std::dynamic_pointer_cast<HouseView>(scene->getViewWithTag(2004));
    ASSERT_TRUE(houseView);
    tap(*houseView->tableView()->cellForRowAtIndexPath({0, 1}));
    auto panel = std::dynamic_pointer_cast<RecruitmentView>(scene->getViewWithTag(2009));
    ASSERT_TRUE(panel);
    host->advance(PopView::kSlideDuration + 0.01);
    // The first price label is filled even through this path.
    EXPECT_FALSE(panel->priceLabels()[0]->text().empty());

    tap(*panel->rows()[0]);
    EXPECT_EQ(game.events.back(), (std::pair<int, int>{48, 1}));
    ASSERT_EQ(game.alerts.size(), 1u);
    // Recruiting asks for confirmation. Answer 4 closes the panel, advertises the bed, and
    // refreshes the house panel's row to the same state.
    EXPECT_EQ(game.alerts[0], "确定发布招租广告，招募普通居民吗？");
    game.answerLast(4);
    EXPECT_FALSE(scene->getViewWithTag(2009));
    EXPECT_EQ(beds.bedStates[1], BED_ADVERTISED);
    auto row = houseView->infoList().at(1).objectAs<HouseBoxStruct>();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->state, BED_ADVERTISED);
}

TEST_F(RecruitmentViewTest, EveryOutcomeOfTheBinding) {
    using Outcome = ScriptedSocial::Outcome;
    // row 1 is network 1 (kind 3) and row 2 is network 2 (kind 7). The fault, if set, answers the
    // binding request. Then come the expected notices, whether that network was logged out,
    // whether the label turned blue, and whether 1031 went out.
    const struct {
        const char* what;
        int row;
        Outcome login, profile;
        std::optional<testserver::GameFault> fault;
        std::vector<std::string> notifications;
        bool logOut, bound, sent;
    } cases[] = {
        {"sina login fails",
         1,
         Outcome::Fail,
         Outcome::Succeed,
         {},
         {"登录新浪微博失败"},
         false,
         false,
         false},
        {"tencent login fails",
         2,
         Outcome::Fail,
         Outcome::Succeed,
         {},
         {"登录腾讯微博失败"},
         false,
         false,
         false},
        {"profile fails", 1, Outcome::Succeed, Outcome::Fail, {}, {}, false, false, false},
        {"sina refused",
         1,
         Outcome::Succeed,
         Outcome::Succeed,
         testserver::GameFault::statusFalse(""),
         {"认证失败，此新浪微博账号已经绑定其他账号!"},
         true,
         false,
         true},
        {"tencent refused",
         2,
         Outcome::Succeed,
         Outcome::Succeed,
         testserver::GameFault::statusFalse(""),
         {"认证失败，此腾讯微博账号已经绑定其他账号!"},
         true,
         false,
         true},
        {"connection dropped",
         2,
         Outcome::Succeed,
         Outcome::Succeed,
         testserver::GameFault::of(testserver::GameFault::Kind::Drop),
         {"认证失败，网络有问题!"},
         true,
         false,
         true},
        {"bound", 1, Outcome::Succeed, Outcome::Succeed, {}, {}, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from fresh social state, an empty request log and no recorded notices
        // or events.
        social = {};
        social.login = c.login;
        social.profile = c.profile;
        server.clearRequests();
        game->notifications.clear();
        game->events.clear();
        if (c.fault) server.enqueueFault(*c.fault);
        auto panel = open<RecruitmentView>(2009, recruitment(false));
        ASSERT_TRUE(panel);
        // The row index doubles as the network number, so row 1 maps to kind 3 and row 2 to kind
        // 7.
        int kind = c.row == 1 ? 3 : 7;
        auto label = panel->showLabelsMap().at(std::to_string(kind));
        tap(*panel->rows()[static_cast<std::size_t>(c.row)]);
        ASSERT_TRUE(settle());

        EXPECT_EQ(game->notifications, c.notifications);
        int network = c.row;
        bool loggedOut = std::find(social.calls.begin(), social.calls.end(),
                                   "logOut " + std::to_string(network)) != social.calls.end();
        // A logout follows only a binding the server refused or that the dropped connection broke.
        EXPECT_EQ(loggedOut, c.logOut);
        EXPECT_EQ(label->textColor(), c.bound ? kBlue : kLightGrey);
        EXPECT_TRUE(game->events.empty()) << "the binding never recruits";
        auto bindings = received("1031");
        ASSERT_EQ(bindings.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            // The payload pairs the network number as a string with the scripted profile's gender,
            // name and id.
            EXPECT_EQ(
                bindings[0],
                (platform::Value(platform::Value::Dictionary{
                    {"type", std::to_string(network)}, {"gender", "m"}, {"name", "小楼"}, {"id", "u-77"}})));
        }
        scene->closeViewByTag(2009);
    }
}

TEST_F(RecruitmentViewTest, AProfileWithoutFieldsSendsEmptyTexts) {
    // A profile holding only a name still binds, and the missing fields go out as empty strings.
    social.loadedProfile = platform::Value::Dictionary{{"name", "只有名字"}};
    auto panel = open<RecruitmentView>(2009, recruitment(false));
    ASSERT_TRUE(panel);
    tap(*panel->rows()[1]);
    ASSERT_TRUE(settle());
    auto bindings = received("1031");
    ASSERT_EQ(bindings.size(), 1u);
    EXPECT_EQ(bindings[0], (platform::Value(platform::Value::Dictionary{
                               {"type", "1"}, {"gender", ""}, {"name", "只有名字"}, {"id", ""}})));
    EXPECT_EQ(panel->showLabelsMap().at("3")->textColor(), kBlue);
}

TEST_F(RecruitmentViewTest, AnAnswerAfterTheCloseStillLogsOutAndTells) {
    // The refusal is queued before opening. The label is held past the close while the reply is
    // processed after the panel is gone.
    server.enqueueFault(testserver::GameFault::statusFalse(""));
    std::shared_ptr<ui::Label> label;
    {
        auto panel = open<RecruitmentView>(2009, recruitment(false));
        ASSERT_TRUE(panel);
        label = panel->showLabelsMap().at("3");
        tap(*panel->rows()[1]);
        scene->closeViewByTag(2009);
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(game->notifications, std::vector<std::string>{"认证失败，此新浪微博账号已经绑定其他账号!"});
    EXPECT_EQ(social.calls.back(), "logOut 1");
}

TEST_F(RecruitmentViewTest, Picture) {
    // Only network 2 is logged in, so the picture shows one blue network row and the badge.
    social.loggedIn = {2};
    auto panel = open<RecruitmentView>(2009, recruitment(true));
    ASSERT_TRUE(panel);
    host->advance(0.5);
    host->render();
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->compositor().writePng(std::string(dir) + "/panel-recruitment.png");
    // The taller board's fill beside the rows, and the first row's tile.
    ui::Point origin = panel->convertPoint({0, 0}, nullptr);
    // (20, 300) lies beside the rows on the board, and (12, 12) inside the first row lies on its
    // tile.
    EXPECT_EQ(pixel(origin.x + 20, origin.y + 300), (std::array<int, 3>{252, 236, 190})) << "board";
    EXPECT_EQ(pixel(origin.x + 32 + 12, origin.y + 79 + 12), (std::array<int, 3>{90, 170, 90})) << "row tile";
}

} // namespace
