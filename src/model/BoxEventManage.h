#pragma once

#include "model/EventBase.h"

#include <map>

// Listeners of box events (2000-2999), keyed by the id itself. Refusals
// here are silent: a button of a panel whose box is not open is dropped.
//
// One box holds an id at a time, as the view shows one dialog per id: a
// second box registering a held id takes it over, and the box whose dialog
// the view replaced first hears that it closed (type 2). The same box
// registering again keeps its registration (result 0).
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
