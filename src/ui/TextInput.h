#pragma once

#include "ui/View.h"

#include <cstddef>
#include <functional>
#include <string>

namespace ui {

// A stretch of an input's text, in bytes of its UTF-8 form.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Notices every observer hears, whoever posts them: the keyboard coming and
// going, and an accepted change of any text field.
class Notices {
  public:
    enum class Name { KeyboardWillShow, KeyboardWillHide, TextFieldTextDidChange };
    using Observer = std::function<void(View* sender)>;

    // Returns an id for removeObserver.
    static int addObserver(Name name, Observer fn);
    static void removeObserver(int id);
    // Calls the observers registered at the time of the post, in the order they came.
    static void post(Name name, View* sender);
    static void resetForTesting();
};

// What text fields and text views share: the text, the focus and typing.
// One input at a time has the focus (is first responder); the keyboard
// shows while one has it: will-show is posted whenever an input takes the
// focus, will-hide when the last one gives it up. Typing goes to the end of
// the text, through the same calls the window uses; each change is offered
// to the input's delegate first.
class TextInput : public View {
  public:
    ~TextInput() override;

    const std::string& text() const { return text_; }
    // Sets the text as the program does: no delegate asked, no notice.
    void setText(const std::string& text);

    bool isEditable() const { return editable_; }
    // A read-only input never takes the focus (and gives it up when it has it).
    void setEditable(bool editable);

    bool isFirstResponder() const { return focused() == this; }
    // False when the input is read-only.
    bool becomeFirstResponder();
    void resignFirstResponder();
    // The input with the focus, or none.
    static TextInput* focused();

    // Typing. insertText and deleteBackward do nothing without the focus or when
    // the delegate refuses; deleteBackward removes the last character.
    void insertText(const std::string& text);
    void deleteBackward();
    virtual void insertReturn() = 0;

    // A tap gives the input the focus.
    void touchesEnded(const Touch& touch) override;

  protected:
    // Whether the delegate lets that range become `replacement`.
    virtual bool shouldChange(TextRange range, const std::string& replacement) = 0;
    // After an accepted change.
    virtual void didChange() = 0;
    // The text (or the focus) changed: redraw.
    virtual void textUpdated() = 0;
    void replace(TextRange range, const std::string& replacement);

  private:
    std::string text_;
    bool editable_ = true;
};

// Every input under `root` (itself included) gives up the focus.
void endEditing(View& root);

} // namespace ui
