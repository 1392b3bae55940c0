/*
 * Checks the two analytics services' key checks and the events they keep. Each service accepts
 * only keys of its own form, and the keys in a default `platform::Settings` must pass those
 * checks. A service records events only after `startSession` succeeds. Event names reach the log
 * through `LogCapture`, but the key never does.
 */
#include "platform/LogCapture.h"

#include "platform/Settings.h"
#include "services/RecordingAnalyticsService.h"

#include <gtest/gtest.h>

using platform::Value;

// Each key goes through both checks, so a key of one service's form must be refused by the other.
// The variants show that each check is exact about case and length.
TEST(AnalyticsServiceTest, KeysOfTheServicesForm) {
    struct Case {
        const char* key;
        bool flurry;
        bool talkingData;
    } cases[] = {
        {"TWR7Q2K9M4X8P1L6B3N5", true, false},
        {"6F1C3A9E52B84D07A1E9C4F2B7D03E85", false, true},
        {"twr7q2k9m4x8p1l6b3n5", false, false},             // lower case
        {"TWR7Q2K9M4X8P1L6B3N", false, false},              // 19 characters
        {"6f1c3a9e52b84d07a1e9c4f2b7d03e85", false, false}, // lower-case hex
        {"6G1C3A9E52B84D07A1E9C4F2B7D03E85", false, false}, // G is no hex digit
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FlurryAnalytics::isValidKey(c.key), c.flurry) << c.key;
        EXPECT_EQ(TalkingDataAnalytics::isValidKey(c.key), c.talkingData) << c.key;
    }
    // The keys a default `Settings` hands out must themselves pass, so changing either default to
    // another form fails here.
    platform::Settings defaults;
    EXPECT_TRUE(FlurryAnalytics::isValidKey(defaults.flurryKey()));
    EXPECT_TRUE(TalkingDataAnalytics::isValidKey(defaults.talkingDataId()));
}

TEST(AnalyticsServiceTest, KeepsEventsOfAStartedSessionAndNeverLogsTheKey) {
    LogCapture log;
    const std::string key = platform::Settings().talkingDataId();
    TalkingDataAnalytics service;
    // An event logged before a session is dropped, not held back for later.
    service.logEvent("early", "", Value());
    EXPECT_TRUE(service.events().empty());

    ASSERT_TRUE(service.startSession(key, "brask"));
    EXPECT_EQ(service.channel(), "brask");
    Value params;
    params.set("数量", "1");
    service.logEvent("打开充值界面次数", "操作", params);
    // Params that are not a dictionary still keep the event, but they are stored as null, as
    // checked below.
    service.logEvent("plain", "", Value("not a dictionary"));

    ASSERT_EQ(service.events().size(), 2u);
    EXPECT_EQ(service.events()[0].name, "打开充值界面次数");
    EXPECT_EQ(service.events()[0].label, "操作");
    EXPECT_EQ(service.events()[0].params["数量"].stringValue(), "1");
    EXPECT_TRUE(service.events()[1].params.isNull());
    // The event name is logged, while the key given to `startSession` never appears in any log
    // line.
    EXPECT_NE(log.allText().find("打开充值界面次数"), std::string::npos);
    EXPECT_EQ(log.allText().find(key), std::string::npos);
}

TEST(AnalyticsServiceTest, AKeyOfTheWrongFormLeavesTheServiceStopped) {
    LogCapture log;
    FlurryAnalytics service;
    const std::string badKey = "secret-key-of-a-wrong-form";
    // A key of the wrong form makes `startSession` return false and the service stay stopped, so
    // later events are dropped. Exactly one error is logged, and it does not quote the key.
    EXPECT_FALSE(service.startSession(badKey, ""));
    EXPECT_FALSE(service.isStarted());
    service.logEvent("event", "", Value());
    EXPECT_TRUE(service.events().empty());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.allText().find(badKey), std::string::npos);
}
