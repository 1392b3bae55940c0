/*
 * Tests the settings panel (tag 3003) and the credits panel (tag 2014). The fixture opens the
 * settings with a switch dictionary and taps controls through `tapInList`, which first scrolls the
 * control into view. `sentWithType` reads each recorded button event as its code, type and value.
 * The tests cover how the switches read the data, the event each flip sends, the placement and
 * codes of the link rows, the hiding and reshowing of the settings under a panel it opened, a full
 * run through `GameBridge` against the user record and the sound, and the credits' role-by-role
 * layout.
 */
#include "GameBridge.h"
#include "PanelTestSupport.h"

#include "panels/AboutUsView.h"
#include "panels/AnnouncementView.h"
#include "panels/DataRecoverView.h"
#include "panels/PanelKit.h"
#include "panels/SettingView.h"

#include "shell/CunstomButton.h"
#include "shell/SystemInfo.h"

#include "controller/GameConvert.h"

#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace {

using paneltest::PanelTest;

struct SettingViewTest : PanelTest {
    std::shared_ptr<SettingView> openSettings(platform::Value switches) {
        return open<SettingView>(3003, switches);
    }
    // Taps a control of the settings' scroll view, scrolled into sight first.
    void tapInList(SettingView& panel, CunstomButton& control) {
        // The scroll offset is the control's y minus 100, clamped to 0…204 (519 − 315); a control
        // at y 215 scrolls to 115.
        double y = control.frame().origin.y;
        panel.scrollView()->setContentOffset({0, std::clamp(y - 100, 0.0, 519.0 - 315.0)});
        tap(control);
    }
    struct Sent {
        int code, type, value;
        friend bool operator==(const Sent&, const Sent&) = default;
    };
    // Unlike `sent()`, this keeps each event's type as well, which the switches use to tell
    // themselves apart.
    std::vector<Sent> sentWithType() const {
        std::vector<Sent> out;
        for (const auto& e : delegate.events)
            out.push_back({e->buttonIndex(), e->type(), e->value()});
        return out;
    }
};

TEST_F(SettingViewTest, SwitchesShowTheRecordAndReportEveryFlip) {
    // No "backupData": it reads off.
    auto panel =
        openSettings(platform::Value::Dictionary{{"music", false}, {"sound", true}, {"localMessage", true}});
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), PanelText::upper(SystemInfo::getInfo(1020)));
    // Switch order is music, sound, local messages, backup; the missing "backupData" key reads as
    // off.
    EXPECT_FALSE(panel->isOn(0));
    EXPECT_TRUE(panel->isOn(1));
    EXPECT_TRUE(panel->isOn(2));
    EXPECT_FALSE(panel->isOn(3));
    const auto& switches = panel->switches();
    tapInList(*panel, *switches[0]); // music on
    tapInList(*panel, *switches[0]); // music off again
    tapInList(*panel, *switches[1]); // sound off
    tapInList(*panel, *switches[2]); // local messages off
    tapInList(*panel, *switches[3]); // backup on
    // Each flip sends code 27 with that switch's type (music 2, sound 1, local messages 4, backup
    // 3) and its new state; two music flips give two events.
    EXPECT_EQ(sentWithType(),
              (std::vector<Sent>{{27, 2, 1}, {27, 2, 0}, {27, 1, 0}, {27, 4, 0}, {27, 3, 1}}));
    // isOn follows the flips, while the dictionary the panel was opened with keeps its old values.
    EXPECT_TRUE(panel->isOn(3));
    EXPECT_FALSE(panel->isOn(1));
    // The panel keeps its data as it came.
    EXPECT_TRUE(panel->settingDic()["sound"].boolValue());
}

TEST_F(SettingViewTest, LinkRowsTopToBottomAndTheVersion) {
    auto panel = openSettings(platform::Value::Dictionary{});
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->versionLabel()->text(), "version:" + GameConvert::getGameVersion());
    EXPECT_EQ(panel->scrollView()->contentSize(), (ui::Size{290, 519}));
    ASSERT_EQ(panel->links().size(), 7u);
    // The first link sits at y 215, and each following one starts where the previous one ends.
    double y = 215;
    for (const auto& link : panel->links()) {
        EXPECT_EQ(link->frame().origin.y, y);
        y += link->frame().size.height;
        tapInList(*panel, *link);
    }
    // By position, the seven links send 38, 40, 41, 90, 92, 85 and 39, each with value 0.
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{
                          {38, 0}, {40, 0}, {41, 0}, {90, 0}, {92, 0}, {85, 0}, {39, 0}}));
}

TEST_F(SettingViewTest, ClosingSendsNothingAndAPanelItOpenedClosesBackToIt) {
    auto panel = openSettings(platform::Value::Dictionary{});
    ASSERT_TRUE(panel);
    // Opening the credits over the settings hides the settings; closing the credits shows them
    // again.
    auto credits = open<AboutUsView>(2014, {});
    ASSERT_TRUE(credits);
    EXPECT_TRUE(panel->isHidden());
    tap(*credits->closeButton());
    EXPECT_FALSE(panel->isHidden());
    tap(*panel->closeButton());
    EXPECT_FALSE(scene->getViewWithTag(3003));
    EXPECT_TRUE(sent().empty());
}

