#pragma once

#include "platform/Value.h"

#include <string>

// A published analytics service as the game uses it: a session started
// with the application's key, events with optional label and parameters,
// and facts about the player. Main thread.
class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;

    // The service's name ("Flurry", "TalkingData").
    virtual std::string name() const = 0;

    // Starts the session with the application key and the distribution
    // channel ("" when the service takes none). False when the key is not
    // of the service's form; the service then stays stopped.
    virtual bool startSession(const std::string& key, const std::string& channel) = 0;
    virtual bool isStarted() const = 0;
    // Reports of crashes (and of uncaught exceptions) on or off.
    virtual void setCrashReporting(bool on) = 0;

    // One event; `label` may be empty, `params` null or a dictionary.
    virtual void logEvent(const std::string& eventName, const std::string& label,
                          const platform::Value& params) = 0;

    virtual void setUserID(const std::string& userId) = 0;
    virtual void setAge(int age) = 0;
    virtual void setGender(const std::string& gender) = 0;
};
