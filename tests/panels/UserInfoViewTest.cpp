/*
 * Tests the player card under tag 2020, opened over the controller with scripted social accounts
 * and a test game server. Helpers read a label's text, find an account row by the account type
 * used as the button tag (its name label sits at type + 100), take the last alert on the window,
 * and find a card button by its normal title. Tests cover the record texts, the new-followers
 * badge built from the follower record set with setInfo1026, and the scene calls that change the
 * look or the follower count. They also cover the event codes the buttons send, binding and
 * unbinding against each server outcome, and the figure redraw, checked by summing pixels.
 */
#include "SocialPanelSupport.h"

#include "panels/UserInfoView.h"

#include "shell/AlertView.h"
#include "shell/CitizenLayer.h"
#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"

#include "controller/GameConvert.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayer.h"
#include "ui/TextLayout.h"

#include <cstdlib>

namespace {

using Outcome = paneltest::ScriptedSocial::Outcome;

// The player card over the controller, with scripted social accounts and the
// game server. The player's own resident is 20006.
struct UserInfoViewTest : paneltest::SocialPanelTest {
    void SetUp() override {
        // The base setup runs first; the resident id is set afterwards, so every card opened in a
        // test shows that citizen's figure.
        SocialPanelTest::SetUp();
        General::userInfo[0].playerCitizenID = 20006;
    }
    // The local record the controller shows without network.
    static platform::Value localRecord() {
        return platform::Value::Dictionary{
            {"name", "楼主"}, {"gender", "1"}, {"citizenId", "20006"}, {"fans", "0"}, {"recruit_count", "0"}};
    }
    std::shared_ptr<UserInfoView> openCard(const platform::Value& info = localRecord()) {
        return open<UserInfoView>(2020, info);
    }
    static std::string text(const ui::ViewPtr& view) {
        auto label = std::dynamic_pointer_cast<ui::Label>(view);
        return label ? label->text() : "<none>";
    }
    std::shared_ptr<CunstomButton> row(UserInfoView& card, int type) {
        // Returns null when nothing has that tag or the view there is not a button.
        return std::dynamic_pointer_cast<CunstomButton>(card.viewWithTag(type));
    }
    std::shared_ptr<AlertView> lastAlert() {
        std::shared_ptr<AlertView> found;
        // The loop overwrites on each match, so the alert added most recently wins.
        for (const auto& view : host->window().subviews())
            if (auto alert = std::dynamic_pointer_cast<AlertView>(view)) found = alert;
        return found;
    }
    // The card's button with that title.
    std::shared_ptr<CunstomButton> button(UserInfoView& card, const std::string& title) {
        for (const auto& view : card.subviews())
            if (auto b = std::dynamic_pointer_cast<CunstomButton>(view);
                b && b->title(ui::Button::State::Normal) == title)
                return b;
        return nullptr;
    }
};

TEST_F(UserInfoViewTest, TheLocalRecordAndTheServersAnswer) {
    auto card = openCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->viewTitle()->text(), "个人信息");
    EXPECT_EQ(card->nameLayer()->string(), "楼主");
    EXPECT_EQ(text(card->viewWithTag(UserInfoView::kFansTag)), "0");
    scene->closeViewByTag(2020);

    // The server's answer carries fans as a number, unlike the local record's string, and both
    // show the same way.
    card = openCard(platform::Value::Dictionary{{"name", "阿楼"}, {"fans", 7}, {"level", 3}});
    EXPECT_EQ(card->nameLayer()->string(), "阿楼");
    EXPECT_EQ(text(card->viewWithTag(UserInfoView::kFansTag)), "7");
    scene->closeViewByTag(2020);

    // An answer without either key shows empty texts.
    card = openCard(platform::Value::Dictionary{});
    EXPECT_EQ(card->nameLayer()->string(), "");
    EXPECT_EQ(text(card->viewWithTag(UserInfoView::kFansTag)), "");

    // A purchase of invitations refreshes the count.
    card->updateAfterInited(platform::Value::Dictionary{{"fans", 12}});
    EXPECT_EQ(text(card->viewWithTag(UserInfoView::kFansTag)), "12");
    // Only the leading digits of a string count are shown: "3 more" becomes "3".
    card->updateAfterInited(platform::Value::Dictionary{{"fans", "3 more"}});
    EXPECT_EQ(text(card->viewWithTag(UserInfoView::kFansTag)), "3");
}

