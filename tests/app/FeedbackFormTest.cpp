#include "AppTestSupport.h"

#include "panels/QuestionView.h"

#include "ui/TextField.h"
#include "ui/TextView.h"

using namespace apptest;

// The feedback form as the player meets it: opened from the settings, the
// contact and the question typed, "提  交" tapped where the player sees it.
// The form slides 60 points up while the question is edited and back down
// when editing ends, and a tap may come while it is on its way.
class FeedbackFormTest : public AppTest {
  protected:
    static constexpr int kForm = 2042;
    static constexpr int kSettingsFeedbackRow = 41;

    void SetUp() override {
        AppTest::SetUp();
        startPastTheGuide();
    }

    QuestionView* form() { return panel<QuestionView>(kForm); }
    // The form from the settings' row, the settings opened first when they are not.
    void openForm() {
        if (auto* settings = panel<SettingView>(3003)) {
            tapView(findButton(*settings, kSettingsFeedbackRow), 1);
        } else {
            tapSettingsRow(kSettingsFeedbackRow);
        }
        ASSERT_NE(form(), nullptr);
    }
    // Typing as the window takes it from the keyboard.
    void type(const std::string& text) {
        ASSERT_TRUE(host->window().sendText(text)) << "no field the player sees has the focus";
    }
    // The centre of one of the form's views where it is drawn now, the form
    // anywhere on its way up or down.
    ui::Point drawnCentre(const ui::View& view) {
        const ui::Layer& layer = form()->layer();
        ui::Point shift = layer.presentation().position - layer.position();
        return windowFrame(view).center() + shift;
    }
    // A finger down at the point and lifted `hold` seconds later, still.
    void press(ui::Point point, double hold) {
        host->touch(ui::Touch::Phase::Began, point);
        host->advance(hold);
        host->touch(ui::Touch::Phase::Ended, point);
        host->advance(0);
    }
    std::vector<testserver::GameRequest> feedbackSent() const { return requestsFor("1062"); }
};

// A tap on "提  交" as drawn sends the feedback whenever it comes after
// typing: at the moment the question takes the focus, half way up, held
// from the way up until the form stands, once it stands, and on the way
// back down after Return in the contact field. The form then stays under
// the confirmation, whose OK closes it.
TEST_F(FeedbackFormTest, ATapOnSubmitWhereItIsDrawnSendsTheFeedback) {
    struct Case {
        const char* what;
        bool down;   // typed the question first, then the contact ended with Return
        double wait; // from the focus (or Return) to the finger coming down
        double hold; // from down to up
    };
    const Case cases[] = {
        {"the moment the question takes the focus", false, 0, 0},
        {"half way up", false, QuestionView::kSlide / 2, 0},
        {"down on the way up, up once the form stands", false, 0.1, 0.3},
        {"once the form stands", false, QuestionView::kSlide + 0.01, 0},
        {"on the way down after Return", true, 0.1, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openForm();
        QuestionView* panel = form();
        ASSERT_NE(panel, nullptr);
        const std::string contact = std::string("qq ") + c.what;
        const std::string question = std::string("电梯不动了: ") + c.what;
        if (c.down) {
            tapAt(drawnCentre(*panel->textView()), QuestionView::kSlide + 0.01);
            type(question);
            tapAt(drawnCentre(*panel->textField()), 0);
            type(contact);
            panel->textField()->insertReturn(); // the keyboard's Return: editing ends
            host->advance(c.wait);
        } else {
            tapAt(drawnCentre(*panel->textField()), 0);
            type(contact);
            tapAt(drawnCentre(*panel->textView()), 0);
            type(question); // typing takes no time here: the form only begins to rise
            host->advance(c.wait);
        }
        ASSERT_TRUE(panel->submitButton()->isEnabled());
        const size_t before = feedbackSent().size();
        press(drawnCentre(*panel->submitButton()), c.hold);
        ASSERT_TRUE(settle());
        host->advance(1);

        std::vector<testserver::GameRequest> sent = feedbackSent();
        ASSERT_EQ(sent.size(), before + 1) << "the form is " << (form() ? "open" : "closed");
        EXPECT_EQ(sent.back().dataFor("1062")["contact"].stringValue(), contact);
        EXPECT_EQ(sent.back().dataFor("1062")["question"].stringValue(), question);
        EXPECT_EQ(form(), panel) << "the form stays under the confirmation";
        ASSERT_EQ(alertText(), "问题已经提交，请耐心等待！");
        tapAlertButton(6);
        host->advance(1);
        EXPECT_EQ(form(), nullptr);
    }
}
