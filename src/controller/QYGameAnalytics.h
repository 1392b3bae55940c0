#pragma once

#include "platform/Value.h"

#include <filesystem>
#include <string>

// The game's own daily counters, sent to the game server with action 1057:
// event type (decimal text) -> entries, each with "date" (local
// "yyyy-MM-dd") and the event's parameters.
// - 1, a random drop collected {"count", "type", "value"}: one entry per day
//   and "type" (compared as text), "count" and "value" added up;
// - 4, the notice board opened {"count"}: one entry per day, "count" added up;
// - 2, 3, 5 (a floor decorated, {"floor_id"}): one entry per event;
// - other types are ignored.
// Kept in Documents "encode/game_analytics.data" as the Base64 of the JSON
// text, read when the object is made (an unreadable store starts empty, with
// an error line). Main thread.
class QYGameAnalytics {
  public:
    static constexpr const char* kFolder = "encode";
    static constexpr const char* kFileName = "game_analytics.data";
    static constexpr int kUploadAction = 1057;

    static QYGameAnalytics& getInstance();

    void event(int type, const platform::Value& params);
    // The entries of that type, created (empty) when missing.
    platform::Value listInAnalytics(int type);
    // Writes the store whole and atomically.
    void save();
    const platform::Value& analyticsDictionary() const { return analytics_; }

    // Sends the counters (1057, without failure tip) when there are any;
    // the answer goes to uploadFinished.
    void upload();
    // What upload sends: the whole dictionary, or null when it is empty.
    platform::Value uploadData() const;
    // The 1057 answer: anything but a dictionary is a success, which empties
    // and saves the counters; the error forms {"net_error"} and
    // {"server_error"} keep them.
    void uploadFinished(const platform::Value& result);

    // Documents "encode/game_analytics.data".
    static std::filesystem::path storeFile();
    // Forgets the counters; the next getInstance reads the store again, as
    // at creation. For tests only.
    static void resetForTests();

  private:
    QYGameAnalytics() = default;
    static QYGameAnalytics& instance();
    void CreateAnalyticsDictionary();

    bool loaded_ = false;
    platform::Value analytics_;
};
