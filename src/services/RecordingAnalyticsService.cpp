/*
 * An in-process analytics recorder. A session starts only when the injected key check accepts the
 * key, and events are logged and kept only while a session is started. The Flurry and TalkingData
 * subclasses differ only in the form of key they accept, each given as a static check.
 */
#include "services/RecordingAnalyticsService.h"

#include "platform/Log.h"
#include "platform/RecentRecords.h"

#include <algorithm>
#include <utility>

namespace {

// True only for a text of exactly `length` characters that all pass `allowed`; for example, a
// 19-character key fails the Flurry check before any character is looked at.
bool allOf(const std::string& text, std::size_t length, bool (*allowed)(char)) {
    return text.size() == length && std::all_of(text.begin(), text.end(), allowed);
}

bool isUpperOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isUpperHex(char c) {
    return (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9');
}

} // namespace

RecordingAnalyticsService::RecordingAnalyticsService(std::string name,
                                                     std::function<bool(const std::string&)> keyIsValid)
    : name_(std::move(name)), keyIsValid_(std::move(keyIsValid)) {}

bool RecordingAnalyticsService::startSession(const std::string& key, const std::string& channel) {
    if (!keyIsValid_(key)) {
        // Say what is wrong with the key, never the key.
        platform::Log::error(name_ + ": the application key (" + std::to_string(key.size()) +
                             " characters) is not of the service's form; the session is not started");
        // A rejected key also ends an earlier session, so later events are dropped until a start
        // with a valid key.
        started_ = false;
        return false;
    }
    started_ = true;
    channel_ = channel;
    platform::Log::info(name_ + ": session started" + (channel.empty() ? "" : " on channel " + channel));
    return true;
}

void RecordingAnalyticsService::logEvent(const std::string& eventName, const std::string& label,
                                         const platform::Value& params) {
    if (!started_) {
        platform::Log::info(name_ + ": event \"" + eventName + "\" dropped, the session is not started");
        return;
    }
    // Params that are not a dictionary are replaced by null, so a stored event holds only null or
    // a dictionary, and JSON is added to the log line only for a dictionary.
    platform::Value kept = params.isDictionary() ? params : platform::Value();
    std::string line = name_ + ": event \"" + eventName + "\"";
    if (!label.empty()) line += " label \"" + label + "\"";
    if (kept.isDictionary()) line += " " + kept.toJson();
    platform::Log::info(line);
    platform::noteRecent(events_, Event{eventName, label, std::move(kept)});
}

FlurryAnalytics::FlurryAnalytics() : RecordingAnalyticsService("Flurry", &FlurryAnalytics::isValidKey) {}

bool FlurryAnalytics::isValidKey(const std::string& key) {
    return allOf(key, 20, isUpperOrDigit);
}

TalkingDataAnalytics::TalkingDataAnalytics()
    : RecordingAnalyticsService("TalkingData", &TalkingDataAnalytics::isValidKey) {}

bool TalkingDataAnalytics::isValidKey(const std::string& key) {
    // Lower-case hex letters are rejected: exactly 32 characters from A–F and 0–9 are required.
    return allOf(key, 32, isUpperHex);
}
