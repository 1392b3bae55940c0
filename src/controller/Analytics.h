#pragma once

#include "platform/Value.h"

#include <string>

class RecordingAnalyticsService;

// The two published analytics services, Flurry and TalkingData, as the game
// talks to them (in-process stand-ins; see the services library). Main thread.
class Analytics {
  public:
    // Starts both sessions with the keys of the settings: Flurry with crash
    // reports, TalkingData with exception reports on the channel "brask".
    static void statSession();
    // An event to both services (TalkingData with the label "操作"); an
    // empty name does nothing; `params` null or a dictionary.
    static void event(const std::string& name, const platform::Value& params = platform::Value());
    // Facts about the player, for Flurry only.
    static void setUserID(const std::string& userId);
    static void setAge(int age);
    static void setGender(const std::string& gender);

    static RecordingAnalyticsService& flurry();
    static RecordingAnalyticsService& talkingData();
    // Fresh, stopped services. For tests only.
    static void resetForTests();
};
