#include "PanelTestSupport.h"

#include "panels/QuestionView.h"

#include "shell/CunstomButton.h"

#include "ui/Label.h"

namespace {

struct QuestionViewTest : paneltest::PanelTest {
    std::shared_ptr<QuestionView> openForm() { return open<QuestionView>(2042, {}); }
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
    const Case cases[] = {{repeat("问", 140), "(还可以输入0个字)", true},
                          {repeat("问", 141), "(还可以输入-1个字)", false},
                          {repeat("a", 280), "(还可以输入0个字)", true},
                          {repeat("a", 281), "(还可以输入-1个字)", false}};
    for (const Case& c : cases) {
        panel->textView()->setText("");
        type(*panel->textView(), c.question); // one paste: never cut
        EXPECT_EQ(panel->textView()->text(), c.question);
        EXPECT_EQ(panel->wordCountLabel()->text(), c.counter) << c.question.size();
        EXPECT_EQ(panel->submitButton()->isEnabled(), c.enabled) << c.question.size();
        EXPECT_EQ(red(panel->wordCountLabel()->textColor()), !c.enabled) << c.question.size();
        EXPECT_EQ(panel->submitButton()->titleColor(ui::Button::State::Normal) == ui::Color::white(), c.enabled);
    }
}

TEST_F(QuestionViewTest, NoContactKeepsSubmitDisabledUntilOneIsTyped) {
    auto panel = openForm();
    ASSERT_TRUE(panel);
    type(*panel->textView(), "闪退了");
    EXPECT_FALSE(panel->submitButton()->isEnabled());
    // A change of any text field recounts.
    type(*panel->textField(), "a@b.c");
    EXPECT_TRUE(panel->submitButton()->isEnabled());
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
    EXPECT_EQ(panel->frame().origin.y, normal - 60);
    ui::endEditing(*panel);
    host->advance(0.31);
    EXPECT_EQ(panel->frame().origin.y, normal);
}

TEST_F(QuestionViewTest, SubmitSendsBothTextsAndClosingSendsNothing) {
    auto panel = openForm();
    ASSERT_TRUE(panel);
    type(*panel->textField(), "13800000000");
    type(*panel->textView(), "楼层\n打不开 <b>&\"");
    ui::endEditing(*panel);
    host->advance(0.31);
    tap(*panel->submitButton());
    ASSERT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(delegate.events[0]->buttonIndex(), 99);
    EXPECT_EQ(delegate.events[0]->userInfo(),
              (platform::Value(platform::Value::Dictionary{{"contact", "13800000000"}, {"question", "楼层\n打不开 <b>&\""}})));
    tap(*panel->closeButton());
    EXPECT_EQ(delegate.events.size(), 1u);
    // The closed form hears no more notices.
    panel.reset();
    ui::Notices::post(ui::Notices::Name::KeyboardWillShow, nullptr);
    ui::Notices::post(ui::Notices::Name::TextFieldTextDidChange, nullptr);
}

} // namespace
