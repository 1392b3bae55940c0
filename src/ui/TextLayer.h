#pragma once

#include "ui/Color.h"
#include "ui/Layer.h"
#include "ui/TextStyle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {

class TextLayout;

// A layer that draws one line of text from the top of its bounds, cut with
// "…" at the end when truncation is on (else clipped).
class TextLayer : public Layer {
  public:
    static std::shared_ptr<TextLayer> make() { return std::make_shared<TextLayer>(); }

    const std::string& string() const { return string_; }
    void setString(const std::string& s) { updateField(string_, s); }
    const std::string& fontName() const { return fontName_; }
    void setFontName(const std::string& name) { updateField(fontName_, name); }
    double fontSize() const { return fontSize_; }
    void setFontSize(double size) { updateField(fontSize_, size); }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a) { updateField(alignment_, a); }
    const Color& foregroundColor() const { return foregroundColor_; }
    void setForegroundColor(const Color& c) { updateField(foregroundColor_, c); }
    bool truncatesAtEnd() const { return truncatesAtEnd_; }
    void setTruncatesAtEnd(bool t) { updateField(truncatesAtEnd_, t); }

    void drawContents(Canvas& canvas, const Rect& bounds) const override;
    bool hasContents() const override { return true; }

  private:
    // The string laid out, kept until the layer or its size changes.
    mutable std::shared_ptr<const TextLayout> layout_;
    mutable std::uint64_t layoutVersion_ = 0;
    mutable Size layoutBox_;

    std::string string_;
    std::string fontName_;
    double fontSize_ = 36;
    TextAlignment alignment_ = TextAlignment::Left;
    Color foregroundColor_ = Color::white();
    bool truncatesAtEnd_ = false;
};

} // namespace ui
