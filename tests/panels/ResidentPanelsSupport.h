#pragma once

#include "GameBridge.h"
#include "PanelTestSupport.h"

#include "controller/AttributedText.h"
#include "controller/GameConvert.h"

#include "model/CitizenInfo.h"
#include "model/EventIds.h"
#include "model/General.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace paneltest {

// The game bridge with the controller's own button switch for the resident
// panels: the menu (1), a resident of the list (9), a shop of the staff
// choice (16), the card's buttons (52), the resident shop (65 to 67) and a
// house (71). Confirmations and tips are recorded with their text, and
// `ok()` answers the open confirmation.
class ResidentBridge : public GameBridge {
  public:
    using GameBridge::GameBridge;

    void buttonEventDelegate(const ButtonInfoPtr& info) override {
        GameBridge::buttonEventDelegate(info);
        static const std::set<int> kCodes = {1, 9, 16, 52, 65, 66, 67, 71};
        if (kCodes.count(info->buttonIndex()) != 0) GameConvert::getInstance().buttonEvent2(info);
    }
    bool hasViewWithTag(int tag) override {
        return static_cast<bool>(MainView::getInstance()->getViewWithTag(tag));
    }
    using GameBridge::showMessageWithCancel;
    using GameBridge::showNotification;
    void showMessageWithCancel(const AttributedText& text, MessageAnswer) override {
        confirms.push_back(text.text);
    }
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