// Button 1 "setting" opens the panel with the player's switches through the
// controller; the switches and rows reach the controller's switch.
TEST_F(SettingViewTest, TheSettingsEndToEnd) {
    paneltest::GameBridge game(*scene, host->runLoop(), dirs.home());
    // The links tapped below are links 1, 4 and 6, which send 40, 92 and 39 in the order shown
    // earlier.
    game.toController = {1, 27, 39, 40, 92};
    // These flags are the ones isOn must show after opening: off, on, off, on.
    UserInfo& user = General::userInfo[0];
    user.music = false;
    user.sound = true;
    user.localMessage = false;
    user.backupData = true;
    auto menu = std::make_shared<ButtonInfo>();
    menu->setButtonIndex(1);
    menu->setKey("setting");
    menu->setValue(5);
    game.buttonEventDelegate(menu);
    auto panel = std::dynamic_pointer_cast<SettingView>(scene->getViewWithTag(3003));
    ASSERT_TRUE(panel);
    // Advancing past the slide duration lets the panel finish arriving before it is tapped.
    host->advance(PopView::kSlideDuration + 0.01);
    EXPECT_FALSE(panel->isOn(0));
    EXPECT_TRUE(panel->isOn(1));
    EXPECT_FALSE(panel->isOn(2));
    EXPECT_TRUE(panel->isOn(3));

    // The music switch writes user.music and starts or stops the background music at once.
    tapInList(*panel, *panel->switches()[0]);
    EXPECT_TRUE(user.music);
    EXPECT_TRUE(sound->isBackgroundMusicPlaying());
    tapInList(*panel, *panel->switches()[0]);
    EXPECT_FALSE(user.music);
    EXPECT_FALSE(sound->isBackgroundMusicPlaying());
    tapInList(*panel, *panel->switches()[3]);
    EXPECT_FALSE(user.backupData);

    // Data backup over the settings, and back.
    tapInList(*panel, *panel->links()[1]);
    auto backup = std::dynamic_pointer_cast<DataRecoverView>(scene->getViewWithTag(2035));
    ASSERT_TRUE(backup);
    host->advance(PopView::kSlideDuration + 0.01);
    tap(*backup->closeButton());
    EXPECT_FALSE(panel->isHidden());
    // The announcements: the partner page of the web host.
    tapInList(*panel, *panel->links()[4]);
    auto page = std::dynamic_pointer_cast<AnnouncementView>(scene->getViewWithTag(2036));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->viewTitle()->text(), SystemInfo::getInfo(1219));
    EXPECT_EQ(page->webView()->url(),
              ControllerSetup::current().settings.gameHost() + "/view/cooperation.php");
    host->advance(PopView::kSlideDuration + 0.01);
    tap(*page->closeButton());
    // The credits.
    tapInList(*panel, *panel->links()[6]);
    auto credits = std::dynamic_pointer_cast<AboutUsView>(scene->getViewWithTag(2014));
    ASSERT_TRUE(credits);
    host->advance(PopView::kSlideDuration + 0.01);
    tap(*credits->closeButton());
    // Closing the settings reports nothing.
    tap(*panel->closeButton());
    // Of the code-42 events, only one carrying tag 2035 may appear; the settings' own close must
    // report nothing.
    for (const auto& [code, value] : game.events)
        EXPECT_FALSE(code == 42 && value != 2035) << value;
}

using AboutUsViewTest = PanelTest;

TEST_F(AboutUsViewTest, CreditsAreLaidOutRoleByRole) {
    auto panel = open<AboutUsView>(2014, {});
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->labels().empty()); // our own credits
    // A role of one person: 10 + 19 + 29, then + 10.
    panel->showCredits("策划:林远");
    ASSERT_EQ(panel->labels().size(), 2u);
    EXPECT_EQ(panel->labels()[1]->frame().origin.y, 29);
    EXPECT_EQ(panel->scrollView()->contentSize().height, 10 + 19 + 29 + 10);
    // Two people, a role without ":" and empty entries.
    panel->showCredits("程序:王路,赵晴||鸣谢|");
    std::vector<std::string> texts;
    for (const auto& label : panel->labels())
        texts.push_back(label->text());
    EXPECT_EQ(texts, (std::vector<std::string>{"程序", "王路", "赵晴", "鸣谢"}));
    // Two name rows of 19 follow the first role, so the second role starts at 10 + 19 + 19 + 29 =
    // 77; the height adds its 19 and the bottom 10, giving 106.
    EXPECT_EQ(panel->labels()[3]->frame().origin.y, 10 + 19 + 19 + 29);
    EXPECT_EQ(panel->scrollView()->contentSize().height, 10 + 19 + 19 + 29 + 19 + 10);
    // Labels are centred across the scroll view.
    ui::Rect role = panel->labels()[0]->frame();
    EXPECT_NEAR(role.origin.x + role.size.width / 2, 131, 0.5);
}

TEST_F(AboutUsViewTest, ClosingSendsNothing) {
    auto panel = open<AboutUsView>(2014, {});
    ASSERT_TRUE(panel);
    tap(*panel->closeButton());
    EXPECT_TRUE(sent().empty());
}

} // namespace
