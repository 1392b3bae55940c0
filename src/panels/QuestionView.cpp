/*
 * Builds the feedback form and keeps its submit button in step with what is typed. update lays out
 * the submit button, then calls initUI, which adds the labels, the contact field, the question box
 * and the notice observers. Every later change to either text runs calculateTextLength, which
 * recounts and also enables or disables submit. Keyboard notices slide the panel up while the
 * question box is edited and back to QYGlobal::gap() afterwards. On submit, onClick puts both
 * texts into the button's info for the event delegate.
 */
#include "panels/QuestionView.h"

#include "panels/FormKit.h"
#include "panels/PanelKit.h"

#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/QYGlobal.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "controller/EventDelegate.h"

#include "ui/Label.h"

namespace {

const ui::Color kGreyTitle{0.6, 0.6, 0.6, 1};
const ui::Color kDarkGrey{1.0 / 3, 1.0 / 3, 1.0 / 3, 1};
const ui::Color kLightGrey{2.0 / 3, 2.0 / 3, 2.0 / 3, 1};
const ui::Color kRed{1, 0, 0, 1};

// The labels' font: the system's for English players.
ui::Font labelFont(double size) {
    return {PanelText::prefersEnglish() ? "--unknown-1--" : "ArialRoundedMTBold", size};
}

} // namespace

QuestionView::~QuestionView() {
    // Removes each id that initUI got from addObserver, so no notice reaches a destroyed view.
    for (int id : observers_)
        ui::Notices::removeObserver(id);
}

// Uses the same weighted count as names and messages, so the 140 limit is measured in weighted
// characters.
int QuestionView::textLength(const std::string& text) {
    return PanelText::weightedLength(text);
}

void QuestionView::update(const platform::Value&) {
    setViewTitle("问题反馈");
    ui::ImagePtr green = ImageCache::loadNamed("qy_btn_green1.png");
    double width = green ? green->size().width : 0;
    submitButton_ =
        formkit::imageButton("qy_btn_green1.png", "qy_btn_green2.png", {(320 - width) / 2, 374}, kSubmit);
    submitButton_->setTag(kSubmitTag);
    submitButton_->setTitle("提  交");
    submitButton_->setTitleFont({"ArialRoundedMTBold", 14});
    formkit::wire(*submitButton_, std::static_pointer_cast<QuestionView>(shared_from_this()),
                  &QuestionView::onClick);
    addSubview(submitButton_);
    // initUI must come after submitButton_ exists, because its first calculateTextLength enables
    // or disables that button.
    initUI();
}

void QuestionView::initUI() {
    auto label = [this](const ui::Rect& frame, double size, const ui::Color& color, const std::string& text) {
        auto l = UILabelCreate::labelWithFrame(frame, labelFont(size), color, ui::TextAlignment::Left);
        l->setText(text);
        addSubview(l);
        return l;
    };
    label(ui::Rect(35, 101, 200, 14), 14, UIColorCreate::lightBrown(), "联系方式");
    textField_ = formkit::addInput(*this, {88, 124}, {94, 127});
    textField_->setTextColor(UIColorCreate::r(250, 122, 42));
    textField_->setFont({"ArialRoundedMTBold", 12});
    textField_->setDelegate(this);
    auto hint = label(ui::Rect(58, 158, 204, 28), 12, UIColorCreate::lightBlue(),
                      "(填上你的qq/手机/邮箱，便于我们联系你。)");
    hint->setNumberOfLines(0);
    hint->setLineBreakMode(ui::LineBreakMode::WordWrap); // wrapped, never cut with "..."
    hint->sizeToFit(); // both lines, whatever the font's line height

    label(ui::Rect(35, 217, 200, 14), 14, UIColorCreate::lightBrown(), "问题描述");

    // The backing is 238 × 84 with rounded corners. The text view sits inset 5 from the left and 4
    // from the top at 228 × 60, which leaves room below it for the count at y 304.
    auto backing = ui::make<ui::View>(ui::Rect(41, 238, 238, 84));
    backing->setBackgroundColor(UIColorCreate::r(237, 228, 215));
    backing->layer().setCornerRadius(10);
    backing->setClipsToBounds(true);
    addSubview(backing);
    textView_ = ui::make<ui::TextView>(ui::Rect(46, 242, 228, 60));
    textView_->setDelegate(this);
    textView_->setTextColor(UIColorCreate::lightBlue());
    textView_->setBackgroundColor(ui::Color::clear());
    textView_->setFont({"ArialRoundedMTBold", 12});
    addSubview(textView_);
    wordCountLabel_ = label(ui::Rect(53, 304, 150, 14), 12, kLightGrey, "");
    // The box is the question's all over: its margins and the count of what
    // is left, below the text, take the finger to the text.
    backing->addTapRecognizer([weak = std::weak_ptr<ui::TextView>(textView_)](ui::View&) {
        if (auto text = weak.lock()) text->becomeFirstResponder();
    });

    // The first count runs with both texts empty, so it shows 140 left and submit disabled before
    // any typing.
    calculateTextLength();
    // The panel slides for the keyboard while the player's next tap may
    // already be on its way (to submit, most often): taps find the panel
    // where it is drawn, not where it is going.
    setTouchesFollowDrawing(true);
    std::weak_ptr<ui::View> weak = weak_from_this();
    // Each observer holds the view weakly, so a notice arriving after destruction finds nothing
    // and does nothing. The ids are kept for the destructor.
    auto observe = [this, weak](ui::Notices::Name name, void (QuestionView::*fn)()) {
        observers_.push_back(ui::Notices::addObserver(name, [weak, fn](ui::View*) {
            if (auto self = std::static_pointer_cast<QuestionView>(weak.lock())) ((*self).*fn)();
        }));
    };
    observe(ui::Notices::Name::KeyboardWillShow, &QuestionView::keyboardWillShow);
    observe(ui::Notices::Name::KeyboardWillHide, &QuestionView::keyboardWillHidden);
    // Changes to the contact field arrive through this notice; changes to the question box arrive
    // through textViewDidChange.
    observe(ui::Notices::Name::TextFieldTextDidChange, &QuestionView::calculateTextLength);
}

