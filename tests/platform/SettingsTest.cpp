/*
 * Tests Settings::load on JSON files written with AtomicFile into a TempDir. A missing or
 * malformed file gives all defaults; otherwise each valid key overrides its default. A value of
 * the wrong kind or out of range falls back for that key only and is named in the error. Errors
 * and log lines name the file or key but never echo secret values, and describe masks every
 * secret.
 */
#include "LogCapture.h"
#include "TempDir.h"

#include "platform/AtomicFile.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using platform::Settings;

namespace {

// Compares every getter with a default-constructed Settings.
void expectSameAsDefaults(const Settings& s) {
    const Settings d;
    EXPECT_EQ(s.gameHost(), d.gameHost());
    EXPECT_EQ(s.staticHost(), d.staticHost());
    EXPECT_EQ(s.artBase(), d.artBase());
    EXPECT_EQ(s.reachabilityHost(), d.reachabilityHost());
    EXPECT_EQ(s.tableKey(), d.tableKey());
    EXPECT_EQ(s.moneyKey(), d.moneyKey());
    EXPECT_EQ(s.checkSalt(), d.checkSalt());
    EXPECT_EQ(s.flurryKey(), d.flurryKey());
    EXPECT_EQ(s.talkingDataId(), d.talkingDataId());
    EXPECT_EQ(s.requestTimeoutSeconds(), d.requestTimeoutSeconds());
    EXPECT_EQ(s.caFile(), d.caFile());
    EXPECT_EQ(s.sinaApiBase(), d.sinaApiBase());
    EXPECT_EQ(s.sinaAppKey(), d.sinaAppKey());
    EXPECT_EQ(s.sinaAppSecret(), d.sinaAppSecret());
    EXPECT_EQ(s.sinaRedirectUri(), d.sinaRedirectUri());
    EXPECT_EQ(s.tencentApiBase(), d.tencentApiBase());
    EXPECT_EQ(s.tencentAppKey(), d.tencentAppKey());
    EXPECT_EQ(s.tencentAppSecret(), d.tencentAppSecret());
    EXPECT_EQ(s.tencentRedirectUri(), d.tencentRedirectUri());
    EXPECT_EQ(s.renrenApiBase(), d.renrenApiBase());
    EXPECT_EQ(s.renrenApiKey(), d.renrenApiKey());
    EXPECT_EQ(s.renrenSecret(), d.renrenSecret());
    EXPECT_EQ(s.renrenRedirectUri(), d.renrenRedirectUri());
}

// Loads settings written as `text`; `reported`: whether a problem named `key`.
Settings loadReporting(const std::filesystem::path& file, const char* text, const char* key, bool& reported) {
    // LogCapture keeps the expected error out of the test output; reported is true when the error
    // text contains key.
    EXPECT_TRUE(platform::AtomicFile::writeFileAtomically(file, text));
    LogCapture log;
    std::string error;
    Settings s = Settings::load(file, &error);
    reported = error.find(key) != std::string::npos;
    return s;
}

} // namespace

TEST(SettingsTest, ShippedFileMatchesTheBuiltInDefaults) {
    std::string error;
    // The shipped file must load without error and match the built-in defaults exactly, so editing
    // one without the other fails here.
    Settings s =
        Settings::load(std::filesystem::path(TOWER_SOURCE_DIR) / "resources" / Settings::kFileName, &error);
    EXPECT_EQ(error, "");
    expectSameAsDefaults(s);
    EXPECT_EQ(s.tableKey(), "tWr9#Lk2Qm7");
    EXPECT_EQ(s.gameHost(), "http://127.0.0.1:8080");
    EXPECT_EQ(s.requestTimeoutSeconds(), 30);
    EXPECT_EQ(s.caFile(), ""); // the system's certificates
}

