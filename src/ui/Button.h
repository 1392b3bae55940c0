/*
 * Each per-state setter and getter goes through a PerState slot indexed by State, and state()
 * chooses which slot is drawn; the touch overrides change the highlight and may call
 * onTouchUpInside_.
 */
#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/View.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace ui {

// A push button: per-state background image, image, title and title colour
// (highlighted and disabled fall back to normal), highlighted while the
// finger is on it, a callback when a touch ends inside it.
class Button : public View {
  public:
    // The enumerators' order is PerState's index, so a new state needs the arrays of three to grow
    // with it.
    enum class State { Normal, Highlighted, Disabled };

    void setBackgroundImage(ImagePtr image, State state = State::Normal);
    ImagePtr backgroundImage(State state) const;
    void setImage(ImagePtr image, State state = State::Normal);
    ImagePtr image(State state) const;
    void setTitle(const std::string& title, State state = State::Normal);
    std::string title(State state) const;
    void setTitleColor(const Color& color, State state = State::Normal);
    Color titleColor(State state) const;
    const Font& titleFont() const { return titleFont_; }
    void setTitleFont(const Font& font);
    const EdgeInsets& titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    State state() const;

    void setOnTouchUpInside(std::function<void(Button&)> fn) { onTouchUpInside_ = std::move(fn); }

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    void drawRect(Canvas& canvas) override;
    bool drawsContent() const override { return true; }

  private:
    template <typename T> struct PerState {
        std::array<std::optional<T>, 3> values;
        // Returns the asked state's slot, else Normal's slot, else the fallback. For example, if
        // only a Normal title "OK" is set, Disabled gives "OK"; if no title is set, it gives "".
        T get(State s, T fallback) const {
            const auto& v = values[static_cast<size_t>(s)];
            if (v) return *v;
            return values[0] ? *values[0] : fallback;
        }
    };

    PerState<ImagePtr> backgrounds_;
    PerState<ImagePtr> images_;
    PerState<std::string> titles_;
    PerState<Color> titleColors_;
    Font titleFont_{"Helvetica-Bold", 15};
    // Shrinks the box in which the image and title are centred and which bounds the title's width.
    EdgeInsets titleInsets_;
    bool enabled_ = true;
    bool highlighted_ = false;
    // Empty by default; touchesEnded calls it only when it is set.
    std::function<void(Button&)> onTouchUpInside_;
};

} // namespace ui
