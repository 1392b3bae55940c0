#include "model/BedInfo.h"

#include "model/CitizenInfo.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

BedInfo::BedInfo(int sys, int floor) : floorId(floor), sysId(sys) {
    const SysFloorRow* row = XMLInfo::getFloor(sysId);
    int beds = row && row->citizen > 0 ? row->citizen : 0;
    citizenIds.assign(beds, 0);
    bedStates.assign(beds, BED_EMPTY);
}

// Applicants of an advertisement still running when the floor goes are let go with it.
BedInfo::~BedInfo() = default;

int BedInfo::check() {
    auto it = General::floorInfoMap.find(floorId);
    if (it == General::floorInfoMap.end()) {
        MODEL_REPORT("not found bedInfo->floorId:%d", floorId);
        return 1;
    }
    if (it->second->sysId != sysId) {
        MODEL_REPORT("not found General::getFloorInfoMapValue(this->floorId)->getSysId():%d", sysId);
        return 1;
    }
    for (size_t i = 0; i < citizenIds.size(); ++i) {
        if (citizenIds[i] <= 0) continue;
        auto resident = General::CitizenInfoMap.find(citizenIds[i]);
        // A bed whose resident is gone or lives elsewhere is emptied.
        if (resident == General::CitizenInfoMap.end() || resident->second->homeId != floorId) {
            citizenIds[i] = 0;
            if (i < bedStates.size()) bedStates[i] = BED_EMPTY;
        }
    }
    return 0;
}

bool BedInfo::hasCitizen(int citizenId) const {
    if (citizenId < 10000) return false;
    for (int id : citizenIds)
        if (id == citizenId) return true;
    return false;
}

bool BedInfo::isHireFinished() const { return hireEndTime > 0 && hireEndTime - Utils::now() < 1; }

int BedInfo::countOccupiedBeds() const {
    int n = 0;
    for (int id : citizenIds)
        if (id > 10000) ++n;
    return n;
}
