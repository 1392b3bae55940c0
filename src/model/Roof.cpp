/*
 * Registers the roof for taps and sends the price of the next floor to the view. The price comes
 * from the new-floor table row for the current floor count plus one, or else from the NEW_FLOOR_A
 * and NEW_FLOOR_B formula. It is then clamped and passed through Utils::roundLargeNumber. A tap
 * checks MAX_FLOOR_NUM and opens either the limit alert or the new-floor box.
 */
#include "model/Roof.h"

#include "model/EventIds.h"
#include "model/General.h"
#include "model/NewFloorBox.h"
#include "model/SysAlertBox.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <algorithm>
#include <cmath>

namespace {
char roofName[] = "Roof";
} // namespace

void Roof::init() {
    EventManage::addEvent(EVENT_ROOF, 1, roofName, this);
    sendPrice();
}

void Roof::sendPrice() {
    int price = getNewFloorPrice();
    EventManage::notifyView(EVENT_ROOF, 7, nullptr, &price);
}

int Roof::getNewFloorPrice() {
    int n = static_cast<int>(General::floorInfoMap.size());
    double price = 0;
    auto row = XMLInfo::newFloors().find(n + 1);
    if (row != XMLInfo::newFloors().end()) {
        price = row->second.coins;
    } else {
        // Missing settings count as 0, without an error line.
        auto setting = [](const char* key) {
            auto it = XMLInfo::configs().find(key);
            return static_cast<float>(it == XMLInfo::configs().end() ? 0 : it->second);
        };
        double a = setting("NEW_FLOOR_A"), b = setting("NEW_FLOOR_B");
        // Example: 10 floors, A 2 and B 500 give 500 × 10² / 10000 = 5, which rounds up to 5 and
        // times 10000 gives 50000.
        price = std::ceil(b * std::pow(static_cast<double>(n), a) / 10000) * 10000;
    }
    // Bad table values must not overflow the price (0 times an endless power is no number).
    if (std::isnan(price)) price = 0;
    // The upper bound keeps the later cast to int below the int maximum, and the lower bound keeps
    // negative table values out.
    price = std::clamp(price, 0.0, 2.1e9);
    return static_cast<int>(Utils::roundLargeNumber(static_cast<int64_t>(price)));
}

bool Roof::isFloorLimitReached() {
    return static_cast<int>(General::floorInfoMap.size()) >= XMLInfo::getConfig("MAX_FLOOR_NUM");
}

void Roof::onEventHandle(int type, void*, void*) {
    if (type != 1) return;
    if (isFloorLimitReached())
        SysAlertBox::getInstance()->showBox(nullptr, Utils::getInfoText(2003));
    else
        NewFloorBox::getInstance()->showBox();
}
