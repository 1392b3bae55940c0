#pragma once

#include "platform/Value.h"

#include <cstddef>
#include <string>

// What the game gave the player on the game server's word and has not yet
// heard the server take note of: the server rewards by id (acknowledged
// with 1054) and the App Store orders by order id (confirmed with 1030).
// They are kept in the save, beside the coins, gems and goods they
// brought (keys "r" and "o", lists of ids, present only when there are
// any), so that the save on disk holds both or neither; the server hears
// of a grant only once a save that holds it is on disk
// (JsonData::afterNextSave). A reward or order the server sends again whose
// id is kept was given: it is acknowledged, not given again. An earlier
// version kept the reward ids in the user defaults ("reward_ids"): a start
// takes them from there, and they leave the defaults once a save holds
// them. Main thread.
class ServerGrants {
  public:
    static constexpr const char* kRewardsKey = "r";
    static constexpr const char* kOrdersKey = "o";
    // Where an earlier version kept the reward ids.
    static constexpr const char* kOldRewardIdsKey = "reward_ids";
    // The most ids of each kind, the newest: as many as the rewards waiting
    // to be shown may be, so that a server that sends again every reward of
    // a full queue, none acknowledged, gives none twice; and a server that
    // never acknowledges does not grow the save.
    static constexpr std::size_t kMostIds = 100;

    static ServerGrants& getInstance();
    static void resetForTests();

    bool hasReward(const std::string& id) const { return rewards_.contains(id); }
    void addReward(const std::string& id) { add(rewards_, id); }
    void removeReward(const std::string& id) { rewards_.remove(id); }
    bool hasOrder(const std::string& id) const { return orders_.contains(id); }
    void addOrder(const std::string& id) { add(orders_, id); }
    void removeOrder(const std::string& id) { orders_.remove(id); }
    // The reward ids kept, oldest first (a dictionary of id: "1").
    const platform::Value& rewards() const { return rewards_; }

    // Puts the ids in a save's text being built.
    void addTo(platform::Value& save) const;
    // Takes the ids of the save read (and those an earlier version left in the user defaults).
    void readFrom(const platform::Value& save);

  private:
    static void add(platform::Value& ids, const std::string& id);

    platform::Value rewards_ = platform::Value::Dictionary{};
    platform::Value orders_ = platform::Value::Dictionary{};
};
