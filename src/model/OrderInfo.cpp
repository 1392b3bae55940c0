/*
 * Holds one shop floor's staff and sale. The three position ids feed getStaffValue, and those
 * values become the manager, buyer and seller bonuses. Together with the floor template row, the
 * bonuses give the sale length, the goods needed and the income. beginSell fixes the income and
 * end time, and updateSell must be called to notice the end has passed before collect pays out.
 */
#include "model/OrderInfo.h"

#include "model/CitizenInfo.h"
#include "model/General.h"
#include "model/IntCast.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <algorithm>
#include <cmath>

namespace {
// A staff bonus: base / 10000 * value, the base read from the settings at every call.
double staffBonus(const char* baseKey, int value) {
    double base = XMLInfo::getConfig(baseKey);
    // Example: base 50 and value 20 give 50/10000*20 = 0.1.
    return base / 10000 * value;
}
} // namespace

OrderInfo::OrderInfo(int id) : sysId(id) {}

void OrderInfo::setStaff(int managerId, int buyerId, int sellerId) {
    positionCitizen = {managerId, buyerId, sellerId};
}

int OrderInfo::getStaffId(int position) const {
    // A position out of range gives 0, the same as an empty slot.
    return position >= 0 && position < 3 ? positionCitizen[position] : 0;
}

int OrderInfo::getPosition(int citizenId) const {
    for (int i = 0; i < 3; ++i)
        if (positionCitizen[i] == citizenId) return i;
    // 3 when the id is in no slot; an id of 0 matches the first empty slot.
    return 3;
}

int OrderInfo::getStaffCount() const {
    int n = 0;
    for (int id : positionCitizen)
        if (id > 0) ++n;
    return n;
}

void OrderInfo::updateStatus() {
    // Only statuses 0 and 1 are recomputed; a running or sold-out sale keeps its status.
    if (status < 2) status = getStaffCount() > 0 ? 1 : 0;
}

bool OrderInfo::canBeginSell() const {
    return getStaffCount() >= 1 && status < 2;
}

void OrderInfo::beginSell() {
    if (!canBeginSell()) return;
    status = 2;
    // Income and length are fixed here, so later staff changes leave the running sale alone.
    totalEarn = getIncome();
    sellOutTotalTime = getSellTime();
    sellOutTime = IntCast::clampToInt(Utils::now() + sellOutTotalTime); // a long sale never ends in the past
}

void OrderInfo::updateSell() {
    // The status changes only when this is called; callers run it before reading the status.
    if (status == 2 && Utils::now() >= sellOutTime) status = 3;
}

void OrderInfo::finishNow() {
    // The status is not changed here; updateSell does that.
    sellOutTime = static_cast<int>(Utils::now());
}

double OrderInfo::collect() {
    // Income is paid once: the status returns to 1, so a second call returns 0.
    if (status != 3) return 0;
    status = 1;
    return totalEarn;
}

int OrderInfo::getLeftHours() const {
    int64_t left = sellOutTime - Utils::now();
    // Rounds up to started hours: 1 s left gives 1, 3600 s gives 1 and 3601 s gives 2.
    return left >= 1 ? static_cast<int>((left + 3599) / 3600) : 0;
}

int OrderInfo::getStaffValue(int citizenId, int index) const {
    if (citizenId < 1) return 0;
    const CitizenInfo* citizen = General::getCitizenInfoMapValue(citizenId);
    if (!citizen || index < 0 || index >= static_cast<int>(citizen->value.size())) return 0;
    int v = citizen->value[index];
    // The doubled value is computed in 64 bits and clamped, so a large value cannot overflow.
    return citizen->isDreamJob() ? IntCast::clampToInt(int64_t{v} * 2) : v;
}

double OrderInfo::getManageAddition() const {
    const SysFloorRow* row = XMLInfo::getFloor(sysId);
    if (!row || row->time <= 0) return 0; // a shop without a sale time gains nothing
    // Example: base 100, value 30 and time 3600 give 0.01*30*100*60/3600 = 0.5, a sale 1.5 times
    // as long.
    double base = XMLInfo::getConfig("manageAdditionBase");
    // Left to right, as the game always computed it: the last step divides by the time.
    return base / 10000 * getStaffValue(getStaffId(0), 0) * 100 * 60 / row->time;
}

double OrderInfo::getPurchaseAddition() const {
    return staffBonus("purchaseAdditionBase", getStaffValue(getStaffId(1), 1));
}

double OrderInfo::getSellAddition() const {
    return staffBonus("sellAdditionBase", getStaffValue(getStaffId(2), 2));
}

int OrderInfo::getSellTime() const {
    const SysFloorRow* row = XMLInfo::getFloor(sysId);
    if (!row) return 0;
    // Example: time 3600 and m 0.5 give ceil(5400) = 5400 s.
    return IntCast::ceilToInt(row->time * (1 + getManageAddition()));
}

int OrderInfo::getNeedGoods() const {
    // Example: goods 100, m 0.5 and p 0.2 give ceil(100*1.5*0.8) = 120.
    const SysFloorRow* row = XMLInfo::getFloor(sysId);
    if (!row) return 0;
    // The goods a restock takes: never goods given.
    return std::max(0,
                    IntCast::ceilToInt(row->goods * (1 + getManageAddition()) * (1 - getPurchaseAddition())));
}

int OrderInfo::getIncome() const {
    // Example: income 1000, m 0.5 and s 0.1 give ceil(1000*1.5*1.1) = 1650.
    const SysFloorRow* row = XMLInfo::getFloor(sysId);
    if (!row) return 0;
    // The coins a sale brings: never coins taken.
    return std::max(0, IntCast::ceilToInt(row->income * (1 + getManageAddition()) * (1 + getSellAddition())));
}
