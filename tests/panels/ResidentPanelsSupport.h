#pragma once

#include "GameBridge.h"
#include "PanelTestSupport.h"

#include "controller/AttributedText.h"

#include "model/CitizenInfo.h"
#include "model/EventIds.h"
#include "model/General.h"

#include <memory>
#include <string>
#include <vector>

namespace paneltest {

// The game bridge with the controller's switch for the resident panels: 9
// (a resident of the list), 16 (a shop of the staff choice), 52 (the card's
// buttons) and 71 (a house) reach their boxes; confirmations and tips are
// recorded with their text, and `ok()` answers the open confirmation.
class ResidentBridge : public GameBridge {
  public:
    using GameBridge::GameBridge;

    void buttonEventDelegate(const ButtonInfoPtr& info) override {
        GameBridge::buttonEventDelegate(info);
        int value = info->value();
        int type = info->type();
        switch (info->buttonIndex()) {
        case 9:
            EventManage::receiverEvent(EVENT_CITIZEN_LIST_BOX, 1, &value, nullptr);
            break;
        case 16:
            EventManage::receiverEvent(EVENT_SHOP_LIST_BOX, 1, &type, &value);
            break;
        case 52:
            EventManage::receiverEvent(EVENT_CITIZEN_INFO_BOX, 1, &value, nullptr);
            break;
        case 71:
            EventManage::receiverEvent(EVENT_HOUSE_LIST_BOX, 1, nullptr, &value);
            break;
        default:
            break;
        }
    }
    using GameBridge::showMessageWithCancel;
    using GameBridge::showNotification;
    void showMessageWithCancel(const AttributedText& text, MessageAnswer) override { confirms.push_back(text.text); }
    void showNotification(const AttributedText& text) override { tips.push_back(text.text); }

    // The apply button of the confirmation shown last.
    void ok() {
        int apply = 1;
        EventManage::receiverEvent(EVENT_SYS_CONFIRM_BOX, 1, &apply, nullptr);
    }

    // A resident of the model; `home` and the job are floor ids (0 none).
    CitizenInfo* addResident(int id, const std::string& name, int home = 0) {
        auto* resident = new CitizenInfo(id);
        resident->name = name;
        resident->homeId = home;
        General::CitizenInfoMap[id].reset(resident);
        return resident;
    }

    std::vector<std::string> confirms;
    std::vector<std::string> tips;
};

} // namespace paneltest
