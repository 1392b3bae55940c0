#pragma once

#include "model/General.h"
#include "model/XMLInfo.h"

#include <map>
#include <string>
#include <vector>

// A trial of the model's check on records that are not the player's tower
// as it plays (a save, or the tables judged before the game plays on
// them). While one lives, the player's records (the user, the floors, the
// residents, the template ids in use, the friend lists) are set aside, empty
// in their place, and the model's error lines are held, not said; at its
// end the trial's records go, the player's come back as they were, and so
// do the lookups' report-once misses (XMLInfo): what a trial met is no
// error of the player's game. The lines held go to the trial around it,
// when there is one, else nowhere. Main thread.
class ModelTrial {
  public:
    ModelTrial();
    ~ModelTrial();
    ModelTrial(const ModelTrial&) = delete;
    ModelTrial& operator=(const ModelTrial&) = delete;

    // The error lines said during the trial, their texts alone, oldest first.
    const std::vector<std::string>& lines() const { return lines_; }
    // The first of them; "" when none was said.
    std::string firstLine() const { return lines_.empty() ? std::string() : lines_.front(); }

  private:
    UserInfo user_;
    FloorInfoMap floors_;
    CitizenInfoMapType citizens_;
    std::vector<int> used_;
    std::map<int, FriendInfoMaps> friends_;
    std::map<int, FriendUnusedLists> unused_;
    XMLInfo::Misses misses_;
    std::vector<std::string> lines_;
    std::vector<std::string>* outer_ = nullptr;
};
