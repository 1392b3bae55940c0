/*
 * Stores the two callbacks, the validity check and the gem cost, subscribes the box to the
 * dialog's event, then notifies the view with the cost as key and the text as data. onEventHandle
 * unsubscribes first. On OK it checks validity and the user's gems, deducts the cost through
 * MenuManage and calls the paid callback. On any other answer it calls the cancel callback.
 */
#include "model/AKeycompleteBox.h"

#include "model/EventIds.h"
#include "model/General.h"
#include "model/MenuManage.h"
#include "model/SysConfirmBox.h"
#include "model/Utils.h"

void AKeycompleteBox::showBox(const std::string& text, std::function<void(int)> paid,
                              std::function<void()> cancel, int gems, std::function<bool()> valid) {
    onPaid = std::move(paid);
    onCancel = std::move(cancel);
    stillValid = std::move(valid);
    needGems = gems;
    EventManage::addEvent(EVENT_AKEY_COMPLETE_BOX, 1, nullptr, this);
    // A local copy gives the view a mutable char buffer that lives for the duration of the notify
    // call.
    std::string shown = text;
    EventManage::notifyView(EVENT_AKEY_COMPLETE_BOX, VIEW_SHOW, &needGems, shown.data());
    if (needGems < 1) MODEL_REPORT("need gems < 0 needGems:%d", needGems);
}

void AKeycompleteBox::onEventHandle(int, void* key, void*) {
    EventManage::removeEvent(EVENT_AKEY_COMPLETE_BOX, 1, nullptr, this);
    // The callbacks may start another payment: run copies.
    auto paid = onPaid;
    auto cancel = onCancel;
    auto valid = stillValid;
    int gems = needGems;
    // With neither callback set, the answer is dropped after unsubscribing.
    if (!paid && !cancel) return;
    if (key && *static_cast<int*>(key) == 1) {
        if (valid && !valid()) return;
        UserInfo& user = General::userInfo[0];
        // With too few gems only the recharge offer is shown: no gems are taken and neither
        // callback runs.
        if (user.gems < gems) {
            SysConfirmBox::showRechargeOffer();
            return;
        }
        MenuManage::getInstance()->setUserGems(user.gems - gems);
        if (paid) paid(gems);
    } else if (cancel) {
        cancel();
    }
}

void AKeycompleteBox::resetForTests() {
    onPaid = nullptr;
    onCancel = nullptr;
    stillValid = nullptr;
    needGems = 0;
}
