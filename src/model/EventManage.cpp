/*
 * Routes numbered model events by the thousand of the id to one of four listener managers, through
 * a fixed table of fifteen function pointers. Each public call fixes a direction (0 add, 1 remove,
 * 2 receive), and route turns that direction and the id into a table index. View events bypass the
 * table and go straight to ModelPort.
 */
#include "model/EventManage.h"

#include "model/BoxEventManage.h"
#include "model/FloorEventManage.h"
#include "model/ModelPort.h"
#include "model/OtherEventManage.h"
#include "model/TimerEventManage.h"

#include <cstdint>

namespace {
using Operation = int (*)(int, int, void*, void*);

// The fifteen routes: add by thousand, then remove by thousand, then receive by thousand.
template <typename Manager> int addVia(int id, int type, void* key, void* target) {
    // The target travels as void* through the shared Operation signature and is cast back here;
    // add and remove only reach these entries with the EventBase pointer given to addEvent or
    // removeEvent.
    return Manager::addEvent(id, type, key, static_cast<EventBase*>(target));
}
template <typename Manager> int removeVia(int id, int type, void* key, void* target) {
    return Manager::removeEvent(id, type, key, static_cast<EventBase*>(target));
}
template <typename Manager> int receiveVia(int id, int type, void* key, void* data) {
    return Manager::receiverEvent(id, type, key, data);
}

constexpr Operation routes[15] = {
    addVia<FloorEventManage>,       addVia<BoxEventManage>,       addVia<OtherEventManage>,
    addVia<OtherEventManage>,       addVia<TimerEventManage>,     removeVia<FloorEventManage>,
    removeVia<BoxEventManage>,      removeVia<OtherEventManage>,  removeVia<OtherEventManage>,
    removeVia<TimerEventManage>,    receiveVia<FloorEventManage>, receiveVia<BoxEventManage>,
    receiveVia<OtherEventManage>,   receiveVia<OtherEventManage>, receiveVia<TimerEventManage>,
};

int route(int direction, int id, int type, void* key, void* arg) {
    // The unsigned subtraction checks both bounds at once: 999 wraps to a huge value and 6000
    // gives 5000, both above 4999, so only 1000 to 5999 pass.
    if (static_cast<uint32_t>(id) - 1000u > 4999u) return 0;
    // Example: removing id 2010 uses index 1*5 + 2 - 1 = 6, which is removeVia<BoxEventManage>;
    // ids in the 3000s and 4000s both reach OtherEventManage.
    return routes[direction * 5 + id / 1000 - 1](id, type, key, arg);
}
} // namespace

int EventManage::addEvent(int id, int type, void* key, EventBase* target) { return route(0, id, type, key, target); }

int EventManage::removeEvent(int id, int type, void* key, EventBase* target) {
    return route(1, id, type, key, target);
}

int EventManage::receiverEvent(int id, int type, void* key, void* data) { return route(2, id, type, key, data); }

void EventManage::notifyView(int id, int command, void* key, void* data) {
    ModelPort::get().dispatchViewEvent(id, command, key, data);
}
