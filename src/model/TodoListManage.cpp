/*
 * Keeps the waiting floors in one function-local vector, so every caller shares the same list from
 * its first use. add and remove keep each floor at most once, and both post the current count to
 * the view after every call, whether or not anything changed. showFirst asks the view to scroll to
 * the oldest entry.
 */
#include "model/TodoListManage.h"

#include "model/EventIds.h"

#include <algorithm>

namespace {
std::vector<int>& todoFloors() {
    static std::vector<int> waiting;
    return waiting;
}
} // namespace

int TodoListManage::add(int floorNum) {
    bool present = std::find(todoFloors().begin(), todoFloors().end(), floorNum) != todoFloors().end();
    if (!present) todoFloors().push_back(floorNum);
    sendCount();
    return present ? 0 : 1;
}

int TodoListManage::remove(int floorNum) {
    auto it = std::find(todoFloors().begin(), todoFloors().end(), floorNum);
    bool present = it != todoFloors().end();
    if (present) todoFloors().erase(it);
    sendCount();
    return present ? 1 : 0;
}

void TodoListManage::sendCount() {
    int count = static_cast<int>(todoFloors().size());
    EventManage::notifyView(EVENT_TODO_COUNT, VIEW_SHOW, nullptr, &count);
}

void TodoListManage::showFirst() {
    if (todoFloors().empty()) return;
    // front() is the earliest added floor that still waits.
    int first = todoFloors().front();
    EventManage::notifyView(EVENT_SCROLL_TO_FLOOR, VIEW_SHOW, nullptr, &first);
}

const std::vector<int>& TodoListManage::floors() {
    return todoFloors();
}

void TodoListManage::clearForTests() {
    todoFloors().clear();
}