TEST_F(UserInfoViewTest, ForgivingData) {
    // No look chosen yet, a kept follower answer of the wrong shape, and
    // panel data that is no dictionary.
    General::userInfo[0].playerCitizenID = 0;
    NetManager::getInstance().setInfo1026(platform::Value("5"));
    for (const platform::Value& info : {platform::Value(), platform::Value("name"), platform::Value(3)}) {
        auto card = openCard(info);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->nameLayer()->string(), "");
        EXPECT_FALSE(card->banner());
        // An array update still leaves the fans label at "0".
        card->updateAfterInited(platform::Value::Array{});
        EXPECT_EQ(text(card->viewWithTag(UserInfoView::kFansTag)), "0");
        scene->closeViewByTag(2020);
    }
}

TEST_F(UserInfoViewTest, TheNewFollowersBadge) {
    const struct {
        platform::Value followCount;
        const char* shown; // "" none
    } cases[] = {{0, ""}, {-3, ""}, {"abc", ""}, {1, "1"}, {5, "5"}, {"99", "99"}, {100, "99"}, {150, "99"}};
    ui::ImagePtr image = ImageCache::loadNamed("qy_new_fans_banner.png");
    ASSERT_TRUE(image);
    for (const auto& c : cases) {
        NetManager::getInstance().setInfo1026(platform::Value::Dictionary{{"follow_count", c.followCount}});
        auto card = openCard();
        ASSERT_TRUE(card);
        if (!*c.shown) {
            EXPECT_FALSE(card->banner()) << c.followCount.toJson();
        } else {
            ASSERT_TRUE(card->banner()) << c.followCount.toJson();
            EXPECT_EQ(card->bannerLabel()->text(), c.shown);
            // The badge is as wide as the count's text in ArialRoundedMTBold 11 plus the banner
            // image, and as tall as the image. For "5", the width is the width of "5" plus the
            // image width.
            double width = ui::TextLayout::sizeWithFont(c.shown, {"ArialRoundedMTBold", 11}, {0, 0}).width +
                           image->size().width;
            EXPECT_EQ(card->banner()->frame().size, (ui::Size{width, image->size().height}));
            EXPECT_EQ(card->banner()->frame().center(), (ui::Point{192, 170}));
        }
        scene->closeViewByTag(2020);
    }
    // Nothing kept: no badge; the controller's 0 takes a shown badge away.
    NetManager::getInstance().setInfo1026({});
    auto card = openCard();
    EXPECT_FALSE(card->banner());
    // addFollowCount alone can create the badge, and a count of 0 removes it.
    card->addFollowCount(4);
    ASSERT_TRUE(card->banner());
    card->addFollowCount(0);
    EXPECT_FALSE(card->banner());
}

TEST_F(UserInfoViewTest, TheScenePassesANewLookAndTheFollowerCountToTheOpenCard) {
    // The scene as the controller calls it after a look was bought and after
    // the followers were fetched.
    MainViewInterface& calls = *scene;
    NetManager::getInstance().setInfo1026(platform::Value::Dictionary{{"follow_count", 6}});
    General::userInfo[0].playerCitizenID = 20003;
    // With no card open, both scene calls do nothing. The card opened later takes its badge from
    // the follower record (6), not from the earlier addFollowCount(2).
    calls.changePlayerCardCitizen(GameConvert::getInstance().getPlayerCitizenInfo()); // no card: nothing
    calls.addFollowCount(2);

    General::userInfo[0].playerCitizenID = 20006;
    auto card = openCard();
    ASSERT_TRUE(card && card->citizenLayer() && card->citizenLayer()->citizenInfo());
    EXPECT_EQ(card->citizenLayer()->citizenInfo()->citizenId(), 20006);
    ASSERT_TRUE(card->banner());
    EXPECT_EQ(card->bannerLabel()->text(), "6");

    General::userInfo[0].playerCitizenID = 20003;
    OCCitizenInfoPtr bought = GameConvert::getInstance().getPlayerCitizenInfo();
    calls.changePlayerCardCitizen(bought);
    // The new look is the same citizen info object that was passed in, set on the existing figure
    // layer.
    EXPECT_EQ(card->citizenLayer()->citizenInfo(), bought);
    calls.addFollowCount(0);
    EXPECT_FALSE(card->banner());
    // A count of 120 passed through the scene is capped to "99" just like a stored count.
    calls.addFollowCount(120);
    ASSERT_TRUE(card->banner());
    EXPECT_EQ(card->bannerLabel()->text(), "99");
}

