/*
 * Keeps one process-wide map from listener name to its type and target. addEvent refuses a name
 * already present, removeEvent erases by name only, and receiverEvent forwards to the named
 * target's onEventHandle. The id argument is never used in any lookup.
 */
#include "model/OtherEventManage.h"

#include "model/Utils.h"

namespace {
std::map<std::string, OtherEventManage::Entry>& table() {
    // A function-local static, so the map exists from its first use.
    static std::map<std::string, OtherEventManage::Entry> listeners;
    return listeners;
}
// A null key becomes an empty name, so no std::string is built from a null pointer.
const char* nameOf(void* key) { return key ? static_cast<const char*>(key) : ""; }
} // namespace

int OtherEventManage::addEvent(int, int type, void* key, EventBase* target) {
    const char* name = nameOf(key);
    // try_emplace keeps the first listener; a second add under the same name is reported and
    // returns 0.
    if (!table().try_emplace(name, Entry{type, target}).second) {
        MODEL_REPORT("ERROR  [Other -> Repeat Add Event]   ClassName: %s", name);
        return 0;
    }
    return 1;
}

int OtherEventManage::removeEvent(int, int, void* key, EventBase*) {
    const char* name = nameOf(key);
    if (table().erase(name) == 0) {
        MODEL_REPORT("ERROR  [Other -> Not Found]   ClassName: %s", name);
        return 0;
    }
    return 1;
}

int OtherEventManage::receiverEvent(int, int type, void* key, void* data) {
    const char* name = nameOf(key);
    auto it = table().find(name);
    if (it == table().end()) {
        MODEL_REPORT("ERROR  [Other -> Not Found]   ClassName: %s", name);
        return 0;
    }
    EventBase* target = it->second.target;
    // The caller's type is passed on; the type stored at registration is not used here.
    target->onEventHandle(type, key, data);
    return 1;
}

const std::map<std::string, OtherEventManage::Entry>& OtherEventManage::entries() { return table(); }

void OtherEventManage::clearForTests() { table().clear(); }
