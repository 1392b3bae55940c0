#pragma once

#include "shell/PopView.h"

#include "ui/TextField.h"

#include <array>
#include <memory>
#include <string>

class CunstomButton;

// The recharge forms: what a channel needs before the controller starts it.
// They never check what was typed (the controller does, with its notices)
// and stay open after confirming so the player can correct the input.

// What both forms share: the white board, the full height on the tall
// screen, and the keyboard closing on its return key or a tap outside.
class RechargeForm : public PopView, public ui::TextFieldDelegate {
  public:
    void drawbackGround() override;
    bool isNeedFullScreen() override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void touchesEnded(const ui::Touch& touch) override;
};

// The prepaid phone-card form (2043): card value, card number and password;
// "确定" sends 96 with the three texts as a list ("" for an empty field).
class ChinaMobileChargeView : public RechargeForm {
  public:
    static constexpr int kConfirm = 96;

    void update(const platform::Value& info) override;
    void onClick(CunstomButton& button);

    const std::array<std::shared_ptr<ui::TextField>, 3>& textFields() const { return textField_; }
    const std::shared_ptr<CunstomButton>& confirmButton() const { return confirm_; }

  private:
    std::array<std::shared_ptr<ui::TextField>, 3> textField_;
    std::shared_ptr<CunstomButton> confirm_;
};

// The amount form (2044) of the Alipay (type 1), UnionPay (3) and PP (5)
// channels: "确定" sends 95 with the type as value and the amount as key;
// the PP form also has "PP中心", which sends 97 with the amount. The field
// takes the keyboard shortly after the form opens.
class NormalChargeView : public RechargeForm {
  public:
    static constexpr int kConfirm = 95, kPPCenter = 97;
    static constexpr double kFocusDelay = 0.2;

    void update(const platform::Value& info) override;
    void onClick(CunstomButton& button);
    void ppCenterClick(CunstomButton& button);

    int type() const { return type_; }
    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
    const std::shared_ptr<CunstomButton>& confirmButton() const { return confirm_; }
    // The "PP中心" button; none for the other channels.
    const std::shared_ptr<CunstomButton>& ppCenterButton() const { return ppCenter_; }

  private:
    int type_ = 0;
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<CunstomButton> confirm_;
    std::shared_ptr<CunstomButton> ppCenter_;
};
