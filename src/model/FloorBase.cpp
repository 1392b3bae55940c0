/*
 * Holds the behaviour that every floor object shares. The constructor announces the floor to the
 * view and, for the player's own tower, registers for taps keyed by floor number. registerTimer
 * adds a one-second tick. The destructor removes only the registrations that succeeded and then
 * removes the floor from the view. The post helpers send floor events keyed by the stored floor
 * number.
 */
#include "model/FloorBase.h"

#include "model/EventIds.h"
#include "model/FloorInfo.h"
#include "model/LetterSendTask.h"
#include "model/ModelPort.h"

FloorBase::FloorBase(FloorInfo* info)
    : floorInfo(info), floorNum(info->floorNum), own(!ModelPort::get().isOtherScenseCreating()) {
    EventManage::notifyView(EVENT_FLOOR, FLOOR_ADDED, nullptr, floorInfo);
    // The flag is set only when addEvent answers 1, so the destructor removes only an entry this
    // object added.
    if (own) tapRegistered = EventManage::addEvent(EVENT_FLOOR, 1, &floorNum, this) == 1;
}

FloorBase::~FloorBase() {
    if (timerRegistered) EventManage::removeEvent(EVENT_TIMER, TIMER_TYPE, nullptr, this);
    if (tapRegistered) EventManage::removeEvent(EVENT_FLOOR, 1, &floorNum, this);
    EventManage::notifyView(EVENT_FLOOR, FLOOR_REMOVED, nullptr, &floorNum);
}

void FloorBase::registerTimer() {
    if (!own) return;
    int interval = 1;
    timerRegistered = EventManage::addEvent(EVENT_TIMER, TIMER_TYPE, &interval, this) == 1;
}

bool FloorBase::handTapToVisitor() {
    LetterSendTask* task = LetterSendTask::getInstance();
    if (!task->isPending()) return false;
    task->sendToFloor(floorInfo->floorId);
    return true;
}

void FloorBase::post(int command, void* data) {
    EventManage::notifyView(EVENT_FLOOR, command, &floorNum, data);
}

void FloorBase::postInt(int command, int value) {
    post(command, &value);
}

void FloorBase::postPair(int command, int first, int second) {
    // notifyView hands the pointer over synchronously, so the stack array stays alive for the
    // whole delivery.
    int pair[2] = {first, second};
    post(command, pair);
}
