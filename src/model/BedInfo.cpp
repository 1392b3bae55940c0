/*
 * Runs the beds of one house floor and the one advertisement that fills a bed. hire marks an empty
 * bed advertised and fills candidates with owned applicants: drawn residents, or for friend
 * buttons residents paired with friends taken from the unused lists. hireCandidate hands one
 * applicant to the floor's house. clearCandidates, which hireCandidate and cancelHire both call,
 * destroys the rest and puts their friends back in the unused lists. check compares the record
 * with General's floor and resident maps.
 */
#include "model/BedInfo.h"

#include "model/BehaviourLog.h"
#include "model/CitizenInfo.h"
#include "model/FloorFastBuildBox.h"
#include "model/FloorHouse.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/GameGuide.h"
#include "model/General.h"
#include "model/IntCast.h"
#include "model/ModelPort.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <algorithm>
#include <string>

namespace {
// Buttons that recruit friends: 2 Sina Weibo friends, 3 mutual Sina Weibo
// friends, 5 players sent by the game server, 7 Tencent Weibo friends, 8
// Renren friends. The others (1, 4, 6) draw ordinary new residents.
bool isFriendButton(int buttonId) {
    return buttonId == 2 || buttonId == 3 || buttonId == 5 || buttonId == 7 || buttonId == 8;
}
} // namespace

// The number of beds comes from the floor template's citizen column. A missing row or a count of
// zero or less gives no beds, and each bed starts empty with resident id 0.
BedInfo::BedInfo(int sys, int floor) : floorId(floor), sysId(sys) {
    const SysFloorRow* row = XMLInfo::getFloor(sysId);
    int beds = row && row->citizen > 0 ? row->citizen : 0;
    citizenIds.assign(beds, 0);
    bedStates.assign(beds, BED_EMPTY);
}

BedInfo::~BedInfo() = default;

int BedInfo::check() {
    auto it = General::floorInfoMap.find(floorId);
    if (it == General::floorInfoMap.end()) {
        MODEL_REPORT("not found bedInfo->floorId:%d", floorId);
        return 1;
    }
    // A matching floor number is not enough: the floor's template must be the one these beds were
    // sized from.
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

// True once an end time is set and less than one second of it remains, so an end time of 0 (no
// advertisement) never counts as finished.
bool BedInfo::isHireFinished() const { return hireEndTime > 0 && hireEndTime - Utils::now() < 1; }

bool BedInfo::isHiring() const {
    return hiringBed() >= 0;
}

int BedInfo::countOccupiedBeds() const {
    int n = 0;
    for (int id : citizenIds)
        if (id > 10000) ++n;
    return n;
}

int BedInfo::hiringBed() const {
    for (size_t i = 0; i < bedStates.size(); ++i)
        if (bedStates[i] == BED_ADVERTISED || bedStates[i] == BED_APPLICANTS_READY)
            return static_cast<int>(i);
    return -1;
}

bool BedInfo::hire(int buttonId, int bedIndex) {
    // The bed must be inside both vectors, marked empty and hold no resident id. The candidates
    // check keeps a new draw from replacing applicants that were never cleared.
    bool emptyBed = bedIndex >= 0 && bedIndex < static_cast<int>(bedStates.size()) &&
                    bedIndex < static_cast<int>(citizenIds.size()) && bedStates[bedIndex] == BED_EMPTY &&
                    citizenIds[bedIndex] == 0;
    if (!emptyBed || isHiring() || !candidates.empty()) {
        MODEL_REPORT("bed %d of floor %d cannot be advertised", bedIndex, floorId);
        return false;
    }
    employType = buttonId;
    const SysRecruitRow* row = XMLInfo::getRecruit(buttonId);
    // For example, a recruit row with time 3600 ends the advertisement one hour from now; with no
    // row it ends at once.
    hireEndTime = IntCast::clampToInt(Utils::now() + (row ? row->time : 0)); // never past the int range
    bedStates[bedIndex] = BED_ADVERTISED;

    // While the guide runs, the only applicant is the configured first resident, and no draw or
    // friend pairing happens.
    if (GameGuide::getInstance()->isGuideRunning()) {
        candidates.push_back(std::make_unique<CitizenInfo>(XMLInfo::getConfig("INIT_CITIZEN")));
        return true;
    }
    std::vector<std::unique_ptr<CitizenInfo>> drawn;
    CitizenInfo::recruitCitizens(drawn, buttonId);
    if (isFriendButton(buttonId))
        takeFriends(drawn);
    else
        candidates = std::move(drawn);
    if (!candidates.empty()) return true;
    // Nobody to draw: no friend left, or every resident template is taken.
    showNoFriendTip();
    // cancelHire empties the bed and clears the end time and the employ type, so a failed hire
    // leaves the bed as it was.
    cancelHire();
    return false;
}

void BedInfo::takeFriends(std::vector<std::unique_ptr<CitizenInfo>>& drawn) {
    FriendUnusedLists* unused = General::getFriendUnusedMapByAddType(employType);
    FriendInfoMaps* friends = General::getFriendInfoMapByAddType(employType);
    // The social mark depends on the button: 3 gives 1, 7 gives 2, 8 gives 3, and buttons 2 and 5
    // give 0.
    int mark = employType == 3 ? 1 : employType == 7 ? 2 : employType == 8 ? 3 : 0;
    for (auto& resident : drawn) {
        // Friend lists are indexed by the resident id's parity, the same parity the constructor
        // uses for gender, so a resident only takes a friend of its own gender.
        std::vector<std::string>* list = unused ? &(*unused)[resident->citizenId % 2] : nullptr;
        if (!list || list->empty()) {
            // Destroying the resident also frees its id in General::usedCitizenIds (see the
            // CitizenInfo destructor).
            resident.reset();
            continue;
        }
        auto picked = list->begin() + Utils::getRandom(static_cast<int>(list->size()));
        std::string friendId = *picked;
        resident->addType = employType;
        resident->setFriendId(friendId);
        resident->setSocialType(mark);
        if (friends) {
            auto& records = (*friends)[resident->citizenId % 2];
            auto record = records.find(friendId);
            // -1 marks the friend as taken; clearCandidates sets it back to 0 when the applicant
            // is not hired.
            if (record != records.end()) record->second.taken = -1;
        }
        // Removing the friend from the unused list keeps two applicants from showing the same
        // friend.
        list->erase(picked);
        candidates.push_back(std::move(resident));
    }
}

// Only buttons 3, 5, 7 and 8 show a tip, so button 2 fails silently. Button 3 also asks the port
// for the invitation introduction.
void BedInfo::showNoFriendTip() const {
    switch (employType) {
    case 3:
        FloorFastBuildBox::showTip(XMLInfo::getInfo(2043));
        ModelPort::get().requestInvitationIntroduce();
        break;
    case 5:
        FloorFastBuildBox::showTip(XMLInfo::getInfo(2046));
        break;
    case 7:
        FloorFastBuildBox::showTip(XMLInfo::getInfo(2047));
        break;
    case 8:
        FloorFastBuildBox::showTip(XMLInfo::getInfo(2048));
        break;
    default:
        break;
    }
}

void BedInfo::clearCandidates(int keptIndex) {
    hireEndTime = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        std::unique_ptr<CitizenInfo>& applicant = candidates[i];
        // The kept slot is released, not reset, so its object survives and its destructor does not
        // free the id.
        if (static_cast<int>(i) == keptIndex) {
            (void)applicant.release(); // the caller has it now
            continue;
        }
        if (!applicant) continue;
        // Only applicants paired with a friend give one back. The find check keeps a friend from
        // being listed twice.
        if (!applicant->friendId.empty() && applicant->addType != 0) {
            int gender = applicant->citizenId % 2;
            if (FriendUnusedLists* unused = General::getFriendUnusedMapByAddType(applicant->addType)) {
                auto& list = (*unused)[gender];
                if (std::find(list.begin(), list.end(), applicant->friendId) == list.end())
                    list.push_back(applicant->friendId);
            }
            if (FriendInfoMaps* friends = General::getFriendInfoMapByAddType(applicant->addType)) {
                auto record = (*friends)[gender].find(applicant->friendId);
                if (record != (*friends)[gender].end()) record->second.taken = 0;
            }
        }
        applicant.reset();
    }
    candidates.clear();
    employType = 0;
}

