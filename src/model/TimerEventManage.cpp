#include "model/TimerEventManage.h"

#include "model/EventManage.h"
#include "model/Utils.h"

#include <cstdint>

namespace {
std::vector<TimerEventManage::TimerEntry>& list() {
    static std::vector<TimerEventManage::TimerEntry> listeners;
    return listeners;
}
int counter = 0;
} // namespace

int TimerEventManage::addEvent(int, int type, void* key, EventBase* target) {
    int interval = key ? *static_cast<int*>(key) : 0;
    if (interval < 1) {
        MODEL_REPORT("ERROR  [ timeIterval <= 0]   timeIterval: %d", interval);
        return 0;
    }
    for (const TimerEntry& entry : list())
        if (entry.target == target) return 0;
    list().push_back(TimerEntry{type, interval, target});
    return 1;
}

int TimerEventManage::removeEvent(int, int type, void*, EventBase* target) {
    for (auto it = list().begin(); it != list().end(); ++it) {
        if (it->target == target) {
            list().erase(it);
            return 1;
        }
    }
    MODEL_REPORT("ERROR  [Timer Not Found ]   EventType: %d", type);
    return 0;
}

int TimerEventManage::receiverEvent(int, int, void*, void*) {
    // Handlers may add and remove entries: the walk goes on at the next
    // index of the list as it now stands, and an entry's type is noted
    // before its handler runs because the handler may delete it.
    for (size_t i = 0; i < list().size(); ++i) {
        TimerEntry entry = list()[i];
        if (counter % entry.interval == 0) {
            entry.target->onTimerHandle();
            if (entry.type == TIMER_ONCE) removeEvent(EVENT_TIMER, entry.type, nullptr, entry.target);
        }
    }
    counter = static_cast<int>(static_cast<uint32_t>(counter) + 1u);
    return 1;
}

int TimerEventManage::tickCounter() { return counter; }

const std::vector<TimerEventManage::TimerEntry>& TimerEventManage::entries() { return list(); }

void TimerEventManage::clearForTests() {
    list().clear();
    counter = 0;
}
