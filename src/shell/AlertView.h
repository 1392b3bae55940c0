#pragma once

#include "shell/AlertViewDelegate.h"
#include "shell/CunstomButton.h"
#include "shell/ShowBaseView.h"

#include "ui/AttributedString.h"
#include "ui/Label.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

// The game's alert: a message over a small board with one OK button (tag 6)
// or an apply (tag 4) and a cancel button (tag 5), shown on the window over
// a dim view with a little pop. A click is reported one way only: the
// selector callback, else the click block (used once), else the delegate.
class AlertView : public ShowBaseView {
  public:
    static constexpr int kApplyTag = 4;
    static constexpr int kCancelTag = 5;
    static constexpr int kSingleTag = 6;

    // A plain text, or styled runs drawn by a DrawText.
    using Message = std::variant<std::string, ui::AttributedString>;
    // Called with the alert and the tapped button's tag.
    using ClickCallback = std::function<void(AlertView&, int tag)>;

    ~AlertView() override;

    // Without a cancel title the alert has the single OK button.
    void initWithMessage(const Message& message, AlertViewDelegate* delegate, const std::string& applyTitle,
                         const std::optional<std::string>& cancelTitle);
    void init(const Message& message, AlertViewDelegate* delegate, const std::string& applyTitle,
              const std::optional<std::string>& cancelTitle) {
        initWithMessage(message, delegate, applyTitle, cancelTitle);
    }

    // Whether the newbie guide runs (its cancel buttons cannot be tapped
    // then). The guide installs the query at start; none: it does not run.
    static void setNeedGuide(std::function<bool()> query);

    // On the application window, over a dim view, with a pop of its scale.
    void show();
    // Shows a gems cost on the apply button (amounts of 1 or more; a
    // one-button alert only stores it).
    void setGems(int gems);
    void setMessage(const std::string& message);
    // Removes the alert and its dim view.
    void removeFromSuperview() override;

    // First way of reporting a click: `seletor` on `target`. The target
    // (kept alive by the alert) is whatever the callback needs.
    const std::shared_ptr<void>& target() const { return target_; }
    void setTarget(std::shared_ptr<void> target) { target_ = std::move(target); }
    const ClickCallback& seletor() const { return seletor_; }
    void setSeletor(ClickCallback seletor) { seletor_ = std::move(seletor); }
    // Second way: called once, then cleared.
    const ClickCallback& clickBlock() const { return clickBlock_; }
    void setClickBlock(ClickCallback block) { clickBlock_ = std::move(block); }
    AlertViewDelegate* delegate() const { return delegate_; }
    void setDelegate(AlertViewDelegate* delegate) { delegate_ = delegate; }
    int needGems() const { return needGems_; }
    void setNeedGems(int gems) { needGems_ = gems; }
    // Default true: a click removes the alert.
    bool removeWhenClick() const { return removeWhenClick_; }
    void setRemoveWhenClick(bool remove) { removeWhenClick_ = remove; }
    const std::shared_ptr<CunstomButton>& applyButton() const { return applyButton_; }
    const std::shared_ptr<CunstomButton>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
    // The view that shows the message: the label, or the styled text's view.
    const ui::ViewPtr& messageView() const { return messageView_; }
    const ui::ViewPtr& parentView() const { return parentView_; }

    // A tap on one of the buttons.
    void onClick(ui::Button& button);

  private:
    void drawBackGround();
    std::shared_ptr<CunstomButton> addButton(double x, ui::Size size, const std::string& title,
                                             const ui::Font& font, const char* normal,
                                             const char* highlighted, int tag);

    std::shared_ptr<ui::Label> messageLabel_;
    ui::ViewPtr messageView_;
    AlertViewDelegate* delegate_ = nullptr;
    ui::ViewPtr parentView_;
    bool removeWhenClick_ = true;
    std::shared_ptr<CunstomButton> cancelButton_;
    std::shared_ptr<CunstomButton> applyButton_;
    std::shared_ptr<void> target_;
    ClickCallback seletor_;
    int needGems_ = 0;
    ClickCallback clickBlock_;
};
