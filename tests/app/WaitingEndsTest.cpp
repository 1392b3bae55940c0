/*
 * Checks that the signs of waiting end when a request to the game server fails: the shell's
 * waiting overlay after a feedback button, and the upload banner's spinner after a backup upload.
 * Each test queues a dropped connection before its call, then settles the requests and runs the
 * host clock on before checking what the player sees.
 */
#include "AppTestSupport.h"

#include "shell/AppShell.h"
#include "shell/LoadingBannerView.h"
#include "shell/NotifyView.h"
#include "shell/QYLoadingView.h"

#include "controller/ButtonInfo.h"

#include "ui/Label.h"

using namespace apptest;
using testserver::GameFault;

// The game past the guide with its server there; the requests the tests
// make fail on the way (the connection drops before the answer).
class WaitingEndsTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        startPastTheGuide();
    }
    AppShell& shell() { return delegate->shell(); }
    // The text of the first Label among the current notification's subviews, or empty when no
    // notification is up or it has no label.
    std::string banner() const {
        auto shown = NotifyView::current();
        if (!shown) return {};
        for (const ui::ViewPtr& child : shown->subviews())
            if (auto* label = dynamic_cast<ui::Label*>(child.get())) return label->text();
        return {};
    }
};

TEST_F(WaitingEndsTest, TheWaitingOverlayEndsWithAFailedRequestAndThePlayerIsTold) {
    auto feedback = std::make_shared<ButtonInfo>();
    feedback->setButtonIndex(99);
    feedback->setUserInfo(platform::Value::Dictionary{{"contact", "qq 1"}, {"question", "为什么?"}});
    // Queued before the button, so the feedback request the button sends is the one that drops.
    server.enqueueFault(GameFault::of(GameFault::Kind::Drop));
    scene()->btnInfo(feedback);
    EXPECT_TRUE(shell().waitingOverlay());
    ASSERT_TRUE(settle());
    host->advance(0.5);
    EXPECT_FALSE(shell().waitingOverlay());
    EXPECT_EQ(banner(), NetManager::kNetworkTip);
}

TEST_F(WaitingEndsTest, TheUploadBannerStopsTurningWhenTheUploadFailsAndGoes) {
    General::userInfo[0].backupData = true;
    server.enqueueFault(GameFault::of(GameFault::Kind::Drop));
    GameConvert::getInstance().uploadData();
    // The banner is the window's last subview, the one the upload has just added.
    auto shown = std::dynamic_pointer_cast<LoadingBannerView>(
        ui::Application::getInstance().window()->subviews().back());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->spinner()->isLoading());
    ASSERT_TRUE(settle());
    host->advance(2); // the banner stays up two seconds at least
    EXPECT_EQ(shown->text(), "备份失败！");
    EXPECT_FALSE(shown->spinner()->isLoading());
    EXPECT_EQ(alertText(), "存档上传失败，请检查网络后再试。");
    // One more second, three in all, and the banner has left the window.
    host->advance(1);
    EXPECT_EQ(shown->superview(), nullptr);
}
