#pragma once

#include "services/AnalyticsService.h"

#include <functional>
#include <string>
#include <vector>

// An analytics service that keeps everything in the process: there is no
// network. It checks the key's form when started, keeps the events and the
// player's facts, and writes one log line per event. The key is never
// logged nor kept.
class RecordingAnalyticsService : public AnalyticsService {
  public:
    struct Event {
        std::string name;
        std::string label;
        platform::Value params; // null or a dictionary
    };

    // `keyIsValid` tells a key of the service's form.
    RecordingAnalyticsService(std::string name, std::function<bool(const std::string&)> keyIsValid);

    std::string name() const override { return name_; }
    bool startSession(const std::string& key, const std::string& channel) override;
    bool isStarted() const override { return started_; }
    void setCrashReporting(bool on) override { crashReporting_ = on; }
    void logEvent(const std::string& eventName, const std::string& label,
                  const platform::Value& params) override;
    void setUserID(const std::string& userId) override { userId_ = userId; }
    void setAge(int age) override { age_ = age; }
    void setGender(const std::string& gender) override { gender_ = gender; }

    // What the service holds.
    const std::string& channel() const { return channel_; }
    bool crashReporting() const { return crashReporting_; }
    // Events taken while started, oldest first (events before the start are
    // dropped), the most recent platform::kMostRecords.
    const std::vector<Event>& events() const { return events_; }
    const std::string& userId() const { return userId_; }
    int age() const { return age_; } // 0 until set
    const std::string& gender() const { return gender_; }

  private:
    std::string name_;
    std::function<bool(const std::string&)> keyIsValid_;
    bool started_ = false;
    bool crashReporting_ = false;
    std::string channel_;
    std::vector<Event> events_;
    std::string userId_;
    int age_ = 0;
    std::string gender_;
};

// Flurry: a key of 20 characters, upper-case letters and digits.
class FlurryAnalytics : public RecordingAnalyticsService {
  public:
    FlurryAnalytics();
    static bool isValidKey(const std::string& key);
};

// TalkingData: an application id of 32 upper-case hexadecimal digits.
class TalkingDataAnalytics : public RecordingAnalyticsService {
  public:
    TalkingDataAnalytics();
    static bool isValidKey(const std::string& key);
};
