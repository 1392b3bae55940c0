/*
 * Exercises the data-recovery panel under tag 2035 in two ways. Opened alone, it is checked for
 * its title, its three stacked buttons, its read-only hint and the events its taps send. Opened
 * through a ServerBridge, the bridge logs in and routes the settings row to the real controller
 * over a local game server. Server cases stage answers per action code with setData, tap, then
 * settle or waitUntil, and read what the bridge recorded: requests, notifications, questions, URLs
 * and exit codes.
 */
#include "PanelTestSupport.h"
#include "ServerBridge.h"

#include "panels/DataRecoverView.h"

#include "shell/AlertView.h"
#include "shell/CunstomButton.h"
#include "shell/SystemInfo.h"

#include "controller/JsonConvert.h"
#include "controller/JsonData.h"

#include "ui/Application.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {

using platform::Value;

struct DataRecoverViewTest : paneltest::PanelTest {
    // The panel opened through the settings' row, over the real controller and the game server.
    std::shared_ptr<DataRecoverView> openWithServer() {
        bridge = std::make_unique<paneltest::ServerBridge>(*scene, host->runLoop(), dirs.home());
        // 40 is the row index tapped below; 87, 88 and 93 are the indices the panel's three
        // buttons send, as the first case records.
        bridge->game.toController = {40, 87, 88, 93};
        EXPECT_TRUE(bridge->login());
        auto row = std::make_shared<ButtonInfo>();
        row->setButtonIndex(40);
        bridge->game.buttonEventDelegate(row);
        auto panel = std::dynamic_pointer_cast<DataRecoverView>(scene->getViewWithTag(2035));
        // Runs the slide-in past its end so taps land on the panel's resting frames.
        host->advance(PopView::kSlideDuration + 0.01);
        return panel;
    }
    void TearDown() override {
        // The bridge was built on the scene and the host's run loop, so it goes before the base
        // fixture's teardown.
        bridge.reset();
        PanelTest::TearDown();
    }
    // The alert on the window, the last one shown.
    std::shared_ptr<AlertView> shownAlert() {
        // Walks every window subview and keeps the last AlertView found, or null when none is
        // shown.
        std::shared_ptr<AlertView> last;
        for (const auto& v : host->window().subviews())
            if (auto alert = std::dynamic_pointer_cast<AlertView>(v)) last = alert;
        return last;
    }
    // Builds a save whose "f" list numbers floors from 1, e.g. withFloors(2) gives {"f": [{"fn":
    // 1}, {"fn": 2}]}.
    static Value withFloors(int floors) {
        Value save = Value::Dictionary{};
        Value list = Value::Array{};
        for (int i = 0; i < floors; ++i)
            list.append(Value::Dictionary{{"fn", i + 1}});
        save.set("f", list);
        return save;
    }

    std::unique_ptr<paneltest::ServerBridge> bridge;
};

TEST_F(DataRecoverViewTest, ThreeButtonsAndAReadOnlyHint) {
    auto panel = open<DataRecoverView>(2035, {});
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), SystemInfo::getInfo(1212));
    ASSERT_EQ(panel->buttons().size(), 3u);
    // Buttons sit 70 points apart at x 33, each 254 wide; every one is tapped so its event lands
    // in sent().
    const double ys[] = {90, 160, 230};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(panel->buttons()[i]->frame().origin, (ui::Point{33, ys[i]}));
        EXPECT_EQ(panel->buttons()[i]->frame().size.width, 254);
        tap(*panel->buttons()[i]);
    }
    EXPECT_EQ(panel->buttons()[2]->title(ui::Button::State::Normal), "重置游戏");
    EXPECT_EQ(panel->hint()->text(), "提示: 备份数据和恢复数据都需要连接网络。");
    EXPECT_FALSE(panel->hint()->becomeFirstResponder());
    tap(*panel->closeButton());
    // Each button reports its index with value 0, in tap order, and closing reports 42 with the
    // panel's tag.
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{87, 0}, {88, 0}, {93, 0}, {42, 2035}}));
}

