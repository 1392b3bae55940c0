#pragma once

#include "model/EventBase.h"

#include <cstdint>
#include <map>

// Listeners of floor events (1000-1999), keyed by floor number.
class FloorEventManage {
public:
    struct Entry {
        int floorNum;
        int type;
        EventBase* target;
    };

    // key points to the int floor number.
    static int addEvent(int id, int type, void* key, EventBase* target);
    static int removeEvent(int id, int type, void* key, EventBase* target);
    static int receiverEvent(int id, int type, void* key, void* data);

    static const std::map<uint32_t, Entry>& entries();
    static void clearForTests();
};
