/*
 * Routes the game's analytics calls to two recording services that live in one function-local
 * static, created on first use and replaced wholesale by resetForTests. statSession reads both
 * keys from the current controller setup and starts each session with crash reporting on. event
 * sends a named event to both services, while the player facts go to the first service only.
 */
#include "controller/Analytics.h"

#include "controller/ControllerSetup.h"

#include "services/RecordingAnalyticsService.h"

#include <memory>

namespace {

constexpr const char* kChannel = "brask";
constexpr const char* kTalkingDataLabel = "操作";

struct Services {
    std::unique_ptr<FlurryAnalytics> flurry = std::make_unique<FlurryAnalytics>();
    std::unique_ptr<TalkingDataAnalytics> talkingData = std::make_unique<TalkingDataAnalytics>();
};

Services& services() {
    // Constructed on the first call to any accessor, so both services exist before either is
    // dereferenced.
    static Services s;
    return s;
}

} // namespace

RecordingAnalyticsService& Analytics::flurry() {
    return *services().flurry;
}

RecordingAnalyticsService& Analytics::talkingData() {
    return *services().talkingData;
}

void Analytics::resetForTests() {
    // Move-assigns fresh instances and destroys the old ones, so callers must fetch the services
    // again through the accessors afterwards.
    services() = Services();
}

void Analytics::statSession() {
    const platform::Settings& settings = ControllerSetup::current().settings;
    flurry().setCrashReporting(true);
    flurry().startSession(settings.flurryKey(), "");
    talkingData().setCrashReporting(true);
    // The second service alone gets the channel constant; the first starts with an empty second
    // argument.
    talkingData().startSession(settings.talkingDataId(), kChannel);
}

void Analytics::event(const std::string& name, const platform::Value& params) {
    if (name.empty()) return;
    flurry().logEvent(name, "", params);
    talkingData().logEvent(name, kTalkingDataLabel, params);
}

void Analytics::setUserID(const std::string& userId) {
    flurry().setUserID(userId);
}

void Analytics::setAge(int age) {
    flurry().setAge(age);
}

void Analytics::setGender(const std::string& gender) {
    flurry().setGender(gender);
}
