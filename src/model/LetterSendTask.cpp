#include "model/LetterSendTask.h"

#include "model/EventManage.h"

LetterSendTask* LetterSendTask::getInstance() {
    static LetterSendTask* task = new LetterSendTask();
    return task;
}

void LetterSendTask::registerTimer() {
    int interval = 1;
    EventManage::addEvent(EVENT_TIMER, TIMER_TYPE, &interval, this);
}

// Waiting for the visitor rules: no visitor comes yet.
void LetterSendTask::onTimerHandle() {}

// Waiting for the visitor rules: the tap is taken and nothing happens yet.
void LetterSendTask::sendToFloor(int) {}

// Waiting for the elevator rules: there is no task to drop yet.
void LetterSendTask::validateTask(int) {}
