#pragma once

#include <memory>
#include <vector>

class CitizenInfo;

// Bed states.
enum BedState : int {
    BED_OCCUPIED = 1,
    BED_EMPTY = 2,
    BED_ADVERTISED = 3,
    BED_APPLICANTS_READY = 4,
};

// The beds of one house floor and its running advertisement.
class BedInfo {
public:
    BedInfo(int sysId, int floorId);
    ~BedInfo();
    BedInfo(const BedInfo&) = delete;
    BedInfo& operator=(const BedInfo&) = delete;

    // 1 (with an error line) when the bed record does not match its floor;
    // beds whose resident lives elsewhere are emptied silently.
    int check();
    // Whether a bed holds this resident (ids below 10000 never do).
    bool hasCitizen(int citizenId) const;
    // Beds whose id is above 10000.
    int countOccupiedBeds() const;
    // The running advertisement's time is over (its applicants wait).
    bool isHireFinished() const;

    std::vector<int> citizenIds;
    std::vector<int> bedStates;
    std::vector<std::unique_ptr<CitizenInfo>> candidates;
    int hireEndTime = 0;
    int floorId = 0;
    int sysId = 0;
    int employType = 0;
};
