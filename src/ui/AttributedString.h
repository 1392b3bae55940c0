#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TextStyle.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// A UTF-8 text with runs of font, size and colour. Ranges are byte offsets
// into the text; later runs win where they overlap.
class AttributedString {
  public:
    struct Attributes {
        std::optional<std::string> fontName;
        std::optional<double> fontSize;
        std::optional<Color> color;

        static Attributes of(const Font& font, const Color& color) { return {font.name, font.size, color}; }
    };
    struct Run {
        size_t start = 0;
        size_t length = 0;
        Attributes attributes;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, const Attributes& attributes = {});

    const std::string& text() const { return text_; }
    size_t length() const { return text_.size(); }
    const std::vector<Run>& runs() const { return runs_; }

    void append(const std::string& text, const Attributes& attributes = {});
    // The range is clamped to the text; an empty range or empty attributes change nothing.
    void addAttributes(size_t start, size_t length, const Attributes& attributes);

    // The paragraph alignment, when the text sets one.
    void setAlignment(TextAlignment a) { alignment_ = a; }
    const std::optional<TextAlignment>& alignment() const { return alignment_; }

  private:
    std::string text_;
    std::vector<Run> runs_;
    std::optional<TextAlignment> alignment_;
};

} // namespace ui
