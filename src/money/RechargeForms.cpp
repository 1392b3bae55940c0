/*
 * Lays out two recharge forms on a shared PopView base: the phone-card form with three fields and
 * the amount form with one. Each form builds its captions, input boxes and details buttons in
 * update. A confirm tap ends editing, packs the typed text into the button's info and hands that
 * info to the form's event delegate. On the tall screen the rows sit 30 points lower and the form
 * takes the full height.
 */
#include "money/RechargeForms.h"

#include "panels/FormKit.h"
#include "panels/PanelKit.h"

#include "shell/CunstomButton.h"
#include "shell/QYGlobal.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "controller/EventDelegate.h"

#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

using platform::Value;

namespace {

// The rows stand lower on the tall screen.
double formTop() {
    // Every row and button position in both forms adds this offset.
    return QYGlobal::isiPhone5() ? 30 : 0;
}

// A caption at y and, 23 below, the input box with its field, as the
// recharge forms lay out every row.
std::shared_ptr<ui::TextField> addRow(PopView& form, ui::TextFieldDelegate* delegate, double y,
                                      const std::string& caption) {
    // The caption is 16 high at y. The box is 150 by 32 at y+23. The field is 130 wide, inset 10
    // from the box's left and 7 from its top, so it sits inside the box.
    auto label = UILabelCreate::labelWithFrame(ui::Rect(30, y, 150, 16), {"ArialRoundedMTBold", 14},
                                               UIColorCreate::lightBrown(), ui::TextAlignment::Left);
    label->setText(caption);
    form.addSubview(label);
    auto box = ui::make<ui::ImageView>(QYGlobal::capImageNamed("qy_pay_input.png", 20, 0));
    box->setFrame(ui::Rect(30, y + 23, 150, 32));
    form.addSubview(box);
    auto field = ui::make<ui::TextField>();
    field->init(ui::Rect(40, y + 30, 130, 25));
    field->setDelegate(delegate);
    field->setFont({"ArialRoundedMTBold", 16});
    field->setTextColor(UIColorCreate::lightBrown());
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    form.addSubview(field);
    return field;
}

// The white-titled details button at `origin`, 1.2 times its art.
template <typename Form>
std::shared_ptr<CunstomButton> addButton(const std::shared_ptr<Form>& form, ui::Point origin, int buttonIndex,
                                         const std::string& title, void (Form::*tapped)(CunstomButton&)) {
    auto button = formkit::imageButton("qy_btn_details1.png", "qy_btn_details2.png", origin, buttonIndex);
    ui::Size size = button->frame().size;
    // The frame from imageButton is replaced from the same origin. For example, art of 60 by 30
    // becomes 72 by 36.
    button->setFrame(ui::Rect(origin, {size.width * 1.2, size.height * 1.2}));
    button->setTitle(title);
    button->setTitleColor(ui::Color::white());
    button->setTitleFont({"ArialRoundedMTBold", 12});
    // wire takes the shared form so that the tap can reach the member function.
    formkit::wire(*button, form, tapped);
    form->addSubview(button);
    return button;
}

void send(PopView& form, CunstomButton& button) {
    // With no event delegate the tap is dropped without a notice.
    if (EventDelegate* delegate = form.eventDelegate()) delegate->buttonEventDelegate(button.btnInfo());
}

} // namespace

void RechargeForm::drawbackGround() {
    // The board starts a gap lower on the tall screen, which matches the stores' boards.
    PanelBackground::drawWhiteList(*this, QYGlobal::isiPhone5() ? QYGlobal::gap() : 0, needShadow());
}

bool RechargeForm::isNeedFullScreen() {
    return QYGlobal::isiPhone5();
}

bool RechargeForm::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void RechargeForm::touchesEnded(const ui::Touch&) {
    // A tap anywhere outside ends editing on whichever field has the keyboard.
    ui::endEditing(*this);
}

void ChinaMobileChargeView::update(const Value&) {
    setViewTitle("神州行充值");
    double top = formTop();
    const char* captions[] = {"充值卡面额", "卡号", "密码"};
    // The rows stand at top+60, +120 and +180, with the captions in field order: value, number,
    // password.
    for (std::size_t i = 0; i < textField_.size(); ++i)
        textField_[i] = addRow(*this, this, top + 60 + 60 * static_cast<double>(i), captions[i]);
    // The confirm button at x 200, top+203 stands beside the last input box, at the same height.
    // The pointer is cast so wire can call the member.
    confirm_ = addButton(std::static_pointer_cast<ChinaMobileChargeView>(shared_from_this()), {200, top + 203},
                         kConfirm, "确定", &ChinaMobileChargeView::onClick);
}

void ChinaMobileChargeView::onClick(CunstomButton& button) {
    ui::endEditing(*this);
    Value::Array texts;
    for (const auto& field : textField_)
        texts.emplace_back(field->text());
    // The texts go as a list in field order: value, number, password.
    button.btnInfo()->setUserInfo(Value(std::move(texts)));
    send(*this, button);
}

void NormalChargeView::update(const Value& info) {
    // Any other type gets no title, but the rest of the form is built the same way.
    type_ = info["type"].intValue();
    switch (type_) {
    case 1: setViewTitle("支付宝充值"); break;
    case 3: setViewTitle("银联充值"); break;
    case 5: setViewTitle("PP充值"); break;
    default: break;
    }
    double top = formTop();
    textField_ = addRow(*this, this, top + 60, "充值金额:");
    auto self = std::static_pointer_cast<NormalChargeView>(shared_from_this());
    confirm_ = addButton(self, {200, top + 83}, kConfirm, "确定", &NormalChargeView::onClick);
    // The value carries the type so that the receiver knows which channel was confirmed.
    confirm_->btnInfo()->setValue(type_);
    if (type_ == 5)
        ppCenter_ = addButton(self, {200, top + 372}, kPPCenter, "PP中心", &NormalChargeView::onClick);

    // The keyboard opens once the form has come up.
    std::weak_ptr<ui::TextField> field = textField_;
    // The weak pointer keeps the timer from holding the field alive, and the window check keeps a
    // closed form's field from being focused. The timer is invalidated on its first fire, so it
    // runs once, after kFocusDelay.
    ui::Application::getInstance().runLoop().addTimer(kFocusDelay, [field](platform::Timer& timer) {
        timer.invalidate();
        if (auto f = field.lock(); f && f->window()) f->becomeFirstResponder();
    });
}

void NormalChargeView::onClick(CunstomButton& button) {
    textField_->resignFirstResponder();
    // The key carries the amount exactly as typed, unchecked.
    button.btnInfo()->setKey(textField_->text());
    send(*this, button);
}

void NormalChargeView::ppCenterClick(CunstomButton& button) {
    // Sends the button's info as it stands, without reading the field.
    send(*this, button);
}
