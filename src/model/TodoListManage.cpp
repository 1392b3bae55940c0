#include "model/TodoListManage.h"

#include "model/EventIds.h"

#include <algorithm>

namespace {
std::vector<int>& list() {
    static std::vector<int> waiting;
    return waiting;
}
} // namespace

int TodoListManage::add(int floorNum) {
    bool present = std::find(list().begin(), list().end(), floorNum) != list().end();
    if (!present) list().push_back(floorNum);
    sendCount();
    return present ? 0 : 1;
}

int TodoListManage::remove(int floorNum) {
    auto it = std::find(list().begin(), list().end(), floorNum);
    bool present = it != list().end();
    if (present) list().erase(it);
    sendCount();
    return present ? 1 : 0;
}

void TodoListManage::sendCount() {
    int count = static_cast<int>(list().size());
    EventManage::notifyView(EVENT_TODO_COUNT, VIEW_SHOW, nullptr, &count);
}

void TodoListManage::showFirst() {
    if (list().empty()) return;
    int first = list().front();
    EventManage::notifyView(EVENT_SCROLL_TO_FLOOR, VIEW_SHOW, nullptr, &first);
}

const std::vector<int>& TodoListManage::floors() {
    return list();
}

void TodoListManage::clearForTests() {
    list().clear();
}
