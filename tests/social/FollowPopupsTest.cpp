#include "SocialFeatureSupport.h"

#include "social/FollowAlertView.h"
#include "social/FollowViews.h"
#include "social/InvitationIntroduceView.h"

#include "controller/GameConvert.h"

#include <cstdlib>

namespace {

using platform::Value;

struct FollowPopupsTest : socialtest::SocialFeatureTest {
    void SetUp() override {
        SocialFeatureTest::SetUp();
        registerFollowViews();
        // The controller's popups go to the real scene.
        ControllerSetup setup = ControllerSetup::current();
        setup.mainView = scene.get();
        ControllerSetup::install(std::move(setup));
    }
    int lastSent() const { return game->events.empty() ? 0 : game->events.back().first; }
    // The result popup on the scene's root, if one is there.
    std::shared_ptr<FollowAlertView> alert() {
        for (const auto& view : root->subviews())
            if (auto popup = std::dynamic_pointer_cast<FollowAlertView>(view)) return popup;
        return nullptr;
    }
    // Asks the server for the day's follow result and waits for the answer.
    void checkFollows(const Value& count) {
        server.setData("1026", Value::Dictionary{{"follow_count", count}, {"remain_flower_count", 12345}});
        NetManager::getInstance().sendRequest(Value::Dictionary{}, 1026);
        ASSERT_TRUE(settle());
    }
    std::int64_t today() {
        const platform::Clock& clock = host->runLoop().clock();
        return static_cast<std::int64_t>(clock.now()) + clock.utcOffset();
    }
};

// The popup appears only on the first check of a local day, and only with
// new followers; a day whose first check finds nobody is used up.
TEST_F(FollowPopupsTest, TheResultShowsOncePerLocalDayWithNewFollowers) {
    struct Case {
        const char* name;
        std::int64_t lastCheck; // seconds before today's local time; -1: never checked
        Value count;
        bool shown;
    };
    const Case cases[] = {
        {"first check ever, nobody", -1, Value(0), false},
        {"checked earlier today", 60, Value(3), false},
        {"checked yesterday", 86400, Value(3), true},
        {"checked yesterday, count as text", 86400, Value("3"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (auto old = alert()) old->removeFromSuperview();
        GameConvert::setUserStatusData("flower_follow_alert_time",
                                       c.lastCheck < 0 ? Value() : Value(std::to_string(today() - c.lastCheck)));
        checkFollows(c.count);
        EXPECT_EQ(GameConvert::getUserStatusData("flower_follow_alert_time").longLongValue(),
                  c.lastCheck == 60 ? today() - 60 : today());
        auto popup = alert();
        ASSERT_EQ(popup != nullptr, c.shown);
        if (!popup) continue;
        EXPECT_EQ(popup->followLabel()->text(), "刚刚3人关注了您的微博哦!");
        EXPECT_EQ(popup->spentLabel()->text(), "本次共消耗了3个请柬!");
        EXPECT_EQ(popup->remainLabel()->text(), "您目前还剩余12,345个");
    }
}

TEST_F(FollowPopupsTest, NothingShowsDuringTheGuide) {
    General::userInfo[0].guideFlag = 40;
    GameConvert::setUserStatusData("flower_follow_alert_time", Value(std::to_string(today() - 86400)));
    checkFollows(Value(3));
    EXPECT_FALSE(alert());
}

TEST_F(FollowPopupsTest, DetailsAskForTheFollowersAndLeaveThePopupOpen) {
    auto popup = ui::make<FollowAlertView>(Value::Dictionary{{"follow_count", "2"}, {"remain_flower_count", 7}});
    popup->show(root);
    host->advance(0.5);
    host->render();
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->compositor().writePng(std::string(dir) + "/follow-alert.png");
    tap(*popup->detailsButton());
    EXPECT_EQ(lastSent(), 81);
    EXPECT_EQ(popup->detailsButton()->btnInfo()->userInfo()["follow_count"].stringValue(), "2");
    EXPECT_TRUE(popup->superview());
    tap(*popup->closeButton());
    EXPECT_FALSE(popup->superview());
}

TEST_F(FollowPopupsTest, TheResultGoesJustBelowCharacterCreation) {
    auto creation = ui::make<ui::View>(ui::Rect(0, 0, 320, 568));
    creation->setTag(FollowAlertView::kCharacterCreationTag);
    root->addSubview(creation);
    auto popup = ui::make<FollowAlertView>(Value::Dictionary{{"follow_count", 1}});
    popup->show(root);
    const auto& views = root->subviews();
    ASSERT_GE(views.size(), 2u);
    EXPECT_EQ(views[views.size() - 1], creation);
    EXPECT_EQ(views[views.size() - 2], popup);
    // Nothing sent or missing counts as none.
    EXPECT_EQ(popup->remainLabel()->text(), "您目前还剩余0个");
}

TEST_F(FollowPopupsTest, TheInvitationPanelBuysInTheStore) {
    auto panel = open<InvitationIntroduceView>(2027, Value());
    ASSERT_TRUE(panel);
    host->render();
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->compositor().writePng(std::string(dir) + "/panel-invitation.png");
    tap(*panel->buyButton());
    EXPECT_EQ(lastSent(), 68);
}

} // namespace