void QuestionView::calculateTextLength() {
    // A question of 150 weighted characters gives left = −10: the count turns red, reads −10 and
    // disables submit. Exactly 140 gives 0 and still allows submit.
    int left = kLimit - textLength(textView_->text());
    bool enabled = left >= 0 && !textView_->text().empty() && !textField_->text().empty();
    submitButton_->setEnabled(enabled);
    submitButton_->setTitleColor(enabled ? ui::Color::white() : kGreyTitle);
    // Sets grey for the disabled state as well, so a disabled button shows grey whatever its
    // normal colour was.
    submitButton_->setTitleColor(kGreyTitle, ui::Button::State::Disabled);
    wordCountLabel_->setTextColor(left >= 0 ? kDarkGrey : kRed);
    wordCountLabel_->setText("(还可以输入" + std::to_string(left) + "个字)");
}

void QuestionView::keyboardWillShow() {
    // Only editing the question box slides the panel; focusing the contact field leaves it in
    // place.
    if (!textView_->isFirstResponder()) return;
    ui::Rect frame = this->frame();
    // Raises the panel to 60 points above its resting y, QYGlobal::gap().
    frame.origin.y = QYGlobal::gap() - 60;
    ui::View::animate(kSlide, [&] { setFrame(frame); });
}

void QuestionView::keyboardWillHidden() {
    ui::Rect frame = this->frame();
    // The panel is already at rest, so no animation is started.
    if (frame.origin.y == QYGlobal::gap()) return;
    frame.origin.y = QYGlobal::gap();
    ui::View::animate(kSlide, [&] { setFrame(frame); });
}

void QuestionView::onClick(CunstomButton& button) {
    button.btnInfo()->setUserInfo(
        platform::Value::Dictionary{{"contact", textField_->text()}, {"question", textView_->text()}});
    // Without a delegate, the tap only stores the info on the button.
    if (EventDelegate* delegate = eventDelegate()) delegate->buttonEventDelegate(button.btnInfo());
}

bool QuestionView::textFieldShouldChangeCharacters(ui::TextField&, ui::TextRange, const std::string&) {
    // Always accepts the change, so typing is never cut; the limit acts only on submit, through
    // calculateTextLength.
    return true;
}

bool QuestionView::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

bool QuestionView::textViewShouldChangeText(ui::TextView&, ui::TextRange, const std::string&) {
    return true;
}

void QuestionView::textViewDidChange(ui::TextView&) {
    calculateTextLength();
}

void QuestionView::touchesEnded(const ui::Touch&) {
    // A touch that ends on the panel ends editing in its fields, which dismisses the keyboard.
    ui::endEditing(*this);
}
