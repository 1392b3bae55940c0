/*
 * Keeps at most one listener per floor number in a static map and delivers floor events to it.
 * Adding, removing and delivering all key on the int that key points to, and a null key means
 * floor 0. The id is never used, and removal also ignores the type and the target.
 */
#include "model/FloorEventManage.h"

#include "model/Utils.h"

namespace {
std::map<uint32_t, FloorEventManage::Entry>& table() {
    // The function-local static is created on first use, so the map exists whenever any of these
    // functions first runs.
    static std::map<uint32_t, FloorEventManage::Entry> listeners;
    return listeners;
}
int floorNumberOf(void* key) { return key ? *static_cast<int*>(key) : 0; }
} // namespace

int FloorEventManage::addEvent(int, int type, void* key, EventBase* target) {
    int floorNum = floorNumberOf(key);
    // A second registration keeps the first listener.
    table().try_emplace(static_cast<uint32_t>(floorNum), Entry{floorNum, type, target});
    return 1;
}

int FloorEventManage::removeEvent(int, int, void* key, EventBase*) {
    int floorNum = floorNumberOf(key);
    // Removal goes by floor number alone, so it drops whichever listener holds that floor, even
    // one other than the given target.
    if (table().erase(static_cast<uint32_t>(floorNum)) == 0) {
        MODEL_REPORT("ERROR  [not found]   foorNum: %d", floorNum);
        return 0;
    }
    return 1;
}

int FloorEventManage::receiverEvent(int, int type, void* key, void* data) {
    int floorNum = floorNumberOf(key);
    auto it = table().find(static_cast<uint32_t>(floorNum));
    if (it == table().end()) {
        MODEL_REPORT("ERROR  [not found]   foorNum: %d", floorNum);
        return 0;
    }
    EventBase* target = it->second.target;
    // Nothing after this call uses the iterator or the entry, which a listener that removes itself
    // during the call would invalidate.
    target->onEventHandle(type, key, data);
    return 1;
}

const std::map<uint32_t, FloorEventManage::Entry>& FloorEventManage::entries() { return table(); }

void FloorEventManage::clearForTests() { table().clear(); }
