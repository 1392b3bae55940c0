#include "model/OrderInfo.h"

OrderInfo::OrderInfo(int id) : sysId(id) {}

void OrderInfo::setStaff(int managerId, int buyerId, int sellerId) {
    positionCitizen = {managerId, buyerId, sellerId};
}

int OrderInfo::getStaffId(int position) const {
    return position >= 0 && position < 3 ? positionCitizen[position] : 0;
}

int OrderInfo::getPosition(int citizenId) const {
    for (int i = 0; i < 3; ++i)
        if (positionCitizen[i] == citizenId) return i;
    return 3;
}

int OrderInfo::getStaffCount() const {
    int n = 0;
    for (int id : positionCitizen)
        if (id > 0) ++n;
    return n;
}

void OrderInfo::updateStatus() {
    if (status < 2) status = getStaffCount() > 0 ? 1 : 0;
}
