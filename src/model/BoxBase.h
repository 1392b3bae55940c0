#pragma once

#include "model/EventBase.h"
#include "model/Singleton.h"

// The model side of one popup panel: it registers its event id while its
// panel is open and receives the panel's buttons as events.
template <typename T> class BoxBase : public EventBase, public Singleton<T, AllocUsingNew> {
protected:
    BoxBase() = default;
    ~BoxBase() = default;
};
