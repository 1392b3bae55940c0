/*
 * Shows multi-line text through a Label inside a ScrollView that fills the view: init builds the
 * pair, and every setter stores its value and calls textUpdated, which copies text and style onto
 * the label, sizes it to its wrapped height and sets the scroll content size. While the view is
 * first responder a "|" follows the text and the scroll offset keeps the bottom in sight. Edits go
 * through shouldChange and didChange, which consult the delegate only when one is set.
 */
#include "ui/TextView.h"

#include "ui/Label.h"
#include "ui/ScrollView.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kInset = 4; // space around the text
} // namespace

TextView::TextView() = default;

void TextView::init(const Rect& frame) {
    View::init(frame);
    scrollView_ = make<ScrollView>(Rect({0, 0}, frame.size));
    scrollView_->setBackgroundColor(Color::clear());
    addSubview(scrollView_);
    label_ = make<Label>();
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(LineBreakMode::CharacterWrap);
    // With interaction off, hitTest skips the label, so touches land on the scroll view or this
    // view.
    label_->setUserInteractionEnabled(false);
    scrollView_->addSubview(label_);
    // The scroll view under the finger keeps the touch; a tap still focuses.
    addTapRecognizer([](View& view) { static_cast<TextView&>(view).becomeFirstResponder(); });
    // Runs last: textUpdated returns early while label_ is null, so setters called before init
    // only store their values.
    textUpdated();
}

void TextView::setFont(const Font& font) {
    font_ = font;
    textUpdated();
}

void TextView::setTextColor(const Color& color) {
    textColor_ = color;
    textUpdated();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    textUpdated();
}

bool TextView::isScrollEnabled() const {
    return scrollView_->isScrollEnabled();
}

void TextView::setScrollEnabled(bool enabled) {
    scrollView_->setScrollEnabled(enabled);
    textUpdated();
}

void TextView::setShowsScrollIndicators(bool shows) {
    scrollView_->setShowsScrollIndicators(shows);
}

void TextView::insertReturn() {
    insertText("\n");
}

bool TextView::shouldChange(TextRange range, const std::string& replacement) {
    // With no delegate every change is accepted.
    return delegate_ == nullptr || delegate_->textViewShouldChangeText(*this, range, replacement);
}

void TextView::didChange() {
    if (delegate_ != nullptr) delegate_->textViewDidChange(*this);
}

void TextView::textUpdated() {
    if (!label_) return;
    Size size = frame().size;
    // Refitted on each update because the view's frame may have changed since init.
    scrollView_->setFrame(Rect({0, 0}, size));
    // The caret mark is part of the measured text, so the height below includes it.
    label_->setText(text() + (isFirstResponder() ? "|" : ""));
    label_->setFont(font_);
    label_->setTextColor(textColor_);
    label_->setTextAlignment(alignment_);
    // A 100-wide view gives a 92-wide label; a view narrower than 8 gives width 0 rather than a
    // negative one.
    double width = std::max(0.0, size.width - 2 * kInset);
    double height = label_->sizeThatFits({width, 1e6}).height;
    label_->setFrame(Rect(kInset, kInset, width, height));
    // A 40-high text gives content 48 high; in a 30-high view the offset below becomes 18, and
    // text shorter than the view gives offset 0.
    scrollView_->setContentSize({size.width, height + 2 * kInset});
    // Typing keeps the end in sight.
    if (isFirstResponder() && scrollView_->isScrollEnabled())
        scrollView_->setContentOffset({0, std::max(0.0, height + 2 * kInset - size.height)});
}

} // namespace ui