void BedInfo::cancelHire() {
    int bed = hiringBed();
    if (bed >= 0) bedStates[bed] = BED_EMPTY;
    clearCandidates(-1);
}

bool BedInfo::hireCandidate(int index) {
    int bed = hiringBed();
    bool known = index >= 0 && index < static_cast<int>(candidates.size()) && candidates[index];
    // Only a FloorHouse can add the resident, so a floor object of any other kind makes the hire
    // fail.
    auto* house = dynamic_cast<FloorHouse*>(FloorManage::getInstance()->getFloorObject(floorId));
    // Without an advertised bed the applicant would have nowhere to go.
    if (bed < 0 || !known || !house) {
        MODEL_REPORT("no applicant %d for an advertised bed of floor %d", index, floorId);
        return false;
    }
    CitizenInfo* applicant = candidates[index].get();
    int state = bedStates[bed];
    // The bed is marked occupied before addResident. If the house refuses, its old state is
    // restored so the failure leaves the bed as it was.
    bedStates[bed] = BED_OCCUPIED;
    if (!house->addResident(applicant, bed)) {
        bedStates[bed] = state;
        return false;
    }
    // The type is copied because clearCandidates resets employType to 0 before shareFriend runs.
    const int type = employType;
    BehaviourLog::write("%d|%d|%d|%d|%d|%d|%s", 1007, sysId, floorId, index, applicant->citizenId, employType,
                        applicant->getName().c_str());
    clearCandidates(index); // the resident map holds the applicant now
    shareFriend(*applicant, type);
    return true;
}

void BedInfo::shareFriend(const CitizenInfo& resident, int type) const {
    ModelPort& port = ModelPort::get();
    // The friend's account name on its network, else the name shown.
    std::string accountName =
        resident.friendWeiboName.empty() ? resident.getName() : resident.friendWeiboName;
    // Network codes sent to the port: 1 for buttons 3 and 5, 2 for 7, 3 for 8. Buttons 3 and 8
    // send the shown name; 5 and 7 send the account name.
    switch (type) {
    case 3:
        port.shareWeiboPlayerFromModel(resident.getName(), resident.citizenId, 1, resident.friendId);
        break;
    case 5:
        // Button 5 shares only when the applicant has a friend. It also tells the port which floor
        // template employed that friend.
        if (resident.friendId.empty()) break;
        port.shareWeiboPlayerFromModel(accountName, resident.citizenId, 1, resident.friendId);
        port.employWeiboPlayer(resident.friendId, std::to_string(sysId));
        break;
    case 7:
        port.shareWeiboPlayerFromModel(accountName, resident.citizenId, 2, resident.friendId);
        break;
    case 8:
        port.shareWeiboPlayerFromModel(resident.getName(), resident.citizenId, 3, resident.friendId);
        break;
    default:
        break;
    }
}

void BedInfo::setApplicantsReady() {
    // Each bed in state 3 moves to 4, which hiringBed still finds; beds in other states keep their
    // state.
    for (int& state : bedStates)
        if (state == BED_ADVERTISED) state = BED_APPLICANTS_READY;
}
