/*
 * Shows the text of a TextInput through one label, which is rebuilt on every change of text, focus
 * or style. textUpdated picks the text with a caret, a lone caret or the grey placeholder, and
 * copies in the font, color and alignment. Each setter stores its value and then calls
 * textUpdated. Changes pass the delegate's veto and, once made, post a notice.
 */
#include "ui/TextField.h"

#include "ui/Label.h"

namespace ui {

namespace {
const Color kPlaceholderColor{0.7, 0.7, 0.7, 1};
} // namespace

TextField::TextField() = default;

void TextField::init(const Rect& frame) {
    View::init(frame);
    label_ = make<Label>(Rect({0, 0}, frame.size));
    // Head truncation keeps the end of a long text visible, where the caret is.
    label_->setLineBreakMode(LineBreakMode::HeadTruncation);
    addSubview(label_);
    textUpdated();
}

void TextField::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    textUpdated();
}

void TextField::setFont(const Font& font) {
    font_ = font;
    textUpdated();
}

void TextField::setTextColor(const Color& color) {
    textColor_ = color;
    textUpdated();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    textUpdated();
}

void TextField::insertReturn() {
    // Only the focused field reacts, and the delegate's answer is not used.
    if (!isFirstResponder()) return;
    if (delegate_ != nullptr) delegate_->textFieldShouldReturn(*this);
}

bool TextField::shouldChange(TextRange range, const std::string& replacement) {
    // With no delegate every change is allowed.
    return delegate_ == nullptr || delegate_->textFieldShouldChangeCharacters(*this, range, replacement);
}

void TextField::didChange() {
    Notices::post(Notices::Name::TextFieldTextDidChange, this);
}

void TextField::textUpdated() {
    // Before init there is no label, so updates made earlier do nothing.
    if (!label_) return;
    label_->setFrame(Rect({0, 0}, frame().size));
    bool empty = text().empty();
    // A caret at the end while the field has the focus.
    label_->setText(empty ? (isFirstResponder() ? "|" : placeholder_)
                          : text() + (isFirstResponder() ? "|" : ""));
    label_->setFont(font_);
    // Empty and unfocused shows the placeholder in grey. Focused "ab" shows "ab|" and focused
    // empty shows "|", both in textColor_.
    label_->setTextColor(empty && !isFirstResponder() ? kPlaceholderColor : textColor_);
    label_->setTextAlignment(alignment_);
}

} // namespace ui
