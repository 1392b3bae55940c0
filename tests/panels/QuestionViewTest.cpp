/*
 * Drives the feedback form through its public views. The counter and the submit button follow the
 * contact and question texts, and the panel slides up only for the question's keyboard. Submitting
 * either hands both texts to the test delegate or, when the form is opened through the settings
 * row over a ServerBridge, sends request 1062 to the game server. openWithServer must run before
 * fillAndSubmit, because fillAndSubmit uses bridge. TearDown releases the bridge before the base
 * teardown, since the bridge was built over the scene.
 */
#include "PanelTestSupport.h"
#include "ServerBridge.h"

#include "panels/QuestionView.h"

#include "shell/CunstomButton.h"

#include "ui/Label.h"

namespace {

struct QuestionViewTest : paneltest::PanelTest {
    // Opens the form directly under tag 2042 with empty info and no bridge, so a submit lands in
    // the fixture's delegate rather than on a server.
    std::shared_ptr<QuestionView> openForm() { return open<QuestionView>(2042, {}); }
    // The form opened through the settings' row, over the real controller and the game server.
    std::shared_ptr<QuestionView> openWithServer() {
        // The bridge is kept in the fixture so the login, the row event and later settles all
        // share one server connection.
        bridge = std::make_unique<paneltest::ServerBridge>(*scene, host->runLoop(), dirs.home());
        bridge->game.toController = {41, 99};
        // EXPECT rather than ASSERT, so the helper still returns; a missing panel is caught by the
        // caller's ASSERT_TRUE.
        EXPECT_TRUE(bridge->login());
        // A ButtonInfo with index 41 is fed to the game's delegate as if the row had been tapped;
        // the opened form is then looked up by its tag.
        auto row = std::make_shared<ButtonInfo>();
        row->setButtonIndex(41);
        bridge->game.buttonEventDelegate(row);
        auto panel = std::dynamic_pointer_cast<QuestionView>(scene->getViewWithTag(2042));
        host->advance(PopView::kSlideDuration + 0.01);
        return panel;
    }
    // The helper ends editing and waits 0.31 s so the keyboard slide is over before the tap, then
    // waits for the server round trip; a failed ASSERT here only leaves the helper.
    void fillAndSubmit(QuestionView& panel) {
        type(*panel.textField(), "qq 10001");
        type(*panel.textView(), "电梯不动了");
        ui::endEditing(panel);
        host->advance(0.31);
        tap(*panel.submitButton());
        ASSERT_TRUE(bridge->settle());
    }
    void TearDown() override {
        bridge.reset();
        PanelTest::TearDown();
    }
    std::unique_ptr<paneltest::ServerBridge> bridge;
    // Focuses the input first, as typing would, then inserts the whole text in one call, like a
    // paste.
    static void type(ui::TextInput& input, const std::string& text) {
        input.becomeFirstResponder();
        input.insertText(text);
    }
    static std::string repeat(const std::string& piece, int count) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += piece;
        return out;
    }
    // Compares only r, g and b against pure red; alpha is ignored.
    static bool red(const ui::Color& c) { return c.r == 1 && c.g == 0 && c.b == 0; }
};

TEST_F(QuestionViewTest, TheCounterAndSubmitFollowTheQuestion) {
    auto panel = openForm();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), "问题反馈");
    EXPECT_EQ(panel->wordCountLabel()->text(), "(还可以输入140个字)");
    EXPECT_FALSE(panel->submitButton()->isEnabled());
    EXPECT_NE(panel->submitButton()->titleColor(ui::Button::State::Normal), ui::Color::white());

    type(*panel->textField(), "qq 12345");
    struct Case {
        std::string question;
        std::string counter;
        bool enabled;
    };
    // A CJK character counts as one and an ASCII character as half. 140 CJK characters leave 0 and
    // one more leaves -1, while 280 ASCII characters leave 0 and 281 leave -1. Submit is enabled,
    // the counter is not red, and the title is white exactly when the count is not negative.
    const Case cases[] = {{repeat("问", 140), "(还可以输入0个字)", true},
                          {repeat("问", 141), "(还可以输入-1个字)", false},
                          {repeat("a", 280), "(还可以输入0个字)", true},
                          {repeat("a", 281), "(还可以输入-1个字)", false}};
    for (const Case& c : cases) {
        // Emptied between cases, so each case types its whole question into an empty view.
        panel->textView()->setText("");
        type(*panel->textView(), c.question); // one paste: never cut
        EXPECT_EQ(panel->textView()->text(), c.question);
        EXPECT_EQ(panel->wordCountLabel()->text(), c.counter) << c.question.size();
        EXPECT_EQ(panel->submitButton()->isEnabled(), c.enabled) << c.question.size();
        EXPECT_EQ(red(panel->wordCountLabel()->textColor()), !c.enabled) << c.question.size();
        EXPECT_EQ(panel->submitButton()->titleColor(ui::Button::State::Normal) == ui::Color::white(),
                  c.enabled);
    }
}

