#pragma once

#include "controller/ButtonInfo.h"

// Told of every interface event a view reports; the scene forwards the
// events to its own delegate, the controller.
class EventDelegate {
  public:
    virtual ~EventDelegate() = default;
    virtual void buttonEventDelegate(const ButtonInfoPtr& info) = 0;
};
