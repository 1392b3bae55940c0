/*
 * Keeps each state's looks in PerState slots and asks for a repaint whenever one is set. The
 * enabled and highlighted flags together give state(), which picks the slots every getter and
 * drawRect read. Touches drive the highlight: it is set on touch down, follows the finger while it
 * moves, and is cleared when the touch ends, where a touch that ends inside an enabled button runs
 * the callback.
 */
#include "ui/Button.h"

#include "ui/Canvas.h"
#include "ui/TextLayout.h"

namespace ui {

// The slot is the State's enumerator value (Normal 0, Highlighted 1, Disabled 2), so it always
// falls within the array of three.
template <typename T>
static void setFor(Button& button, std::array<std::optional<T>, 3>& values, Button::State s, T v) {
    values[static_cast<size_t>(s)] = std::move(v);
    button.setNeedsDisplay();
}

void Button::setBackgroundImage(ImagePtr image, State s) {
    setFor(*this, backgrounds_.values, s, std::move(image));
}
ImagePtr Button::backgroundImage(State s) const {
    return backgrounds_.get(s, nullptr);
}
void Button::setImage(ImagePtr image, State s) {
    setFor(*this, images_.values, s, std::move(image));
}
ImagePtr Button::image(State s) const {
    return images_.get(s, nullptr);
}
void Button::setTitle(const std::string& title, State s) {
    setFor(*this, titles_.values, s, title);
}
std::string Button::title(State s) const {
    return titles_.get(s, "");
}
void Button::setTitleColor(const Color& color, State s) {
    setFor(*this, titleColors_.values, s, color);
}
Color Button::titleColor(State s) const {
    return titleColors_.get(s, Color::white());
}
void Button::setTitleFont(const Font& font) {
    updateField(titleFont_, font);
}
void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    titleInsets_ = insets;
    setNeedsDisplay();
}

void Button::setEnabled(bool enabled) {
    // Clearing the highlight on disabling means that turning the button back on shows Normal, not
    // a highlight left over from a touch in progress.
    if (updateField(enabled_, enabled) && !enabled) setHighlighted(false);
}

void Button::setHighlighted(bool highlighted) {
    updateField(highlighted_, highlighted);
}

Button::State Button::state() const {
    if (!enabled_) return State::Disabled;
    return highlighted_ ? State::Highlighted : State::Normal;
}

// A disabled button takes the touch and does nothing with it.
void Button::touchesBegan(const Touch&) {
    if (enabled_) setHighlighted(true);
}

void Button::touchesMoved(const Touch& touch) {
    // The highlight tracks whether the finger is inside, so dragging out clears it and dragging
    // back in sets it again.
    if (enabled_) setHighlighted(pointInside(touch.locationInView(this)));
}

void Button::touchesEnded(const Touch& touch) {
    // Decided before the highlight is cleared: only an enabled button whose touch ends inside its
    // bounds fires.
    bool fire = enabled_ && pointInside(touch.locationInView(this));
    setHighlighted(false);
    if (fire && onTouchUpInside_) {
        auto keep = weak_from_this().lock(); // the callback may remove the button
        // A copy, so the running function survives even if the callback replaces onTouchUpInside_.
        auto fn = onTouchUpInside_;
        fn(*this);
    }
}

// A cancelled touch only clears the highlight and never fires.
void Button::touchesCancelled(const Touch&) {
    setHighlighted(false);
}

void Button::drawRect(Canvas& canvas) {
    State s = state();
    Rect b = bounds();
    if (ImagePtr bg = backgroundImage(s)) canvas.drawImage(*bg, b);

    ImagePtr icon = image(s);
    std::string text = title(s);
    Size iconSize = icon ? icon->size() : Size{};
    Rect titleBox = b.inset(titleInsets_);
    std::unique_ptr<TextLayout> layout;
    Size textSize;
    if (!text.empty()) {
        TextLayout::Options o;
        // The title gets the box's width less the icon's width; for example, a 100-point box with
        // a 24-point icon leaves 76 points, and a longer title is cut at its tail.
        o.width = titleBox.size.width - iconSize.width;
        o.numberOfLines = 1;
        o.lineBreak = LineBreakMode::TailTruncation;
        layout = std::make_unique<TextLayout>(text, titleFont_, titleColor(s), o);
        textSize = layout->size();
    }
    // Image and title side by side, centred together.
    double x = titleBox.midX() - (iconSize.width + textSize.width) / 2;
    // The icon is centred on the bounds' middle, while the title is centred on the inset box's
    // middle. For example, with midX 50, a 24-wide icon and a 40-wide title, x is 50 − 32 = 18, so
    // the icon spans 18–42 and the title spans 42–82.
    if (icon)
        canvas.drawImage(*icon, Rect(x, b.midY() - iconSize.height / 2, iconSize.width, iconSize.height));
    if (layout) canvas.drawLayout(*layout, {x + iconSize.width, titleBox.midY() - textSize.height / 2});
}

} // namespace ui
