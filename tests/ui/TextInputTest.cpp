/*
 * Tests text input by putting a root view with two text fields and a text view into the window,
 * recording each keyboard and text-field notice in order along with its sender, and then driving
 * focus, typing, return, taps and window key events. RecordingDelegate logs every change it is
 * asked to approve and answers by a byte limit, so tests can check both what was proposed and what
 * was kept. The notice registry is reset before and after each test because the observers capture
 * the fixture's `this`.
 */
#include "UiTestSupport.h"

#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// A delegate that records what it was asked and refuses texts longer than `limit` bytes.
struct RecordingDelegate : ui::TextFieldDelegate, ui::TextViewDelegate {
    // Each proposed change as (byte range replaced, replacement), in the order asked, including
    // changes the limit then refuses.
    std::vector<std::pair<ui::TextRange, std::string>> asked;
    std::size_t limit = 1000;
    int returns = 0, changes = 0;
    bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                         const std::string& replacement) override {
        asked.emplace_back(range, replacement);
        // Size after the change is current bytes minus the replaced range plus the replacement.
        // With a limit of 5 and text "ab张" (5 bytes), inserting "c" at {5,0} gives 5-0+1 = 6, so
        // it is refused; deleting {2,3} gives 5-3+0 = 2, so it is allowed.
        return field.text().size() - range.length + replacement.size() <= limit;
    }
    bool textFieldShouldReturn(ui::TextField& field) override {
        ++returns;
        // Resigning here is what takes the focus away after return in the return test.
        field.resignFirstResponder();
        return true;
    }
    bool textViewShouldChangeText(ui::TextView& view, ui::TextRange range,
                                  const std::string& replacement) override {
        asked.emplace_back(range, replacement);
        // Same byte-limit rule as for text fields.
        return view.text().size() - range.length + replacement.size() <= limit;
    }
    void textViewDidChange(ui::TextView&) override { ++changes; }
};

struct TextInputTest : uitest::UiTest {
    TextInputTest() {
        ui::Notices::resetForTesting();
        root = ui::make<ui::View>(ui::Rect(0, 0, 320, 480));
        field = ui::make<ui::TextField>(ui::Rect(10, 10, 200, 30));
        second = ui::make<ui::TextField>(ui::Rect(10, 50, 200, 30));
        area = ui::make<ui::TextView>(ui::Rect(10, 100, 200, 60));
        // Each typed pointer is converted to ViewPtr so that one braced list can hold all three.
        for (const auto& v : {ui::ViewPtr(field), ui::ViewPtr(second), ui::ViewPtr(area)})
            root->addSubview(v);
        window().addSubview(root);
        // Only these three names are observed, so `heard` holds keyboard and text-field-change
        // notices only.
        for (auto name : {ui::Notices::Name::KeyboardWillShow, ui::Notices::Name::KeyboardWillHide,
                          ui::Notices::Name::TextFieldTextDidChange})
            ui::Notices::addObserver(name,
                                     [this, name](ui::View* sender) { heard.emplace_back(name, sender); });
    }
    ~TextInputTest() override { ui::Notices::resetForTesting(); }

    std::shared_ptr<ui::View> root;
    std::shared_ptr<ui::TextField> field, second;
    std::shared_ptr<ui::TextView> area;
    std::vector<std::pair<ui::Notices::Name, ui::View*>> heard;
};

using Name = ui::Notices::Name;

TEST_F(TextInputTest, TypingAsksTheDelegateAndPostsEveryAcceptedChange) {
    RecordingDelegate delegate;
    delegate.limit = 5;
    field->setDelegate(&delegate);
    // Without focus the change is dropped before the delegate is asked.
    field->insertText("ab"); // no focus: nothing happens
    EXPECT_TRUE(delegate.asked.empty());
    ASSERT_TRUE(field->becomeFirstResponder());
    field->insertText("ab");
    field->insertText("张"); // three bytes
    field->insertText("c");  // 7 bytes: refused
    field->deleteBackward(); // the whole last character
    EXPECT_EQ(field->text(), "ab");
    // Ranges are in bytes: deleting backward over 张 asks for {2,3}, not one character. The refused
    // "c" still appears because it was asked before it was refused.
    EXPECT_EQ(delegate.asked, (std::vector<std::pair<ui::TextRange, std::string>>{
                                  {{0, 0}, "ab"}, {{2, 0}, "张"}, {{5, 0}, "c"}, {{2, 3}, ""}}));
    // Focusing posts one KeyboardWillShow. Only the three accepted edits ("ab", 张 and the
    // deletion) post a change notice; the refused "c" posts none.
    EXPECT_EQ(heard, (std::vector<std::pair<Name, ui::View*>>{{Name::KeyboardWillShow, field.get()},
                                                              {Name::TextFieldTextDidChange, field.get()},
                                                              {Name::TextFieldTextDidChange, field.get()},
                                                              {Name::TextFieldTextDidChange, field.get()}}));
    // setText is the program's own: no delegate, no notice.
    field->setText("xyz");
    // The counts are still 4, which shows that setText neither asked the delegate nor posted a
    // notice.
    EXPECT_EQ(delegate.asked.size(), 4u);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(TextInputTest, FocusMovesAndTheKeyboardHidesWithTheLastInput) {
    field->becomeFirstResponder();
    second->becomeFirstResponder();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(ui::TextInput::focused(), second.get());
    // endEditing ends focus only for an input inside the given view; the focused second field is
    // not inside field.
    ui::endEditing(*field); // not under the field: stays
    EXPECT_TRUE(second->isFirstResponder());
    ui::endEditing(*root);
    EXPECT_EQ(ui::TextInput::focused(), nullptr);
    // Moving focus between inputs posts a second KeyboardWillShow and no hide in between; the hide
    // comes only when no input keeps the focus.
    EXPECT_EQ(heard, (std::vector<std::pair<Name, ui::View*>>{{Name::KeyboardWillShow, field.get()},
                                                              {Name::KeyboardWillShow, second.get()},
                                                              {Name::KeyboardWillHide, second.get()}}));
}

TEST_F(TextInputTest, ReturnAsksTheFieldsDelegateAndBreaksTheTextViewsLine) {
    RecordingDelegate delegate;
    field->setDelegate(&delegate);
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    field->becomeFirstResponder();
    field->insertReturn();
    EXPECT_EQ(delegate.returns, 1);
    EXPECT_FALSE(field->isFirstResponder());
    // Return on a field goes to the delegate and inserts no line break.
    EXPECT_EQ(field->text(), "");

    area->setDelegate(&delegate);
    area->becomeFirstResponder();
    area->insertText("一");
    area->insertReturn();
    area->insertText("二");
    EXPECT_EQ(area->text(), "一\n二");
    // Three calls: both insertText calls and insertReturn, which adds "\n" to a text view.
    EXPECT_EQ(delegate.changes, 3);
    // Text views post no text-field notice.
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(),
                            [](const auto& h) { return h.first == Name::TextFieldTextDidChange; }),
              0);
}

