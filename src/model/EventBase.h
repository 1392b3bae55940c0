#pragma once

// The base of every model object that receives routed events or timer ticks.
class EventBase {
public:
    // A routed event. A listener knows its own id; key and data are only
    // valid during the call.
    virtual void onEventHandle(int type, void* key, void* data) { (void)type, (void)key, (void)data; }
    // One timer period has passed.
    virtual void onTimerHandle() {}

protected:
    // Listeners are owned by their maps and managers, never deleted through this base.
    ~EventBase() = default;
};