TEST_F(UserInfoViewTest, ButtonsSendOnlyTheirCodeAndClosingSendsNothing) {
    auto card = openCard();
    ASSERT_TRUE(card);
    for (const char* title : {"更换形象", "新粉丝", "介绍"}) {
        auto b = button(*card, title);
        ASSERT_TRUE(b) << title;
        tap(*b);
    }
    std::shared_ptr<CunstomButton> plus;
    for (const auto& view : card->subviews())
        if (auto b = std::dynamic_pointer_cast<CunstomButton>(view); b && b->btnInfo()->buttonIndex() == 68)
            plus = b;
    ASSERT_TRUE(plus);
    tap(*plus);
    tap(*card->closeButton());
    // Each button sends its own code with a 0 argument, in tap order. The close button adds no
    // event and removes the card.
    EXPECT_EQ(game->events, (std::vector<std::pair<int, int>>{{65, 0}, {81, 0}, {80, 0}, {68, 0}}));
    EXPECT_FALSE(scene->getViewWithTag(2020));
}

TEST_F(UserInfoViewTest, AccountRowsFollowTheLogins) {
    social.loggedIn = {1};
    social.profiles[1] = platform::Value::Dictionary{{"id", "s-1"}, {"name", "新浪的我"}};
    social.profiles[2] = platform::Value::Dictionary{{"id", "t-1"}, {"name", "腾讯的我"}};
    auto card = openCard();
    ASSERT_TRUE(card);
    // Account 1 is logged in and shows the unbind title with its name label at tag 101. Account 2
    // has a profile but is not logged in, so it shows the bind title and has no label at 102. The
    // rows are 46 points apart.
    ASSERT_TRUE(row(*card, 1) && row(*card, 2));
    EXPECT_EQ(row(*card, 1)->title(ui::Button::State::Normal), "解绑");
    EXPECT_EQ(row(*card, 1)->frame().origin, (ui::Point{220, 260}));
    EXPECT_EQ(text(card->viewWithTag(101)), "新浪的我");
    EXPECT_EQ(row(*card, 2)->title(ui::Button::State::Normal), "绑定");
    EXPECT_EQ(row(*card, 2)->frame().origin, (ui::Point{220, 306}));
    EXPECT_FALSE(card->viewWithTag(102));
}

