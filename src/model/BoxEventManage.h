#pragma once

#include "model/EventBase.h"

#include <map>

// Listeners of box events (2000-2999), keyed by the id itself. Refusals
// here are silent: a button of a panel whose box is not open is dropped.
class BoxEventManage {
public:
    struct Entry {
        int type;
        EventBase* target;
    };

    static int addEvent(int id, int type, void* key, EventBase* target);
    static int removeEvent(int id, int type, void* key, EventBase* target);
    static int receiverEvent(int id, int type, void* key, void* data);

    static const std::map<int, Entry>& entries();
    static void clearForTests();
};
