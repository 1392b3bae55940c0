#pragma once

#include "model/BoxBase.h"

#include <functional>
#include <string>

// The model's one-button alert (event 2002). The view answers with type 1.
class SysAlertBox : public BoxBase<SysAlertBox> {
  public:
    using Callback = std::function<void(int)>;

    // Shows the text; the callback (may be empty) runs on the answer.
    void showBox(Callback onAnswer, const std::string& text);
    // Closes the box and runs the callback with the int the data points to (0 without data).
    void onEventHandle(int type, void* key, void* data) override;

    void resetForTests() { callback = nullptr; }

  private:
    Callback callback;
};
