/*
 * Stores the OK and cancel callbacks and a value, registers for the answer, and shows plain or
 * rich text. The answer unregisters the box and runs one callback with the stored value.
 */
#include "model/SysConfirmBox.h"

#include "model/EventIds.h"
#include "model/RichText.h"
#include "model/Utils.h"

void SysConfirmBox::store(Callback onOk, Callback onCancel, int v) {
    okCallback = std::move(onOk);
    cancelCallback = std::move(onCancel);
    value = v;
    EventManage::addEvent(EVENT_SYS_CONFIRM_BOX, 1, nullptr, this);
}

void SysConfirmBox::showBox(Callback onOk, Callback onCancel, const std::string& text, int v) {
    store(std::move(onOk), std::move(onCancel), v);
    // Copied so that the view gets a writable pointer to the text.
    std::string shown = text;
    EventManage::notifyView(EVENT_SYS_CONFIRM_BOX, VIEW_SHOW, nullptr, shown.data());
}

void SysConfirmBox::showBox(Callback onOk, Callback onCancel, RichText* text, int v) {
    store(std::move(onOk), std::move(onCancel), v);
    // showBox does not take ownership of the RichText; only its pointer reaches the view.
    EventManage::notifyView(EVENT_SYS_CONFIRM_BOX, VIEW_RICH, nullptr, text);
}

void SysConfirmBox::onEventHandle(int, void* key, void*) {
    EventManage::removeEvent(EVENT_SYS_CONFIRM_BOX, 1, nullptr, this);
    // The callback may open the box again: run copies.
    Callback ok = okCallback, cancel = cancelCallback;
    // A missing key reads as 0, so it takes the cancel path.
    int answer = key ? *static_cast<int*>(key) : 0;
    if (answer == 1 && ok)
        ok(value);
    else if (cancel)
        cancel(value);
}

void SysConfirmBox::showRechargeOffer() {
    getInstance()->showBox(
        [](int) {
            int tab = 1;
            // The recharge panel's tab 1 is passed through the key.
            EventManage::notifyView(EVENT_MENU_RECHARGE, VIEW_SHOW, &tab, nullptr);
        },
        nullptr, Utils::getInfoText(2004));
}

void SysConfirmBox::resetForTests() {
    okCallback = nullptr;
    cancelCallback = nullptr;
    value = 0;
}
