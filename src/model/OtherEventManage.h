#pragma once

#include "model/EventBase.h"

#include <map>
#include <string>

// Named listeners (ids 3000-4999), keyed only by a name such as "Menu",
// "Roof" or "GameGuide": every id of the range posted with a registered
// name reaches that listener.
class OtherEventManage {
public:
    struct Entry {
        int type;
        EventBase* target;
    };

    // key points to a zero-terminated name.
    static int addEvent(int id, int type, void* key, EventBase* target);
    static int removeEvent(int id, int type, void* key, EventBase* target);
    static int receiverEvent(int id, int type, void* key, void* data);

    static const std::map<std::string, Entry>& entries();
    static void clearForTests();
};
