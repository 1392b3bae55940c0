#pragma once

#include "model/BoxBase.h"

#include <functional>
#include <string>

class RichText;

// The model's two-button confirmation (event 2001). The view answers with
// type 1 and key -> 1 (OK) or 2 (cancel); any answer closes the box.
class SysConfirmBox : public BoxBase<SysConfirmBox> {
  public:
    using Callback = std::function<void(int)>;

    // Shows the text (command 3) or the rich text (command 14). The
    // callbacks get the value. A second showBox while one is open replaces
    // the callbacks and the value.
    void showBox(Callback onOk, Callback onCancel, const std::string& text, int value = 0);
    void showBox(Callback onOk, Callback onCancel, RichText* text, int value = 0);
    // OK runs onOk; any other answer, and an OK without onOk, runs onCancel.
    void onEventHandle(int type, void* key, void* data) override;

    // Too few gems: text 2004, whose OK opens the recharge panel.
    static void showRechargeOffer();

    void resetForTests();

  private:
    void store(Callback onOk, Callback onCancel, int value);

    Callback okCallback;
    Callback cancelCallback;
    int value = 0;
};
