/*
 * Keeps the one focused text input in a file-level pointer, and a global registry of notice
 * observers keyed by id. becomeFirstResponder moves the focus, redraws both the old and the new
 * input, and posts KeyboardWillShow. Resigning, or destroying the focused input, posts
 * KeyboardWillHide. insertText and deleteBackward act only on the focused input and ask
 * shouldChange first. They then go through replace, which changes the text, calls textUpdated and
 * then didChange.
 */
#include "ui/TextInput.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace ui {

namespace {

struct Registration {
    Notices::Name name;
    Notices::Observer fn;
};

std::map<int, Registration>& observers() {
    static std::map<int, Registration> all;
    return all;
}
int nextObserverId = 1;

TextInput* focusedInput = nullptr;

// The start of the last UTF-8 character of `text` (0 for an empty text).
std::size_t lastCharacterStart(const std::string& text) {
    std::size_t i = text.size();
    while (i > 0) {
        --i;
        auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) break; // not a continuation byte
    }
    return i;
}

} // namespace

int Notices::addObserver(Name name, Observer fn) {
    // Ids only grow, so removing one never hits a later registration.
    int id = nextObserverId++;
    observers()[id] = {name, std::move(fn)};
    return id;
}

void Notices::removeObserver(int id) {
    observers().erase(id);
}

void Notices::post(Name name, View* sender) {
    // Ids are gathered first and each function is copied before the call, so observers may add or
    // remove observers during a post. One added during a post is not called for it.
    std::vector<int> ids;
    for (const auto& [id, registration] : observers())
        if (registration.name == name) ids.push_back(id);
    for (int id : ids) {
        auto it = observers().find(id); // an earlier observer may have removed it
        if (it == observers().end()) continue;
        Observer fn = it->second.fn;
        fn(sender);
    }
}

void Notices::resetForTesting() {
    observers().clear();
    focusedInput = nullptr;
}

TextInput::~TextInput() {
    if (focusedInput == this) {
        focusedInput = nullptr;
        Notices::post(Notices::Name::KeyboardWillHide, nullptr);
    }
}

void TextInput::setText(const std::string& text) {
    text_ = text;
    textUpdated();
}

void TextInput::setEditable(bool editable) {
    editable_ = editable;
    // An input made uneditable also loses the focus.
    if (!editable) resignFirstResponder();
}

TextInput* TextInput::focused() {
    return focusedInput;
}

bool TextInput::becomeFirstResponder() {
    if (!editable_) return false;
    if (focusedInput == this) return true;
    TextInput* previous = focusedInput;
    focusedInput = this;
    // The previous input is redrawn after the focus moved, so it drops its caret.
    if (previous != nullptr) previous->textUpdated();
    textUpdated();
    Notices::post(Notices::Name::KeyboardWillShow, this);
    return true;
}

void TextInput::resignFirstResponder() {
    if (focusedInput != this) return;
    focusedInput = nullptr;
    textUpdated();
    Notices::post(Notices::Name::KeyboardWillHide, this);
}

void TextInput::insertText(const std::string& text) {
    if (!isFirstResponder()) return;
    // Text is always appended at the end: the range starts at the text's length with length 0.
    TextRange range{text_.size(), 0};
    if (!shouldChange(range, text)) return;
    replace(range, text);
}

void TextInput::deleteBackward() {
    if (!isFirstResponder() || text_.empty()) return;
    std::size_t start = lastCharacterStart(text_);
    TextRange range{start, text_.size() - start};
    if (!shouldChange(range, "")) return;
    replace(range, "");
}

void TextInput::replace(TextRange range, const std::string& replacement) {
    text_.replace(range.location, range.length, replacement);
    textUpdated();
    didChange();
}

void TextInput::touchesEnded(const Touch&) {
    becomeFirstResponder();
}

// Resigns only when the focused input is root itself or lies below it, found by walking up the
// superviews.
void endEditing(View& root) {
    TextInput* input = TextInput::focused();
    if (input == nullptr) return;
    for (View* v = input; v != nullptr; v = v->superview()) {
        if (v == &root) {
            input->resignFirstResponder();
            return;
        }
    }
}

} // namespace ui