TEST_F(QuestionViewTest, NoContactKeepsSubmitDisabledUntilOneIsTyped) {
    auto panel = openForm();
    ASSERT_TRUE(panel);
    // With a question but no contact, submit stays off.
    type(*panel->textView(), "闪退了");
    EXPECT_FALSE(panel->submitButton()->isEnabled());
    // A change of any text field recounts.
    type(*panel->textField(), "a@b.c");
    EXPECT_TRUE(panel->submitButton()->isEnabled());
    // deleteBackward and setText both empty the contact; the empty insert then gives the recount
    // its change.
    panel->textField()->deleteBackward();
    panel->textField()->setText("");
    panel->textField()->insertText(""); // an empty change still recounts
    EXPECT_FALSE(panel->submitButton()->isEnabled());
}

TEST_F(QuestionViewTest, TheQuestionSlidesThePanelUpForTheKeyboard) {
    auto panel = openForm();
    ASSERT_TRUE(panel);
    double normal = 88; // the tall screen's gap
    EXPECT_EQ(panel->frame().origin.y, normal);
    panel->textField()->becomeFirstResponder();
    host->advance(0.31);
    EXPECT_EQ(panel->frame().origin.y, normal); // the contact does not move it
    panel->textView()->becomeFirstResponder();
    host->advance(0.31);
    // Only the question view raises the panel, by 60 points.
    EXPECT_EQ(panel->frame().origin.y, normal - 60);
    ui::endEditing(*panel);
    host->advance(0.31);
    EXPECT_EQ(panel->frame().origin.y, normal);
}

TEST_F(QuestionViewTest, SubmitSendsBothTextsAndClosingSendsNothing) {
    auto panel = openForm();
    ASSERT_TRUE(panel);
    type(*panel->textField(), "13800000000");
    // A newline and markup characters must reach the delegate unchanged.
    type(*panel->textView(), "楼层\n打不开 <b>&\"");
    ui::endEditing(*panel);
    host->advance(0.31);
    tap(*panel->submitButton());
    ASSERT_EQ(delegate.events.size(), 1u);
    // The submit yields exactly one event, carrying button index 99 and both texts in a
    // dictionary.
    EXPECT_EQ(delegate.events[0]->buttonIndex(), 99);
    EXPECT_EQ(delegate.events[0]->userInfo(),
              (platform::Value(platform::Value::Dictionary{{"contact", "13800000000"},
                                                           {"question", "楼层\n打不开 <b>&\""}})));
    tap(*panel->closeButton());
    EXPECT_EQ(delegate.events.size(), 1u);
    // The closed form hears no more notices.
    panel.reset();
    // After the release these posts must reach no form; the test passes as long as they return.
    ui::Notices::post(ui::Notices::Name::KeyboardWillShow, nullptr);
    ui::Notices::post(ui::Notices::Name::TextFieldTextDidChange, nullptr);
}

// The feedback reaches the server with the device's description; the
// confirmation's OK closes the form.
TEST_F(QuestionViewTest, SubmitSendsTheFeedbackAndTheConfirmationClosesTheForm) {
    auto panel = openWithServer();
    ASSERT_TRUE(panel);
    fillAndSubmit(*panel);
    // Collects the sent requests with code 1062; dataFor then extracts that request's payload.
    auto sent = bridge->requestsOf("1062");
    ASSERT_EQ(sent.size(), 1u);
    platform::Value data = sent[0].dataFor("1062");
    EXPECT_EQ(data["contact"].stringValue(), "qq 10001");
    EXPECT_EQ(data["question"].stringValue(), "电梯不动了");
    platform::Value user = data["user_info"];
    for (const char* key : {"u_id", "game_version", "device_version", "device_name", "is_jail_broken", "mac"})
        EXPECT_TRUE(user.contains(key)) << key;
    // The device block carries the screen's resolution as "width x height" and no social account
    // names.
    EXPECT_EQ(user["resolution"].stringValue(), "1136x640");
    EXPECT_FALSE(user.contains("sina_name"));
    EXPECT_FALSE(user.contains("tc_name"));
    ASSERT_EQ(bridge->game.alerts, (std::vector<std::string>{"问题已经提交，请耐心等待！"}));
    // Answering the confirmation with 6 closes the form, so tag 2042 is gone.
    bridge->game.answerLast(6);
    EXPECT_FALSE(scene->getViewWithTag(2042));
}

// A failed request is no success: the form stays with its texts.
TEST_F(QuestionViewTest, AFailedSendKeepsTheFormAndItsTexts) {
    auto panel = openWithServer();
    ASSERT_TRUE(panel);
    // A dropped connection and a false status are each queued before a fresh submit. The texts are
    // emptied first so the refill leaves exactly one question. Neither fault shows an alert, and
    // the same panel stays with its text.
    for (auto kind : {testserver::GameFault::Kind::Drop, testserver::GameFault::Kind::StatusFalse}) {
        bridge->server.enqueueFault(testserver::GameFault::of(kind));
        panel->textField()->setText("");
        panel->textView()->setText("");
        fillAndSubmit(*panel);
        EXPECT_TRUE(bridge->game.alerts.empty());
        EXPECT_EQ(scene->getViewWithTag(2042), panel);
        EXPECT_EQ(panel->textView()->text(), "电梯不动了");
    }
}

} // namespace
