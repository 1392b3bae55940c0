#pragma once

#include "model/EventBase.h"

// Event ids by range.
enum : int {
    EVENT_FLOOR = 1001,  // 1000-1999: floors, keyed by floor number
    EVENT_TIMER = 5001,  // 5000-5999: the model's second
    TIMER_TYPE = 88888,  // the type every timer registration passes
    TIMER_ONCE = 99999,  // a timer entry removed after it fires once
};

// The one router of the model's numbered events. It picks the listener
// table by the thousand of the id: 1 floors, 2 boxes, 3 and 4 named
// listeners, 5 timers. Ids outside 1000-5999 are ignored with result 0.
class EventManage {
public:
    static int addEvent(int id, int type, void* key, EventBase* target);
    static int removeEvent(int id, int type, void* key, EventBase* target);
    static int receiverEvent(int id, int type, void* key, void* data);
    // Hands a view event, unchanged and synchronously, to the view side.
    static void notifyView(int id, int command, void* key, void* data);
};
