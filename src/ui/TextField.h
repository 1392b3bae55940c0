#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TextInput.h"
#include "ui/TextStyle.h"

#include <memory>
#include <string>

namespace ui {

class Label;
class TextField;

// What the owner of a text field decides.
class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    // Asked before every change (typing, deleting, pasting).
    virtual bool textFieldShouldChangeCharacters(TextField& field, TextRange range,
                                                 const std::string& replacement) {
        (void)field, (void)range, (void)replacement;
        return true;
    }
    // The return key; the field itself does nothing more.
    virtual bool textFieldShouldReturn(TextField& field) {
        (void)field;
        return true;
    }
};

enum class ReturnKeyType { Default, Done };

// One line of text to type, with a grey placeholder while empty. Every
// accepted change posts Notices::Name::TextFieldTextDidChange with the field.
class TextField : public TextInput {
  public:
    TextField();
    void init(const Rect& frame = {});

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }

    TextFieldDelegate* delegate() const { return delegate_; }
    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }

    void insertReturn() override;
    // The label that shows the text or the placeholder.
    const std::shared_ptr<Label>& label() const { return label_; }

  protected:
    bool shouldChange(TextRange range, const std::string& replacement) override;
    void didChange() override;
    void textUpdated() override;

  private:
    std::shared_ptr<Label> label_;
    std::string placeholder_;
    Font font_{"", 17};
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    TextFieldDelegate* delegate_ = nullptr;
};

} // namespace ui
