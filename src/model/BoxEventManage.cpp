/*
 * Keeps one listener box per event id in a function-local static map and forwards events to it.
 * Registering an id another box holds evicts that box first.
 */
#include "model/BoxEventManage.h"

#include "model/Utils.h"

namespace {
std::map<int, BoxEventManage::Entry>& table() {
    static std::map<int, BoxEventManage::Entry> listeners;
    return listeners;
}
} // namespace

int BoxEventManage::addEvent(int id, int type, void*, EventBase* target) {
    auto held = table().find(id);
    if (held != table().end() && held->second.target != target) {
        EventBase* replaced = held->second.target;
        // The entry is erased before the old box hears type 2, so a handler that calls removeEvent
        // finds nothing and the erased iterator is never used again.
        table().erase(held);
        replaced->onEventHandle(2, nullptr, nullptr);
    }
    if (table().try_emplace(id, Entry{type, target}).second) return 1;
    if (table().at(id).target != target) // the closed box opened its dialog again
        MODEL_REPORT("box event %d is held by another box", id);
    return 0;
}

int BoxEventManage::removeEvent(int id, int, void*, EventBase*) { return table().erase(id) ? 1 : 0; }

int BoxEventManage::receiverEvent(int id, int type, void* key, void* data) {
    auto it = table().find(id);
    if (it == table().end()) return 0;
    EventBase* target = it->second.target;
    target->onEventHandle(type, key, data);
    return 1;
}

const std::map<int, BoxEventManage::Entry>& BoxEventManage::entries() { return table(); }

void BoxEventManage::clearForTests() { table().clear(); }
