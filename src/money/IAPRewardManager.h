#pragma once

#include "money/IAPRewardItem.h"

#include "platform/Value.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The discount offers: every offer the server sent, which one runs and
// until when. An offer starts when all its conditions hold and runs for one
// hour; it survives restarts (its end is stored) and is removed for good
// when it ends. Offers are tried in the order they were first received.
//
// The offers, the running offer and its end are kept together in
// Documents "reward_items.json" ({"offers": {"%d" of the id: stored
// offer}, "current": the running offer's id, absent when none runs,
// "finished": the end of the running or last offer, seconds since 1970;
// the previous offer's end in the day rule}), one write for all three, so
// that a game ended at any moment keeps an offer that runs with its end and
// an offer that ran without it. It is written off the main thread
// (FileWriteQueue) when it changed, and before the game ends: up to 80 KB
// that the user defaults, written whole at each change of any key, do not
// carry. Earlier versions kept the offers in the user defaults under
// "reward_items", then in the file alone (the offers' dictionary), and the
// running offer in the user defaults ("currentIAPItemId",
// "reward_finished_time"): a start that finds them there moves them to the
// file and removes them from the defaults. Main thread.
class IAPRewardManager {
  public:
    static constexpr const char* kItemsKey = "reward_items";
    static constexpr const char* kCurrentKey = "currentIAPItemId";
    static constexpr const char* kFinishedKey = "reward_finished_time";
    // The file's fields.
    static constexpr const char* kOffersField = "offers";
    static constexpr const char* kCurrentField = "current";
    static constexpr const char* kFinishedField = "finished";
    static constexpr std::int64_t kDuration = 3600;
    // The most offers kept: the server runs a handful at a time, each
    // removed once it has run, but one that never starts stays. Past it a
    // new offer is refused in one line. With their product ids and rates
    // held to an identifier's bytes, 100 offers take about 80 KB at most.
    static constexpr std::size_t kMostOffers = 100;

    static IAPRewardManager& getInstance();
    // Forgets the instance; the next getInstance reads what is kept again.
    static void resetForTests();

    // The offers' file (none without a Documents folder: nothing is kept).
    static std::filesystem::path file();
    // The offers as kept (their dictionary): the newest on their way to the
    // file, else the file's (null when there is none, or it is past the
    // bytes kept or damaged, with a line).
    static platform::Value kept();

    // Reads the list, the running offer and its end (moving them from the
    // user defaults where an earlier version kept them).
    void init();
    // Every stored offer; unreadable ones are dropped with an error line.
    std::vector<std::pair<std::string, IAPRewardItem>> allLocalItems();
    // Keeps the list, the running offer and its end, when they changed.
    void save();
    // Stores the offer under its id (replacing one with the same id; a new
    // one only below kMostOffers, else one line), saves, checks.
    void addItem(const IAPRewardItem& item);
    // Starts the first offer whose conditions hold, unless one runs.
    void check();
    // Runs the offer for that many seconds from now, unless one runs.
    void startReward(std::int64_t seconds, const IAPRewardItem& item);
    // Seconds left of the running offer; -1 without one. An end more than an
    // hour ahead (the clock set back) is cut to an hour from now and stored;
    // at 0 or less the offer ends.
    std::int64_t remainTime();
    bool isReward() { return remainTime() >= 0; }
    // Removes the running offer from the list for good.
    void finishReward();

    // Whether the offer's six conditions hold now.
    bool conditionsHold(const IAPRewardItem& item) const;

    const std::optional<IAPRewardItem>& currentIAPItem() const { return current_; }
    float totalPrice() const { return totalPrice_; }
    void setTotalPrice(float price) { totalPrice_ = price; }
    std::int64_t finishTime() const { return finishTime_; }
    const std::vector<std::pair<std::string, IAPRewardItem>>& rewardItemes() const { return items_; }

  private:
    IAPRewardManager() = default;

    // The file's text for the offers, the running one and its end.
    std::string textToKeep() const;
    // The offers from a stored dictionary; unreadable ones are dropped with an error line.
    static std::vector<std::pair<std::string, IAPRewardItem>> itemsOf(const platform::Value& stored);

    std::vector<std::pair<std::string, IAPRewardItem>> items_;
    std::string keptText_; // what the file holds, or will once written
    std::optional<IAPRewardItem> current_;
    float totalPrice_ = 0;
    std::int64_t finishTime_ = 0;
};
