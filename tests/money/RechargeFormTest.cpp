// The recharge forms: what their buttons send, the keyboard and the layout.
#include "MoneyPanelSupport.h"

#include "money/RechargeForms.h"

#include "shell/CunstomButton.h"
#include "shell/QYGlobal.h"

#include "controller/EventDelegate.h"

#include "ui/Label.h"

using platform::Value;

namespace {

// The fixture puts a Recorder in front of the game as the scene's delegate, so each button info a
// tap sends lands in recorder->infos, while the game still sees the calls, as the notification
// checks show.
struct RechargeFormTest : moneytest::MoneyPanelTest {
    void SetUp() override {
        MoneyPanelTest::SetUp();
        recorder = std::make_unique<moneytest::Recorder>(*game);
        // The delegate is swapped before any form opens, so every tap in a test is recorded.
        scene->setDelegate(recorder.get());
    }
    void TearDown() override {
        // The game is made the delegate again before the recorder is freed, so the scene never
        // holds a pointer to a destroyed recorder.
        scene->setDelegate(game.get());
        recorder.reset();
        MoneyPanelTest::TearDown();
    }
    // Focusing first makes insertText reach this field; the field keeps the keyboard afterwards,
    // which later checks rely on.
    void type(ui::TextField& field, const std::string& text) {
        field.becomeFirstResponder();
        field.insertText(text);
    }
    // Frames pass through the view's centre: allow for rounding.
    static void expectAt(const ui::View& view, double x, double y) {
        EXPECT_NEAR(view.frame().origin.x, x, 1e-9);
        EXPECT_NEAR(view.frame().origin.y, y, 1e-9);
    }
    std::unique_ptr<moneytest::Recorder> recorder;
};

} // namespace

TEST_F(RechargeFormTest, TheCardFormSendsItsThreeTextsAndTheControllerJudgesThem) {
    // Only index 96 is passed on to the controller, whose checks produce the notifications
    // asserted below.
    game->toController = {96};
    // Tag 2043 is the tag the scene is later searched with; type "2" selects the card form's
    // title.
    auto form = open<ChinaMobileChargeView>(2043, Value::Dictionary{{"type", "2"}});
    ASSERT_TRUE(form);
    EXPECT_EQ(form->viewTitle()->text(), "神州行充值");
    tap(*form->confirmButton());
    ASSERT_EQ(recorder->infos.size(), 1u);
    EXPECT_EQ(recorder->infos[0]->buttonIndex(), 96);
    // With nothing typed, the confirm still sends one string per field, in field order, so three
    // empty strings.
    EXPECT_EQ(recorder->infos[0]->userInfo(), Value(Value::Array{Value(""), Value(""), Value("")}));
    // The card value is judged first; the form stays open for a correction.
    EXPECT_EQ(game->notifications, std::vector<std::string>{"输入的金额有误，请按照规则输入!"});
    // A rejected confirm leaves the form in the scene under its tag, so the player can correct the
    // fields.
    EXPECT_EQ(scene->getViewWithTag(2043), form);

    type(*form->textFields()[0], "50");
    type(*form->textFields()[1], "123");
    type(*form->textFields()[2], "456");
    // The last field typed into keeps the keyboard, which lets the next line show that confirming
    // takes it away.
    ASSERT_TRUE(form->textFields()[2]->isFirstResponder());
    tap(*form->confirmButton());
    EXPECT_EQ(ui::TextInput::focused(), nullptr); // confirming closes the keyboard
    EXPECT_EQ(recorder->infos.back()->userInfo(),
              Value(Value::Array{Value("50"), Value("123"), Value("456")}));
    // With the amount now accepted, the controller's next check rejects the second field's
    // three-digit text.
    EXPECT_EQ(game->notifications.back(), "卡号不是17位数字");
    shoot("recharge_card_form");
}

