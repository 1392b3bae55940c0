#pragma once

#include "model/BoxBase.h"

#include <functional>
#include <string>

// The gems payment dialog (2016): it takes the gems, then lets the box that
// asked go on. One payment at a time; a new showBox replaces the old one.
class AKeycompleteBox : public BoxBase<AKeycompleteBox> {
  public:
    // onPaid gets the gems paid; either callback may be empty. The tower may
    // change while the dialog is open: stillValid, when given, runs on OK
    // before anything is taken, and false takes nothing (the box that asked
    // has refused or asked again by then).
    void showBox(const std::string& text, std::function<void(int)> onPaid, std::function<void()> onCancel,
                 int needGems, std::function<bool()> stillValid = nullptr);
    // Key -> 1 pays (or offers the recharge when the gems are short); any
    // other answer, and a close without an answer, cancels.
    void onEventHandle(int type, void* key, void* data) override;

    void resetForTests();

  private:
    std::function<void(int)> onPaid;
    std::function<void()> onCancel;
    std::function<bool()> stillValid;
    int needGems = 0;
};
