#pragma once

#include "shell/CunstomButton.h"
#include "controller/EventDelegate.h"
#include "shell/PopViewDelegate.h"
#include "shell/ShowBaseView.h"

#include "ui/Label.h"

#include "platform/Value.h"

#include <memory>
#include <string>

// The base of every panel: the board, strips and shadow of the standard
// background, a centred title, a close button at the bottom, the slide-in
// from below onto the scene's panel stack, and the dim view behind the panel
// on the tall screen. Made in two steps so that initWithInfo can call what
// subclasses override:
//
//   auto panel = std::make_shared<MyPanel>();
//   panel->initWithInfo(info); // or ui::make<MyPanel>(info)
//   panel->pop();
//
// From initWithInfo until the slide-in ends the application takes no touches.
class PopView : public ShowBaseView {
  public:
    static constexpr int kCloseButtonTag = 9999;
    static constexpr double kSlideDuration = 0.15;

    ~PopView() override;

    // Makes the panel 320 × 480 (320 × the screen height when the screen is
    // tall and isNeedFullScreen answers true), builds its body, then calls update.
    void initWithInfo(const platform::Value& info);
    void init(const platform::Value& info) { initWithInfo(info); }

    // Overridable, in the order the panel uses them.
    // Whether the panel is as high as the whole tall screen (base: false).
    virtual bool isNeedFullScreen() { return false; }
    // The opening data, once, from initWithInfo (base: nothing).
    virtual void update(const platform::Value& /*info*/) {}
    // Fresh data while the panel is open (base: nothing).
    virtual void updateAfterInited(const platform::Value& /*info*/) {}
    // Whether the floor shadow lies under the board (base: true).
    virtual bool needShadow() { return true; }
    // Lays the standard background behind everything else.
    virtual void drawbackGround();
    // The close button: clears the guide's touch filter and the waiting
    // overlay, clicks, and removes the panel.
    virtual void onClose();
    // Tells the delegate the panel closes, then removes the dim view and the panel.
    void removeFromSuperview() override;

    // Slides the panel in from below on the scene's root view and pushes it on the panel stack.
    void pop();
    void setViewTitle(const std::string& title);

    PopViewDelegate* delegate() const { return delegate_; }
    void setDelegate(PopViewDelegate* delegate) { delegate_ = delegate; }
    // The delegate as the receiver of the panel's interface events (the
    // scene is both), or none when it takes no events.
    EventDelegate* eventDelegate() const { return dynamic_cast<EventDelegate*>(delegate_); }
    const std::shared_ptr<ui::Label>& viewTitle() const { return viewTitle_; }
    const std::shared_ptr<CunstomButton>& closeButton() const { return closeButton_; }
    // The dim view behind the panel on the tall screen; none on the 480-point screen.
    const ui::ViewPtr& parentView() const { return parentView_; }

  protected:
    // Builds the panel body in `frame`.
    void initWithFrame(const ui::Rect& frame);

  private:
    void releaseInteraction();

    PopViewDelegate* delegate_ = nullptr;
    std::shared_ptr<ui::Label> viewTitle_;
    std::shared_ptr<CunstomButton> closeButton_;
    ui::ViewPtr parentView_;
    bool holdsInteraction_ = false;
    bool closed_ = false;
};