TEST_F(UserInfoViewTest, EveryOutcomeOfTheBinding) {
    const struct {
        const char* what;
        int type;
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
        {"profile fails", 2, Outcome::Succeed, Outcome::Fail, {}, {}, false, true, true},
        {"sina refused",
         1,
         Outcome::Succeed,
         Outcome::Succeed,
         testserver::GameFault::statusFalse(""),
         {"认证失败，此新浪账号已经绑定其他账号!"},
         true,
         false,
         true},
        {"tencent refused",
         2,
         Outcome::Succeed,
         Outcome::Succeed,
         testserver::GameFault::statusFalse(""),
         {"认证失败，此腾讯微博已经绑定其他账号!"},
         true,
         false,
         true},
        {"connection dropped",
         1,
         Outcome::Succeed,
         Outcome::Succeed,
         testserver::GameFault::of(testserver::GameFault::Kind::Drop),
         {"认证失败，网络有问题!"},
         true,
         false,
         true},
        {"bound", 2, Outcome::Succeed, Outcome::Succeed, {}, {}, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case resets the scripted accounts, requests and notifications, so counts and texts
        // refer to that case alone.
        social = {};
        social.login = c.login;
        social.profile = c.profile;
        // The record the network already holds, sent when the profile step fails.
        social.profiles[c.type] =
            platform::Value::Dictionary{{"id", "old"}, {"name", "旧名"}, {"gender", "f"}};
        server.clearRequests();
        game->notifications.clear();
        // The queued fault answers the next server request, which is the binding request.
        if (c.fault) server.enqueueFault(*c.fault);
        auto card = openCard();
        ASSERT_TRUE(card);
        tap(*row(*card, c.type));
        ASSERT_TRUE(settle());

        EXPECT_EQ(game->notifications, c.notifications);
        // A logout is detected by finding "logOut <type>" among the calls recorded by the scripted
        // accounts.
        bool loggedOut = std::find(social.calls.begin(), social.calls.end(),
                                   "logOut " + std::to_string(c.type)) != social.calls.end();
        EXPECT_EQ(loggedOut, c.logOut);
        auto shown = row(*card, c.type);
        ASSERT_TRUE(shown);
        // In every outcome the row button is enabled again once all work has settled.
        EXPECT_TRUE(shown->isEnabled());
        EXPECT_EQ(shown->title(ui::Button::State::Normal), c.bound ? "解绑" : "绑定");
        // Bodies of the binding requests received by the server. A failed login sends none; every
        // other case sends exactly one.
        auto bindings = received("1031");
        ASSERT_EQ(bindings.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            // A successful profile step sends the fresh profile ("u-77", "小楼", "m"). A failed one
            // falls back to the record already held for the account.
            bool fresh = c.profile == Outcome::Succeed;
            EXPECT_EQ(bindings[0],
                      (platform::Value(platform::Value::Dictionary{{"type", std::to_string(c.type)},
                                                                   {"gender", fresh ? "m" : "f"},
                                                                   {"name", fresh ? "小楼" : "旧名"},
                                                                   {"id", fresh ? "u-77" : "old"}})));
        }
        if (c.bound) {
            EXPECT_EQ(text(card->viewWithTag(c.type + 100)), c.profile == Outcome::Succeed ? "小楼" : "旧名");
        }
        scene->closeViewByTag(2020);
    }
}

TEST_F(UserInfoViewTest, AProfileStepThatNeverEndsKeepsTheButtonDisabled) {
    // The profile step is held open, so the button stays disabled and no binding is sent while it
    // waits.
    social.profile = Outcome::Never;
    auto card = openCard();
    tap(*row(*card, 2));
    EXPECT_FALSE(row(*card, 2)->isEnabled());
    ASSERT_EQ(social.pendingLoads.size(), 1u);
    EXPECT_TRUE(received("1031").empty());

    // It ends after the card closed: the binding still goes out and its
    // answer reaches no freed card.
    scene->closeViewByTag(2020);
    card.reset();
    server.enqueueFault(testserver::GameFault::statusFalse(""));
    // Completing the held step after the card was freed still sends the binding, and the refusal
    // still produces its notification.
    social.pendingLoads[0](true);
    ASSERT_TRUE(settle());
    EXPECT_EQ(received("1031").size(), 1u);
    EXPECT_EQ(game->notifications, std::vector<std::string>{"认证失败，此腾讯微博已经绑定其他账号!"});
}

TEST_F(UserInfoViewTest, Unbinding) {
    const struct {
        const char* what;
        // The confirmation alert has tag 1; its button 4 applies the unbind and button 5 cancels.
        int button; // 4 apply, 5 cancel
        std::optional<testserver::GameFault> fault;
        std::vector<std::string> notifications;
        bool sent, unbound;
    } cases[] = {
        {"cancel", 5, {}, {}, false, false},
        {"applied", 4, {}, {"新浪微博退出成功!"}, true, true},
        {"refused", 4, testserver::GameFault::statusFalse(""), {"新浪微博退出失败，未知错误"}, true, false},
        {"dropped",
         4,
         testserver::GameFault::of(testserver::GameFault::Kind::Drop),
         {"新浪微博退出失败，网络出错"},
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        social = {};
        social.loggedIn = {1};
        social.profiles[1] = platform::Value::Dictionary{{"id", "s-1"}, {"name", "新浪的我"}};
        server.clearRequests();
        game->notifications.clear();
        if (c.fault) server.enqueueFault(*c.fault);
        auto card = openCard();
        tap(*row(*card, 1));
        auto alert = lastAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->messageLabel()->text(), "您要退出绑定新浪微博账号吗？");
        EXPECT_EQ(alert->tag(), 1);
        ASSERT_TRUE(alert->viewWithTag(c.button));
        tap(*alert->viewWithTag(c.button));
        ASSERT_TRUE(settle());
        EXPECT_EQ(game->notifications, c.notifications);
        auto unbindings = received("1032");
        // Cancel sends nothing. Apply sends the type and the account id. Only a successful answer
        // logs the account out, switches the row back to bind and removes label 101.
        ASSERT_EQ(unbindings.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(unbindings[0],
                      (platform::Value(platform::Value::Dictionary{{"type", "1"}, {"id", "s-1"}})));
        }
        EXPECT_EQ(social.isLogIn(1), !c.unbound);
        EXPECT_EQ(row(*card, 1)->title(ui::Button::State::Normal), c.unbound ? "绑定" : "解绑");
        EXPECT_EQ(card->viewWithTag(101) != nullptr, !c.unbound);
        scene->closeViewByTag(2020);
    }
}

TEST_F(UserInfoViewTest, UnbindingTencentWithoutAnIdSendsAnEmptyOne) {
    social.loggedIn = {2};
    auto card = openCard();
    tap(*row(*card, 2));
    auto alert = lastAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->messageLabel()->text(), "您要退出绑定腾讯微博账号吗？");
    tap(*alert->viewWithTag(4));
    ASSERT_TRUE(settle());
    auto unbindings = received("1032");
    ASSERT_EQ(unbindings.size(), 1u);
    // With no profile held for account 2, the unbind request carries an empty id and still
    // succeeds.
    EXPECT_EQ(unbindings[0], (platform::Value(platform::Value::Dictionary{{"type", "2"}, {"id", ""}})));
    EXPECT_EQ(game->notifications, std::vector<std::string>{"腾讯微博退出成功!"});
}

