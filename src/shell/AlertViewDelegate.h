#pragma once

class AlertView;

// Told which button of an alert was tapped (its tag: 4 apply, 5 cancel, 6 the single OK).
class AlertViewDelegate {
  public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewDismissAlertView(AlertView& alertView, int buttonIndex) = 0;
};
