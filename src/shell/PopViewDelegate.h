#pragma once

class PopView;

// Told when a panel leaves the screen (before it is taken out of the view tree).
class PopViewDelegate {
  public:
    virtual ~PopViewDelegate() = default;
    virtual void PopViewClosed(PopView& popView) = 0;
};
