#pragma once

#include "model/EventBase.h"

#include <vector>

// The timer listeners (ids 5000-5999), in registration order, and the
// model's tick counter. Periods are aligned to the counter: an entry of
// interval 5 fires on counter values 0, 5, 10, ... whenever it was added.
class TimerEventManage {
public:
    struct TimerEntry {
        int type;
        int interval;
        EventBase* target;
    };

    // On add, key points to the int interval in seconds (at least 1).
    static int addEvent(int id, int type, void* key, EventBase* target);
    static int removeEvent(int id, int type, void* key, EventBase* target);
    // One tick: every entry whose interval divides the counter fires, then the counter grows.
    static int receiverEvent(int id, int type, void* key, void* data);

    static int tickCounter();
    static const std::vector<TimerEntry>& entries();
    static void clearForTests();
};