// A server copy with as many floors as the tower: the backup uploads at once.
TEST_F(DataRecoverViewTest, BackupUploadsWithoutAskingWhenTheServerHasNoMoreFloors) {
    auto panel = openWithServer();
    ASSERT_TRUE(panel);
    // The server copy gets exactly as many floors as the local floor map, so no question is raised
    // before uploading.
    int floors = static_cast<int>(General::floorInfoMap.size());
    bridge->server.setData("1012", Value::Dictionary{{"game_data", withFloors(floors).toJson()}});
    bridge->server.setData("1011", Value(Value::Array{})); // a stored save: data that is no dictionary
    tap(*panel->buttons()[0]);
    ASSERT_TRUE(bridge->settle());
    // Exactly one upload, sent straight away since no alert was raised.
    auto uploads = bridge->requestsOf("1011");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].method, "POST");
    EXPECT_EQ(uploads[0].dataFor("1011")["cover"].stringValue(), "0");
    EXPECT_EQ(bridge->game.notifications, (std::vector<std::string>{"备份数据成功！"}));
    EXPECT_TRUE(bridge->game.alerts.empty());
    tap(*panel->closeButton());
    EXPECT_EQ(bridge->game.events.back(), (std::pair<int, int>{42, 2035}));
}

// Restore: the question, then the copy written, the restart page opened and the process ended.
TEST_F(DataRecoverViewTest, RestoreWritesTheCopyThenRestarts) {
    auto panel = openWithServer();
    ASSERT_TRUE(panel);
    // Round-trips the current local data through JsonConvert, so the server copy matches what is
    // saved locally.
    Value copy = *JsonConvert::getInstance().jsonToData(JsonConvert::getInstance().dataToJson());
    bridge->server.setData("1012", Value::Dictionary{{"game_data", copy.toJson()}});
    tap(*panel->buttons()[1]);
    ASSERT_TRUE(bridge->settle());
    ASSERT_EQ(bridge->game.answers.size(), 1u);
    EXPECT_TRUE(bridge->game.exits.empty());
    bridge->game.answerLast(4);
    // The exit comes after the answer is handled, so it is awaited instead of settled on.
    ASSERT_TRUE(bridge->waitUntil([&] { return !bridge->game.exits.empty(); }));
    EXPECT_TRUE(std::filesystem::exists(JsonData::getInstance().getFile()));
    EXPECT_EQ(bridge->game.urls, (std::vector<std::string>{bridge->server.gameHost() + "/restart.html"}));
    EXPECT_EQ(bridge->game.exits, (std::vector<int>{0}));
}

// Reset: the scene's dialog with its field (view tag 10); only the exact word sends.
TEST_F(DataRecoverViewTest, ResetAsksForTheWordThenFetchesTheCodeAndResets) {
    auto panel = openWithServer();
    ASSERT_TRUE(panel);
    // This answer is what the later 1023 request must carry unchanged.
    bridge->server.setData("1035", Value::Dictionary{{"generated_code", "G1"}, {"secret", "S1"}});
    tap(*panel->buttons()[2]);
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    auto field = std::dynamic_pointer_cast<ui::TextField>(alert->viewWithTag(MainView::kResetFieldTag));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->frame(), (ui::Rect(88, 253, 134, field->frame().size.height)));
    // The field sits at (88, 253), 134 wide, and the alert is raised 30 points.
    EXPECT_EQ(alert->frame().origin.y, -30);
    field->becomeFirstResponder();
    // The word with a trailing space: applying sends nothing and leaves the alert up.
    field->insertText("确定 ");
    tap(*alert->applyButton());
    ASSERT_TRUE(bridge->settle());
    EXPECT_TRUE(bridge->server.requests().empty());
    EXPECT_EQ(shownAlert(), alert); // it stays

    field->becomeFirstResponder();
    // Deleting the trailing space leaves the exact word; applying then resigns the field and sends
    // 1035, then 1023 once 1035's answer arrives.
    field->deleteBackward();
    tap(*alert->applyButton());
    EXPECT_FALSE(field->isFirstResponder());
    ASSERT_TRUE(bridge->waitUntil([&] { return !bridge->requestsOf("1023").empty(); }));
    ASSERT_TRUE(bridge->settle());
    auto requests = bridge->server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].actions, std::vector<std::string>{"1035"});
    EXPECT_EQ(requests[1].dataFor("1023").toJson(), R"({"generated_code":"G1","secret":"S1"})");

    // Only cancel takes the alert down.
    tap(*alert->cancelButton());
    EXPECT_NE(shownAlert(), alert);
}

} // namespace