// The unknown key extra is ignored without error, and keys the file lacks keep their defaults.
TEST(SettingsTest, FileOverridesOnlyTheKeysItHolds) {
    TempDir dir;
    const auto file = dir / "settings.json";
    ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(
        file, R"({"gameHost":"http://game.example:9000","moneyKey":"other","extra":1})"));
    std::string error;
    Settings s = Settings::load(file, &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(s.gameHost(), "http://game.example:9000");
    EXPECT_EQ(s.moneyKey(), "other");
    EXPECT_EQ(s.staticHost(), Settings().staticHost());
    EXPECT_EQ(s.checkSalt(), Settings().checkSalt());
}

// Each case is a truncated object, an array, and a file padded past kMaxFileSize. The whole file
// is rejected, so even a well-formed tableKey in it is not applied, and the file is left
// untouched.
TEST(SettingsTest, BadFilesAreReportedWithoutSecretsAndDefaultsUsed) {
    TempDir dir;
    const std::string cases[] = {
        R"({"tableKey":"SECRET-TK","gameHost":"http://x")",                       // cut short
        R"(["SECRET-TK"])",                                                       // not an object
        R"({"tableKey":"SECRET-TK"})" + std::string(Settings::kMaxFileSize, ' '), // too large
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        const auto file = dir / "settings.json";
        ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(file, text));
        LogCapture log;
        std::string error;
        Settings s = Settings::load(file, &error);
        expectSameAsDefaults(s);
        EXPECT_NE(error.find("settings.json"), std::string::npos) << error;
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(log.allText().find("SECRET"), std::string::npos);
        EXPECT_EQ(error.find("SECRET"), std::string::npos);
        EXPECT_EQ(platform::AtomicFile::readFile(file), text); // left for the player to mend
    }
}

// A number where a string is expected falls back for checkSalt only; artBase from the same file
// still applies, and the bad value is not logged.
TEST(SettingsTest, WrongKindOfValueFallsBackForThatKeyOnly) {
    TempDir dir;
    const auto file = dir / "settings.json";
    ASSERT_TRUE(
        platform::AtomicFile::writeFileAtomically(file, R"({"checkSalt":12345,"artBase":"http://art/"})"));
    LogCapture log;
    std::string error;
    Settings s = Settings::load(file, &error);
    EXPECT_EQ(s.checkSalt(), Settings().checkSalt());
    EXPECT_EQ(s.artBase(), "http://art/");
    EXPECT_NE(error.find("checkSalt"), std::string::npos);
    EXPECT_EQ(log.allText().find("12345"), std::string::npos);
}

// A fractional 0.3 is accepted; zero, negative, string, boolean and very large values are reported
// and fall back to 30.
TEST(SettingsTest, RequestTimeOutMustBeAPositiveNumberOfSeconds) {
    TempDir dir;
    const auto file = dir / "settings.json";
    struct Case {
        const char* text;
        double seconds;
        bool reported;
    } cases[] = {
        {R"({"requestTimeoutSeconds":0.3,"caFile":"/etc/tower/ca.pem"})", 0.3, false},
        {R"({"requestTimeoutSeconds":12})", 12, false},
        {R"({"requestTimeoutSeconds":0})", 30, true},
        {R"({"requestTimeoutSeconds":-5})", 30, true},
        {R"({"requestTimeoutSeconds":"10"})", 30, true},
        {R"({"requestTimeoutSeconds":true})", 30, true},
        {R"({"requestTimeoutSeconds":1e9})", 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool reported = false;
        EXPECT_EQ(loadReporting(file, c.text, "requestTimeoutSeconds", reported).requestTimeoutSeconds(), c.seconds);
        EXPECT_EQ(reported, c.reported);
    }
    ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(file, R"({"caFile":"/etc/tower/ca.pem"})"));
    EXPECT_EQ(Settings::load(file).caFile(), "/etc/tower/ca.pem");
}

// A missing contactsAccess means granted; only granted or denied are accepted, and any other value
// is reported and falls back to granted.
TEST(SettingsTest, TheContactsAccessAnswerIsGrantedOrDenied) {
    TempDir dir;
    const auto file = dir / "settings.json";
    struct Case {
        const char* text;
        bool granted;
        bool reported;
    } cases[] = {
        {R"({})", true, false},
        {R"({"contactsAccess":"denied","contactsFile":"contacts.json"})", false, false},
        {R"({"contactsAccess":"granted"})", true, false},
        {R"({"contactsAccess":"no"})", true, true},
        {R"({"contactsAccess":false})", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool reported = false;
        EXPECT_EQ(loadReporting(file, c.text, "contactsAccess", reported).contactsAccessGranted(), c.granted);
        EXPECT_EQ(reported, c.reported);
    }
    // The file still holds the last case, which has no contactsFile, so the default is empty.
    EXPECT_EQ(Settings::load(file).contactsFile(), "");
    ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(file, R"({"contactsFile":"contacts.json"})"));
    EXPECT_EQ(Settings::load(file).contactsFile(), "contacts.json");
}

// A missing file gives defaults and one logged error that names the file.
TEST(SettingsTest, MissingFileIsReportedAndDefaultsUsed) {
    TempDir dir;
    LogCapture log;
    std::string error;
    Settings s = Settings::load(dir / "nowhere.json", &error);
    expectSameAsDefaults(s);
    EXPECT_NE(error.find("nowhere.json"), std::string::npos);
    EXPECT_EQ(log.errors.size(), 1u);
}

// describe shows plain values such as gameHost, and each secret appears as its name followed by
// <hidden>.
TEST(SettingsTest, DescribeMasksEverySecret) {
    Settings s;
    std::string line = s.describe();
    EXPECT_NE(line.find(s.gameHost()), std::string::npos);
    for (const auto& secret : {s.tableKey(), s.moneyKey(), s.checkSalt(), s.flurryKey(), s.talkingDataId(),
                               s.sinaAppKey(), s.sinaAppSecret(), s.tencentAppKey(), s.tencentAppSecret(),
                               s.renrenApiKey(), s.renrenSecret(), s.youmiAppSecret(), s.tapjoySecretKey()}) {
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    EXPECT_NE(line.find("tableKey=<hidden>"), std::string::npos);
}
