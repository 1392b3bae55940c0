#pragma once

#include "shell/PopView.h"

#include "ui/TextField.h"
#include "ui/TextView.h"

#include <memory>
#include <vector>

class CunstomButton;
namespace ui {
class Label;
}

// The feedback form (2042): a contact and a question of at most 140
// (weighted) characters with a live count of what is left; submit (99)
// sends both. Typing is never cut: only submit is held back.
class QuestionView : public PopView, public ui::TextFieldDelegate, public ui::TextViewDelegate {
  public:
    static constexpr int kSubmit = 99;
    static constexpr int kSubmitTag = 100;
    static constexpr int kLimit = 140;
    static constexpr double kSlide = 0.3;

    ~QuestionView() override;
    void update(const platform::Value& info) override;
    void initUI();
    // The counter and whether submit may be pressed.
    void calculateTextLength();
    void keyboardWillShow();
    void keyboardWillHidden();
    void onClick(CunstomButton& button);
    static int textLength(const std::string& text);

    bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                         const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    bool textViewShouldChangeText(ui::TextView& view, ui::TextRange range,
                                  const std::string& replacement) override;
    void textViewDidChange(ui::TextView& view) override;
    void touchesEnded(const ui::Touch& touch) override;

    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
    const std::shared_ptr<ui::Label>& wordCountLabel() const { return wordCountLabel_; }
    const std::shared_ptr<CunstomButton>& submitButton() const { return submitButton_; }

  private:
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::Label> wordCountLabel_;
    std::shared_ptr<CunstomButton> submitButton_;
    std::vector<int> observers_;
};