TEST_F(UserInfoViewTest, ANewLookRedrawsTheFigure) {
    auto card = openCard();
    ASSERT_TRUE(card && card->citizenLayer());
    // Renders the window and sums weighted RGB values over a 70 by 90 area from card point (50,
    // 115), sampling every third pixel (24 by 30 samples). The unequal weights make a colour
    // change move the sum.
    auto figureSum = [&] {
        host->render();
        long sum = 0;
        ui::Point origin = card->convertPoint({50, 115}, nullptr);
        for (int y = 0; y < 90; y += 3)
            for (int x = 0; x < 70; x += 3) {
                auto p = pixel(origin.x + x, origin.y + y);
                sum += p[0] * 3 + p[1] * 5 + p[2] * 7;
            }
        return sum;
    };
    long before = figureSum();
    auto other = GameConvert::getInstance().getCitizenInfoWithId(10003);
    ASSERT_TRUE(other);
    auto layer = card->citizenLayer();
    card->changeCitizen(other);
    // changeCitizen keeps the same figure layer and gives it the new look, so the layer pointer is
    // unchanged while the pixels change.
    EXPECT_EQ(card->citizenLayer(), layer) << "the one figure takes the new look";
    EXPECT_NE(figureSum(), before);
}

TEST_F(UserInfoViewTest, Picture) {
    social.loggedIn = {1};
    social.profiles[1] = platform::Value::Dictionary{{"id", "s-1"}, {"name", "新浪的我"}};
    NetManager::getInstance().setInfo1026(platform::Value::Dictionary{{"follow_count", 5}});
    auto card = openCard(platform::Value::Dictionary{{"name", "阿楼"}, {"fans", 7}});
    ASSERT_TRUE(card);
    // Half a second lets the card finish appearing before rendering. When TOWER_SCREENSHOT_DIR is
    // set, the rendered window is also written there as a PNG.
    host->advance(0.5);
    host->render();
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->compositor().writePng(std::string(dir) + "/panel-player-card.png");
    // The card's board starts at 46; the strips lie at the top edge and at 394.
    ui::Point origin = card->convertPoint({0, 0}, nullptr);
    ui::Rect badge = card->banner()->frame();
    // The badge colour is sampled 5 points inside its left edge at the badge's centre height.
    EXPECT_EQ(pixel(origin.x + badge.origin.x + 5, origin.y + 170), (std::array<int, 3>{230, 30, 30}))
        << "badge";
}

} // namespace