TEST_F(TextInputTest, AReadOnlyTextViewTakesNoFocusAndNoTyping) {
    area->setText("提示");
    area->setEditable(false);
    EXPECT_FALSE(area->becomeFirstResponder());
    area->insertText("x");
    EXPECT_EQ(area->text(), "提示");
    EXPECT_TRUE(heard.empty());
}

TEST_F(TextInputTest, TapsFocusAndTheTextViewScrollsToItsEnd) {
    // (50,25) falls in field's frame (y 10 to 40); (50,130) falls in area's frame (y 100 to 160).
    host->tap({50, 25});
    EXPECT_TRUE(field->isFirstResponder());
    host->tap({50, 130});
    EXPECT_TRUE(area->isFirstResponder());
    std::string lines;
    for (int i = 0; i < 12; ++i)
        lines += "line\n";
    area->insertText(lines); // a long paste in one change
    // Twelve lines are taller than the view's 60 points, and a positive offset shows the view
    // scrolled toward the inserted end.
    EXPECT_GT(area->scrollView()->contentSize().height, 60);
    EXPECT_GT(area->scrollView()->contentOffset().y, 0);
}

TEST_F(TextInputTest, PlaceholderShowsOnlyWhileEmptyAndUnfocused) {
    field->setPlaceholder("请输入名字");
    EXPECT_EQ(field->label()->text(), "请输入名字");
    field->setText("张三");
    EXPECT_EQ(field->label()->text(), "张三");
}

// The window's typing (what a host's keyboard gives) reaches the input with
// the focus only while the player sees it: not under a view that takes
// touches (a message over it), nor hidden, nor out of the window; the input
// keeps the focus meanwhile. On a panel that follows its drawing (one that
// slides for the keyboard) it is seen where it is drawn on its way.
TEST_F(TextInputTest, TheWindowTypesOnlyIntoAFocusedInputThePlayerSees) {
    using Key = ui::Window::Key;
    EXPECT_FALSE(window().sendText("x")) << "no input has the focus";
    field->becomeFirstResponder();
    EXPECT_TRUE(window().sendText("ab"));
    EXPECT_TRUE(window().sendKey(Key::Backspace));
    EXPECT_EQ(field->text(), "a");

    // This view covers y 0 to 200 over the field at y 10 to 40 and takes touches, so typing is
    // refused.
    auto message = ui::make<ui::View>(ui::Rect(0, 0, 320, 200));
    window().addSubview(message);
    EXPECT_FALSE(window().sendText("b"));
    EXPECT_FALSE(window().sendKey(Key::Backspace));
    EXPECT_EQ(field->text(), "a") << "under a message";
    message->setUserInteractionEnabled(false); // a picture over it, the finger goes through
    EXPECT_TRUE(window().sendText("b"));
    message->removeFromSuperview();

    root->setHidden(true);
    EXPECT_FALSE(window().sendText("c"));
    root->setHidden(false);
    root->removeFromSuperview();
    EXPECT_FALSE(window().sendText("c"));
    // Being unseen blocks typing but does not take the focus; the text is "a" plus the "b" typed
    // while the message let touches through.
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "ab");

    // sliding sits at y 150 in a sheet at y 200, so y 350 in the window; the animation moves it to
    // y 250.
    auto sheet = ui::make<ui::View>(ui::Rect(0, 200, 320, 200));
    sheet->setTouchesFollowDrawing(true);
    auto sliding = ui::make<ui::TextField>(ui::Rect(10, 150, 200, 30));
    sheet->addSubview(sliding);
    window().addSubview(sheet);
    sliding->becomeFirstResponder();
    ui::View::animate(0.3, [&] { sheet->setFrame(ui::Rect(0, 100, 320, 200)); });
    // Mid-animation, the sheet follows its drawing, so sliding is seen where it is drawn on the
    // way.
    EXPECT_TRUE(window().sendText("x")) << "on its way";
    advance(0.3);
    EXPECT_TRUE(window().sendText("y"));
    EXPECT_EQ(sliding->text(), "xy");
}

TEST_F(TextInputTest, AFreedFocusedInputHidesTheKeyboard) {
    field->becomeFirstResponder();
    field->removeFromSuperview();
    // After removal from root, dropping the fixture's pointer frees the focused field, which must
    // clear focus and post KeyboardWillHide.
    field.reset();
    EXPECT_EQ(ui::TextInput::focused(), nullptr);
    EXPECT_EQ(heard.back().first, Name::KeyboardWillHide);
}

} // namespace
