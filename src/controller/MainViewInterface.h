#pragma once

#include <functional>
#include <string>

// The tower scene as the controller calls it. Every call of this base does
// nothing; the scene overrides what it shows.
class MainViewInterface {
  public:
    // The button the player pressed to close a message (6: its OK).
    using MessageAnswer = std::function<void(int buttonIndex)>;

    virtual ~MainViewInterface() = default;

    // A message with an OK button; `answer` (when set) gets the button pressed.
    virtual void showMessage(const std::string& text, MessageAnswer answer) {
        (void)text;
        (void)answer;
    }
};
