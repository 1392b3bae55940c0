/*
 * Swaps the player's records out for empty ones when a trial starts and back in when it ends. Held
 * lines are chained so that nested trials pass theirs outward.
 */
#include "model/ModelTrial.h"

#include "model/CitizenInfo.h"
#include "model/FloorInfo.h"

#include <utility>

namespace {
// Every add type with friend lists (General::getFriendInfoMapByAddType).
constexpr int kFriendTypes[] = {1, 2, 3, 4, 5, 7, 8};
} // namespace

ModelTrial::ModelTrial() : outer_(General::heldLines) {
    General::heldLines = &lines_;
    misses_ = XMLInfo::takeMisses();
    // std::exchange leaves a fresh UserInfo and empty maps in place for the trial.
    user_ = std::exchange(General::userInfo[0], UserInfo());
    floors_ = std::exchange(General::floorInfoMap, {});
    citizens_ = std::exchange(General::CitizenInfoMap, {});
    // The used ids are copied and left in place; the copy is what comes back at the end.
    used_ = General::usedCitizenIds;
    for (int type : kFriendTypes) {
        // A type with no list is skipped here and so left alone at the end.
        if (FriendInfoMaps* maps = General::getFriendInfoMapByAddType(type)) friends_[type] = *maps;
        if (FriendUnusedLists* unused = General::getFriendUnusedMapByAddType(type)) unused_[type] = *unused;
    }
}

ModelTrial::~ModelTrial() {
    // The trial's residents release their ids as they go: the ids come back after.
    General::CitizenInfoMap.clear();
    General::floorInfoMap.clear();
    General::userInfo[0] = std::move(user_);
    General::floorInfoMap = std::move(floors_);
    General::CitizenInfoMap = std::move(citizens_);
    General::usedCitizenIds = std::move(used_);
    for (auto& [type, maps] : friends_)
        if (FriendInfoMaps* kept = General::getFriendInfoMapByAddType(type)) *kept = std::move(maps);
    for (auto& [type, unused] : unused_)
        if (FriendUnusedLists* kept = General::getFriendUnusedMapByAddType(type)) *kept = std::move(unused);
    XMLInfo::restoreMisses(std::move(misses_));
    General::heldLines = outer_;
    // The outermost trial has no outer holder, so its lines are dropped.
    if (outer_ != nullptr) outer_->insert(outer_->end(), lines_.begin(), lines_.end());
}