TEST_F(RechargeFormTest, TheAmountFormCarriesItsChannelAndAmount) {
    struct Case {
        const char* type;
        const char* title;
        bool ppCenter;
    };
    // Index 97 is passed on to the controller, so the PP button's send reaches it.
    game->toController = {97};
    for (Case c : {Case{"1", "支付宝充值", false}, Case{"3", "银联充值", false}, Case{"5", "PP充值", true},
                   Case{"7", "", false}}) {
        SCOPED_TRACE(c.type);
        // Cleared per case, so index 0 is always this case's first send.
        recorder->infos.clear();
        auto form = open<NormalChargeView>(2044, Value::Dictionary{{"type", c.type}});
        ASSERT_TRUE(form);
        EXPECT_EQ(form->viewTitle()->text(), c.title);
        EXPECT_EQ(form->ppCenterButton() != nullptr, c.ppCenter);
        type(*form->textField(), "10");
        tap(*form->confirmButton());
        ASSERT_EQ(recorder->infos.size(), 1u);
        EXPECT_EQ(recorder->infos[0]->buttonIndex(), 95);
        // The value carries the channel type as a number, e.g. "5" gives 5; the key carries the
        // typed amount.
        EXPECT_EQ(recorder->infos[0]->value(), std::atoi(c.type));
        EXPECT_EQ(recorder->infos[0]->key(), "10");
        if (c.ppCenter) {
            tap(*form->ppCenterButton());
            ASSERT_EQ(recorder->infos.size(), 2u);
            EXPECT_EQ(recorder->infos[1]->buttonIndex(), 97);
            EXPECT_EQ(recorder->infos[1]->key(), "10");
            shoot("recharge_pp_form");
        }
        // Removed so the next case's open with the same tag 2044 doesn't find this form.
        form->removeFromSuperview();
    }
    // 97 reaches the controller's switch and starts nothing.
    EXPECT_TRUE(game->notifications.empty());
    EXPECT_TRUE(game->boxes.empty());
}

TEST_F(RechargeFormTest, TheAmountFieldTakesTheKeyboardShortlyAfterOpeningAndATapOutsideClosesIt) {
    auto form = open<NormalChargeView>(2044, Value::Dictionary{{"type", "1"}});
    ASSERT_TRUE(form);
    // Opening leaves the clock short of the focus delay; 0.05 s more passes it.
    EXPECT_FALSE(form->textField()->isFirstResponder()); // 0.16 s after opening
    host->advance(0.05);
    EXPECT_TRUE(form->textField()->isFirstResponder());
    // (280, 300) in the form's coordinates lies outside the field; it is converted to window
    // coordinates for the host's tap.
    host->tap(form->convertPoint({280, 300}, nullptr));
    EXPECT_EQ(ui::TextInput::focused(), nullptr);
    shoot("recharge_amount_form");
}

TEST_F(RechargeFormTest, ATapOutsideTheCardFieldsClosesTheKeyboard) {
    auto form = open<ChinaMobileChargeView>(2043, Value::Dictionary{});
    ASSERT_TRUE(form);
    tap(*form->textFields()[1]);
    EXPECT_TRUE(form->textFields()[1]->isFirstResponder());
    host->tap(form->convertPoint({280, 300}, nullptr));
    EXPECT_EQ(ui::TextInput::focused(), nullptr);
}

TEST_F(RechargeFormTest, OnTheTallScreenTheRowsStandThirtyLower) {
    // The rows below are only 30 lower when the fixture runs on the tall screen.
    ASSERT_TRUE(QYGlobal::isiPhone5());
    auto card = open<ChinaMobileChargeView>(2043, Value::Dictionary{});
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isNeedFullScreen());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(card->textFields()[i]->frame().origin, (ui::Point{40, 30 + 90 + 60 * static_cast<double>(i)}));
    expectAt(*card->confirmButton(), 200, 233);
    card->removeFromSuperview();
    auto amount = open<NormalChargeView>(2044, Value::Dictionary{{"type", "5"}});
    ASSERT_TRUE(amount);
    // The single amount field sits where the card form's first row does: 30 + 90 = 120.
    EXPECT_EQ(amount->textField()->frame().origin, (ui::Point{40, 120}));
    expectAt(*amount->confirmButton(), 200, 113);
    expectAt(*amount->ppCenterButton(), 200, 402);
}
