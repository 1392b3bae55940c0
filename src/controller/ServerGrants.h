#pragma once

#include "platform/Value.h"

#include <cstddef>
#include <deque>
#include <string>

// What the game gave the player on the game server's word, by id: the
// server rewards (1053, acknowledged with 1054) and the App Store orders
// (1004, 1029, 1041, confirmed with 1030). An id is granted at most once,
// whatever the server lists again and whatever order its answers come in:
// - Granted and not yet acknowledged (keys "r" and "o": lists of the ids,
//   oldest first, present only when there are any): kept whole, beside the
//   coins, gems and goods they brought, so that the save on disk holds both
//   or neither; they go back to the server, which hears of a grant only once
//   a save that holds it is on disk (JsonData::afterNextSave). At most
//   kMostIds of each kind and kMostIdBytes as the save writes them: a grant
//   that does not fit waits, not given, until an acknowledgement makes room.
//   An id leaves these lists once its acknowledgement goes to the server,
//   after the save that holds its grant (NetManager::acknowledgeReward,
//   confirmOrder), whatever becomes of it; one a kill left here is
//   acknowledged again at the next login.
// - Acknowledged (an acknowledgement sent, an order confirmed):
//   only recognised, by a digest of 16 hexadecimal digits whatever the id
//   holds (key "a", oldest first, present only when there are any), the
//   newest kMostAcknowledged; an id the server names again becomes the
//   newest. Past that many newer acknowledgements an id is forgotten.
// A reward or order the server sends again whose id is kept either way was
// given: it is acknowledged again, never given again. An earlier version
// kept the reward ids in the user defaults ("reward_ids"): a start takes
// them from there, and they leave the defaults once a save holds them. Main
// thread.
class ServerGrants {
  public:
    enum class Kind { Reward, Order };

    static constexpr const char* kRewardsKey = "r";
    static constexpr const char* kOrdersKey = "o";
    static constexpr const char* kAcknowledgedKey = "a";
    // Where an earlier version kept the reward ids.
    static constexpr const char* kOldRewardIdsKey = "reward_ids";
    // The most ids of each kind granted and waiting for the server: as many
    // as the rewards waiting to be shown may be.
    static constexpr std::size_t kMostIds = 100;
    // The most bytes those ids of one kind take in the save's text (an id
    // of 256 control characters is six times as long there): 100 ids of 256
    // letters fit.
    static constexpr std::size_t kMostIdBytes = 32 * 1024;
    // The most acknowledged ids recognised, of both kinds together.
    static constexpr std::size_t kMostAcknowledged = 1000;

    static ServerGrants& getInstance();
    static void resetForTests();

    // Given here and not yet acknowledged.
    bool isGranted(Kind kind, const std::string& id) const { return ids(kind).contains(id); }
    // Acknowledged by the server (or confirmed to it).
    bool isAcknowledged(Kind kind, const std::string& id) const;
    // Whether the id can be kept as granted now; false: its grant waits.
    bool hasRoomFor(Kind kind, const std::string& id) const;
    // Keeps the id as granted (whatever room is left: nothing granted is dropped).
    void grant(Kind kind, const std::string& id);
    // The id is acknowledged: out of the granted ids, and recognised from
    // now on (it becomes the newest). An id not granted here stays unknown.
    void acknowledge(Kind kind, const std::string& id);
    // The server named an acknowledged id again: it becomes the newest.
    void namedAgain(Kind kind, const std::string& id);

    // The ids granted and waiting, oldest first (a dictionary of id: "1").
    const platform::Value& granted(Kind kind) const { return ids(kind); }
    // The bytes the granted ids of a kind take in the save's text.
    std::size_t grantedBytes(Kind kind) const { return kind == Kind::Reward ? rewardBytes_ : orderBytes_; }
    // The acknowledged ids recognised.
    std::size_t acknowledgedCount() const { return acknowledged_.size(); }

    // The bytes an id takes in a list of the save's text.
    static std::size_t savedBytes(const std::string& id);

    // Puts the ids in a save's text being built.
    void addTo(platform::Value& save) const;
    // Takes the ids of the save read (and those an earlier version left in
    // the user defaults). Every id a save of the game holds as granted is
    // kept, whatever its bytes (an earlier version bounded their number
    // only): up to kMostIdsRead of each kind, the newest, more than the
    // game ever keeps (its own and those of the user defaults).
    void readFrom(const platform::Value& save);
    static constexpr std::size_t kMostIdsRead = 2 * kMostIds;

  private:
    const platform::Value& ids(Kind kind) const { return kind == Kind::Reward ? rewards_ : orders_; }
    void add(Kind kind, const std::string& id);
    void remove(Kind kind, const std::string& id);
    static std::string digest(Kind kind, const std::string& id);

    platform::Value rewards_ = platform::Value::Dictionary{};
    platform::Value orders_ = platform::Value::Dictionary{};
    std::size_t rewardBytes_ = 0;
    std::size_t orderBytes_ = 0;
    // Digests of the acknowledged ids, oldest first.
    std::deque<std::string> acknowledged_;
};
