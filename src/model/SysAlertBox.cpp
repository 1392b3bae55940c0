/*
 * Holds one callback for the alert and shows the text. On any answer it unregisters before running
 * the callback.
 */
#include "model/SysAlertBox.h"

#include "model/EventIds.h"

void SysAlertBox::showBox(Callback onAnswer, const std::string& text) {
    callback = std::move(onAnswer);
    EventManage::addEvent(EVENT_SYS_ALERT_BOX, 1, nullptr, this);
    std::string shown = text;
    EventManage::notifyView(EVENT_SYS_ALERT_BOX, VIEW_SHOW, nullptr, shown.data());
}

void SysAlertBox::onEventHandle(int, void*, void* data) {
    EventManage::removeEvent(EVENT_SYS_ALERT_BOX, 1, nullptr, this);
    // A copy runs, so the callback may open the alert again and replace the stored callback.
    Callback run = callback;
    if (run) run(data ? *static_cast<int*>(data) : 0);
}
