#include "AppTestSupport.h"

#include "GameStart.h"

#include "money/AdBaseManager.h"
#include "money/MoneyManager.h"

#include "progress/ProgressTesting.h"

#include "shell/AppShell.h"
#include "shell/NotifyView.h"
#include "shell/QYGlobal.h"

#include "social/FloorRankView.h"
#include "social/GameCenterHelper.h"
#include "social/VisitOtherHouseManager.h"

#include "controller/ButtonInfo.h"

#include "ui/Label.h"

#include "../platform/LogCapture.h"

#include <sstream>

using namespace apptest;

namespace {

// Every text of the labels under a view.
void collectTexts(const ui::View& view, std::vector<std::string>& out) {
    if (const auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->isHidden())
        out.push_back(label->text());
    for (const ui::ViewPtr& child : view.subviews())
        if (!child->isHidden()) collectTexts(*child, out);
}

std::vector<std::string> textsOnScreen() {
    std::vector<std::string> out;
    collectTexts(*ui::Application::getInstance().window(), out);
    return out;
}

bool onScreen(const std::string& text) {
    for (const std::string& shown : textsOnScreen())
        if (shown.find(text) != std::string::npos) return true;
    return false;
}

} // namespace

// The program (GameStart) past the guide, its game server on this machine
// not there: nothing listens at the settings' address.
class OfflineButtonsTest : public AppTest {
  protected:
    bool online() const override { return false; }
    void SetUp() override {
        AppTest::SetUp();
        startPastTheGuide();
    }

    // What the button hands the scene when it is tapped.
    void tap(int index, int value = 0, const std::string& key = {}, platform::Value userInfo = {}) {
        auto info = std::make_shared<ButtonInfo>();
        info->setButtonIndex(index);
        info->setValue(value);
        info->setKey(key);
        if (!userInfo.isNull()) info->setUserInfo(std::move(userInfo));
        scene()->btnInfo(info);
        ASSERT_TRUE(settle());
        host->advance(0.5);
    }

    LogCapture log; // from the start of the game on
};

TEST_F(OfflineButtonsTest, EveryOnlineButtonSaysTheServerCannotBeReached) {
    const std::string kTip = NetManager::kNetworkTip;
    platform::Value prices = QYGlobal::priceInfo();
    ASSERT_FALSE(prices.dictionary().empty());
    std::string product = prices.dictionary().begin()->first;
    struct Case {
        const char* button;
        std::function<void()> press;
        std::string shown; // a text on the screen, or "" for the player card
    };
    const Case cases[] = {
        {"菜单 自己", [&] { tap(1, 0, "self"); }, ""},
        {"商店 购买", [&] { tap(32, 0, product); }, kTip},
        {"商店 充值", [&] { tap(94, 4); }, kTip},
        {"备份数据", [&] { tap(87); }, kTip},
        {"消息中心", [&] { tap(85, 1); }, kTip},
        {"精品推荐", [&] { tap(90); }, kTip},
        {"好友排行", [&] { tap(1, 0, "friends"); }, "好友排行加载失败"},
        {"反馈 提交", [&] { tap(99, 0, {}, platform::Value::Dictionary{{"contact", "qq 1"}, {"question", "?"}}); },
         kTip},
    };
    AppShell& shell = game->delegate()->shell();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        scene()->closeAllView();
        host->advance(NotifyView::kDuration + 1); // the last banner is gone
        ASSERT_FALSE(onScreen(kTip));
        c.press();
        if (c.shown.empty())
            EXPECT_TRUE(scene()->hasViewWithTag(2020)); // the card from what the game knows
        else
            EXPECT_TRUE(onScreen(c.shown));
        EXPECT_FALSE(shell.waitingOverlay());
    }
}

TEST_F(OfflineButtonsTest, AnOfflineSessionNotesTheMissingServerOnceAndWritesNoError) {
    NetManager::getInstance().login(); // as at every activation
    tap(87);
    host->advance(600); // the reports and the behaviour log try their luck
    ASSERT_TRUE(settle());
    EXPECT_TRUE(log.errors.empty()) << log.allText();
    EXPECT_EQ(log.warnings.size(), 1u) << log.allText();
}
