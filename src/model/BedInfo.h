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
    // Applicants still held go with the record (friends among them stay
    // taken: cancel the advertisement first).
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
    // A bed is advertised or has applicants waiting.
    bool isHiring() const;

    // Starts an advertisement of that recruit button for an empty bed and
    // draws its applicants. False, with the bed empty again, when nobody
    // could be drawn (a friend button without friends left, or no free
    // resident template); false and nothing changed when the bed is not an
    // empty bed or another advertisement runs.
    bool hire(int buttonId, int bedIndex);
    // Ends the applicant list, keeping the applicant at that index (-1
    // keeps none; the caller has taken it over). Friends go back to the
    // friends not yet recruited.
    void clearCandidates(int keptIndex);
    // The advertised bed is empty again and its applicants go.
    void cancelHire();
    // The applicant moves into the advertised bed; the others go. False,
    // changing nothing, when no bed is advertised, the index is not an
    // applicant's or the house cannot take the applicant.
    bool hireCandidate(int index);
    // Every advertised bed has its applicants waiting.
    void setApplicantsReady();

    std::vector<int> citizenIds;
    std::vector<int> bedStates;
    std::vector<std::unique_ptr<CitizenInfo>> candidates;
    int hireEndTime = 0;
    int floorId = 0;
    int sysId = 0;
    int employType = 0;

  private:
    // The first bed in state 3 or 4, -1 when none is.
    int hiringBed() const;
    // Friend buttons: each drawn resident becomes the applicant of a random
    // friend not yet recruited, or goes when none is left.
    void takeFriends(std::vector<std::unique_ptr<CitizenInfo>>& drawn);
    // The tip of a friend button without friends left.
    void showNoFriendTip() const;
    // Announces a friend who moved in, by the advertisement's button (its
    // employ type), once the hire's changes are all made.
    void shareFriend(const CitizenInfo& resident, int type) const;
};
