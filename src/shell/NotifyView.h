#pragma once

#include "ui/AttributedString.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/View.h"

#include <memory>
#include <string>
#include <variant>

// The banner that slides down from the top of the window with a resident's
// face and a message: down 56 points in 0.2 s, 2.6 s shown, back up in
// 0.2 s, then gone. One banner is tracked at a time: a new one cuts the
// shown one short. Takes no touches.
class NotifyView : public ui::View {
  public:
    static constexpr double kDuration = 3.0;
    // A plain text (one font, cut to fit) or styled runs.
    using Message = std::variant<std::string, ui::AttributedString>;

    void init(const Message& message);
    void initWithMessage(const Message& message) { init(message); }

    // On the application window; the banner shown so far goes at once.
    void show();

    // The banner on screen now, or none.
    static std::shared_ptr<NotifyView> current();
    // Forgets the tracked banner (tests only).
    static void resetForTests();

    const ui::ImagePtr& bkg() const { return bkg_; }
    const ui::Font& font() const { return font_; }
    double height() const { return height_; }
    // The measured size of a plain message (207 × 45 at most).
    ui::Size size() const { return size_; }

  private:
    void animationDidStop();

    ui::ImagePtr bkg_;
    ui::Font font_{"Arial-BoldMT", 12};
    double height_ = 56;
    ui::Size size_;
};
