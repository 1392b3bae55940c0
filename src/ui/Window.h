#pragma once

#include "ui/Touch.h"
#include "ui/View.h"

#include <memory>
#include <string>

namespace ui {

class ScrollView;
class TextInput;
class ViewController;

// The top of the view tree and the entry point of touches and typing. Hosts
// send the finger here in window coordinates; while the application ignores
// interaction every touch that starts is swallowed whole. Typing reaches the
// input with the focus only while the player sees it uncovered.
class Window : public View {
  public:
    void sendTouch(Touch::Phase phase, Point point);

    // The keys of typing besides the text itself.
    enum class Key { Backspace, Return };
    // The typed text (or what the system's input method composed), or a key,
    // for typingTarget(); false when there is none and nothing was typed.
    bool sendText(const std::string& text);
    bool sendKey(Key key);
    // The input that typing reaches: the one with the focus, while it lies in
    // this window and a touch at its middle would find it (nothing shown over
    // it takes touches there: a message or a panel over a field hides it
    // from typing as from the finger). None otherwise.
    TextInput* typingTarget();
    // Whether an editable input shown in this window lies where a touch at
    // its middle would not find it: a message or a panel stands over a form.
    bool coversATextInput();

    const std::shared_ptr<ViewController>& rootViewController() const { return rootViewController_; }
    // Its view fills the window, below everything else, once the window is visible.
    void setRootViewController(std::shared_ptr<ViewController> controller);
    // Shows the window; the root controller hears viewDidAppear on the next turn of the run loop.
    void makeKeyAndVisible();

  private:
    // Whether a touch at the middle of `view` would find it.
    bool reachesByTouch(View& view);
    void installRootView();
    void beginTouch(const Touch& touch);
    void moveTouch(const Touch& touch);
    void finishTouch(const Touch& touch);

    std::shared_ptr<ViewController> rootViewController_;
    bool visible_ = false;
    bool appeared_ = false;

    // The touch under way.
    bool touching_ = false;
    bool swallowing_ = false;
    bool moved_ = false;
    bool scrolling_ = false;
    Point start_;
    ViewPtr target_;
    std::shared_ptr<ScrollView> scrollView_;
    ViewPtr tapView_;
    Touch::Hold hold_; // the views found where they are drawn, held where the touch found them
};

} // namespace ui
