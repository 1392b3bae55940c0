#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TextInput.h"
#include "ui/TextStyle.h"

#include <memory>
#include <string>

namespace ui {

class Label;
class ScrollView;
class TextView;

class TextViewDelegate {
  public:
    virtual ~TextViewDelegate() = default;
    // Asked before every change; the return key asks for "\n".
    virtual bool textViewShouldChangeText(TextView& view, TextRange range, const std::string& replacement) {
        (void)view, (void)range, (void)replacement;
        return true;
    }
    // Told after every accepted change.
    virtual void textViewDidChange(TextView& view) { (void)view; }
};

// Text over several lines, from the top, wrapped at the view's width;
// editable or read-only, scrolling when it is longer than the view (unless
// scrolling is off: the rest is cut).
class TextView : public TextInput {
  public:
    TextView();
    void init(const Rect& frame = {});

    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    bool isScrollEnabled() const;
    void setScrollEnabled(bool enabled);
    void setShowsScrollIndicators(bool shows);

    TextViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TextViewDelegate* delegate) { delegate_ = delegate; }

    // A line end, offered to the delegate like any typing.
    void insertReturn() override;

    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<Label>& label() const { return label_; }

  protected:
    bool shouldChange(TextRange range, const std::string& replacement) override;
    void didChange() override;
    void textUpdated() override;

  private:
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<Label> label_;
    Font font_{"", 17};
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    TextViewDelegate* delegate_ = nullptr;
};

} // namespace ui
