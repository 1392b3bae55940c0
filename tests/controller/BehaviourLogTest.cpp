#include "ControllerTestSupport.h"

#include "controller/Analytics.h"
#include "controller/ControllerModelPort.h"
#include "controller/DailyNoteManager.h"
#include "controller/DataError.h"
#include "controller/FileWriteQueue.h"
#include "controller/QYGameAnalytics.h"

#include "model/BehaviourLog.h"
#include "model/General.h"

#include "platform/AtomicFile.h"
#include "platform/Crypto.h"
#include "platform/LogCapture.h"
#include "platform/Settings.h"
#include "platform/Utf8Text.h"

#include "services/RecordingAnalyticsService.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace fs = std::filesystem;
using platform::Utf8Text;
using platform::Value;

namespace {

// The behaviour log in the fixture's home, the clock at 2026/12/14 09:05:07 local (+8 hours).
class BehaviourLogTest : public ControllerTest {
  protected:
    // The base set-up runs first and the clock is pinned after it, so each record written in a
    // test carries the same starting stamp. Later advances shift it by whole seconds.
    void SetUp() override {
        ControllerTest::SetUp();
        platformClock.set(1797210307);
    }

    // This is the shared instance, so every test in this fixture writes through the same manager.
    DailyNoteManager& notes = DailyNoteManager::getInstance();
    fs::path folder() const { return tables->documentsDir() / "daily_note"; }
    std::string read(const std::string& name) const {
        return platform::AtomicFile::readFile(folder() / name).value_or("<none>");
    }
    // Creates the folder first because a fresh home need not have it. The bytes then go straight
    // to disk, bypassing the manager, which lets tests plant files of a chosen size or with
    // foreign content.
    void write(const std::string& name, const std::string& text) const {
        fs::create_directories(folder());
        TableFixtures::writeBytes(folder() / name, text);
    }
};

} // namespace

// Each record is framed as "[local time]{record}" followed by " \n". A second record appends to
// file 1 because that file is still under the limit.
TEST_F(BehaviourLogTest, TheFirstRecordStartsFileOne) {
    writeBehaviourLog("1031|5|2|1|1|10|20000.000000|3|1|0");
    EXPECT_EQ(read("1"), "[2026/12/14 09:05:07]{1031|5|2|1|1|10|20000.000000|3|1|0} \n");
    // Sixty-one seconds moves the next stamp on by one minute and one second.
    platformClock.advance(61);
    writeBehaviourLog("1011|2003|3|10|10|490|0.000000|20000|0.000000");
    EXPECT_EQ(read("1"), "[2026/12/14 09:05:07]{1031|5|2|1|1|10|20000.000000|3|1|0} \n"
                         "[2026/12/14 09:06:08]{1011|2003|3|10|10|490|0.000000|20000|0.000000} \n");
}

// A file of exactly kFileLimit bytes still takes the line. Only a file larger than the limit sends
// the line to the next number.
TEST_F(BehaviourLogTest, AFileLargerThanTheLimitSendsTheLineToTheNextNumber) {
    write("1", std::string(DailyNoteManager::kFileLimit, 'x'));
    notes.writeNote("still here");
    // The string "still here" is 10 bytes and gains " \n", so file 1 grows by 12 bytes.
    EXPECT_EQ(read("1").size(), DailyNoteManager::kFileLimit + std::string("still here \n").size());
    EXPECT_EQ(read("2"), "<none>");

    // File 3 is the highest number on disk, with no file 2, and it is one byte over the limit. The
    // next note therefore goes to 4, one past the newest file, not to the gap.
    write("3", std::string(DailyNoteManager::kFileLimit + 1, 'x'));
    notes.writeNote("next file");
    EXPECT_EQ(read("4"), "next file \n");
}

TEST_F(BehaviourLogTest, FilesGoInNumericOrderAndOtherNamesAreIgnored) {
    write("1", "one \n");
    write("2", "two \n");
    write("10", "ten \n");
    write("notes", "not a log \n");
    write("010", "not a log either \n");
    // Only plain decimal names count; "010", with its leading zero, and "notes" are skipped. The
    // list is newest first by numeric value: 10, 2, 1. A string sort would have put "2" before
    // "10".
    EXPECT_EQ(notes.allFiles(), (std::vector<std::string>{"10", "2", "1"}));
    // The note joins the highest-numbered file, 10, which is under the limit.
    notes.writeNote("eleven");
    EXPECT_EQ(read("10"), "ten \neleven \n");
    // The files are joined newest first, and each file's text is followed by " \n": "ten \neleven
    // \n" then " \n", then "two \n" then " \n", and so on.
    EXPECT_EQ(notes.generatedString(), std::optional<std::string>("ten \neleven \n \ntwo \n \none \n \n"));
}

// While the upload flag is set, takeUpload on a network that isn't wifi returns null and leaves
// the flag set. A wifi upload returns the joined text under "note" and clears the flag.
TEST_F(BehaviourLogTest, UploadWaitsForWifiWhileTheFlagIsSet) {
    write("1", "line \n");
    notes.saveUploadFlag(true);
    EXPECT_TRUE(notes.takeUpload(false).isNull());
    EXPECT_TRUE(notes.getUploadFlag());

    Value data = notes.takeUpload(true);
    EXPECT_EQ(data["note"].stringValue(), "line \n \n");
    EXPECT_FALSE(notes.getUploadFlag());
    // Without the flag any network will do.
    EXPECT_FALSE(notes.takeUpload(false).isNull());
}

// The lines after an upload began start a file of their own, so that the
// answer removes the files it sent whole and never rewrites one: no file is
// put in place (nor synced) on the main thread.
TEST_F(BehaviourLogTest, TheAnswerRemovesOnlyWhatWasSent) {
    // Two older files are sent together, newest first. The manager then treats both as sent.
    write("1", "old one \n");
    write("2", "old two \n");
    Value data = notes.takeUpload(true);
    ASSERT_FALSE(data.isNull());
    EXPECT_EQ(data["note"].stringValue(), "old two \n \nold one \n \n");
    // These per-thread counters are read before the notes and removals. The equality checks at the
    // end show that neither call wrote or synced through AtomicFile on this thread.
    const std::uint64_t written = platform::AtomicFile::bytesWrittenOnThisThread();
    const std::uint64_t syncs = platform::AtomicFile::syncsOnThisThread();
    // Because an upload is in flight, this note opens file 3 instead of appending to file 2, so
    // file 2 can later be removed whole.
    notes.writeNote("after the upload began");
    // The answer removes files 1 and 2, which were sent, and leaves file 3, which was not.
    notes.removeAllFiles();
    EXPECT_EQ(notes.allFiles(), std::vector<std::string>{"3"});
    EXPECT_EQ(read("3"), "after the upload began \n");
    // A second answer has nothing left to remove; the next line joins the file.
    notes.removeAllFiles();
    notes.writeNote("later");
    EXPECT_EQ(read("3"), "after the upload began \nlater \n");
    EXPECT_EQ(platform::AtomicFile::bytesWrittenOnThisThread(), written);
    EXPECT_EQ(platform::AtomicFile::syncsOnThisThread(), syncs);

    // A sent file that changed since (another program's lines) is kept whole.
    Value again = notes.takeUpload(true);
    // This second upload sends file 3. The test then rewrites file 3 behind the manager's back, as
    // another writer would.
    ASSERT_FALSE(again.isNull());
    write("3", "after the upload began \nlater \nadded elsewhere \n");
    LogCapture log;
    // The file's content no longer matches what was sent. It is therefore kept, and exactly one
    // error is logged.
    notes.removeAllFiles();
    EXPECT_EQ(notes.allFiles(), std::vector<std::string>{"3"});
    EXPECT_EQ(log.errors.size(), 1u);
}

// With no files, both calls report nothing. generatedString gives nullopt rather than an empty
// string.
TEST_F(BehaviourLogTest, NoFilesNothingToSend) {
    EXPECT_TRUE(notes.takeUpload(true).isNull());
    EXPECT_EQ(notes.generatedString(), std::nullopt);
}

// A record of more than 1100 bytes is cut so that the framed line, without its " \n", is at most
// 1022 bytes. The line also ends within one character's width of that cap and never inside a
// multi-byte character.
TEST_F(BehaviourLogTest, LongRecordsAreCutOnACharacterBoundary) {
    std::string chinese;
    // Each character here is 3 bytes, so the loop stops at 367 characters, or 1101 bytes.
    while (chinese.size() < 1100)
        chinese += "楼";
    writeBehaviourLog("1007|" + chinese);
    std::string line = read("1");
    ASSERT_GE(line.size(), 3u);
    std::string kept = line.substr(0, line.size() - 2); // without " \n"
    EXPECT_LE(kept.size(), 1022u);
    EXPECT_GT(kept.size(), 1022u - 3);
    // Cutting at the string's own length changes nothing only if the last character is whole.
    EXPECT_EQ(Utf8Text::cut(kept, kept.size()), kept) << "ends inside a character";

    // A record the model already cut inside a character loses the broken end.
    EXPECT_EQ(Utf8Text::cut(std::string("1007|楼").substr(0, 7), 1022), "1007|");
    // Other stray bytes are kept as they are (the upload's JSON replaces them).
    EXPECT_EQ(Utf8Text::cut("a\xff"
                            "b",
                            1022),
              "a\xff"
              "b");
    // Five bytes would end inside the second 3-byte character, so only the first is kept.
    EXPECT_EQ(Utf8Text::cut("楼楼", 5), "楼");
}

// The file holds two stray bytes. In the upload's JSON, each one becomes the same three-byte
// replacement sequence; the file itself is not checked.
TEST_F(BehaviourLogTest, InvalidBytesInTheLogAreReplacedInTheUpload) {
    write("1", "bad \xff\xfe bytes \n");
    Value data = notes.takeUpload(true);
    std::string json = data.toJson();
    EXPECT_NE(json.find("bad \xEF\xBF\xBD\xEF\xBF\xBD bytes"), std::string::npos) << json;
}

namespace {

// The counters' fixture uses the same pinned clock, so each entry's date is fixed for the day.
class BehaviourLogCountersTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        platformClock.set(1797210307);
    }

    // Builds one drop as the counters expect it. The count and value are numbers, while the type
    // is a string, and the summed entries keep that shape.
    static Value drop(int kind, int value) {
        Value params;
        params.set("count", 1);
        params.set("type", std::to_string(kind));
        params.set("value", value);
        return params;
    }
    // The counters are persisted here as base64 of their JSON dictionary.
    fs::path store() const { return tables->documentsDir() / "encode" / "game_analytics.data"; }
    QYGameAnalytics& counters() { return QYGameAnalytics::getInstance(); }
};

} // namespace

// Kind 1 entries merge by date and type. The two type 2 drops become count 2 and value 100+50=150,
// while type 3 keeps its own entry.
TEST_F(BehaviourLogCountersTest, RandomDropsAddUpPerDayAndKind) {
    counters().event(1, drop(2, 100));
    counters().event(1, drop(2, 50));
    counters().event(1, drop(3, 7));
    Value list = counters().listInAnalytics(1);
    ASSERT_EQ(list.count(), 2u);
    // Summing keeps the keys in their order and appends the date last.
    EXPECT_EQ(list.at(0).toJson(), R"({"count":2,"type":"2","value":150,"date":"2026-12-14"})");
    EXPECT_EQ(list.at(1)["value"].intValue(), 7);

    // A day later the date differs, so the same type starts a third entry instead of merging.
    platformClock.advance(24 * 3600);
    counters().event(1, drop(2, 10));
    list = counters().listInAnalytics(1);
    ASSERT_EQ(list.count(), 3u);
    EXPECT_EQ(list.at(2)["date"].stringValue(), "2026-12-15");
}

// Kind 4 entries add their counts per day, and kind 5 entries are appended one by one. Kinds 0 and
// 6 are dropped, so only "4" and "5" appear.
TEST_F(BehaviourLogCountersTest, NoticesCountDecorationsAppendOthersAreIgnored) {
    Value once;
    once.set("count", 1);
    counters().event(4, once);
    counters().event(4, once);
    Value floor;
    floor.set("floor_id", 2003);
    counters().event(5, floor);
    counters().event(5, floor);
    counters().event(0, floor);
    counters().event(6, floor);
    EXPECT_EQ(counters().analyticsDictionary().toJson(),
              R"({"4":[{"count":2,"date":"2026-12-14"}],)"
              R"("5":[{"floor_id":2003,"date":"2026-12-14"},{"floor_id":2003,"date":"2026-12-14"}]})");
}

TEST_F(BehaviourLogCountersTest, TheStoreSurvivesARestartAndACorruptOneStartsEmpty) {
    counters().event(1, drop(2, 100));
    counters().save();
    Value before = counters().analyticsDictionary();
    // save hands the write to the file queue. Without this wait, the store might not exist yet
    // when it is read.
    FileWriteQueue::getInstance().waitForQueue(); // written off the main thread
    auto text = platform::AtomicFile::readFile(store());
    ASSERT_TRUE(text);
    EXPECT_EQ(platform::Crypto::base64Decode(*text), before.toJson());

    // Dropping the singleton makes the next getInstance load from the store, which shows the
    // dictionary survives a restart.
    QYGameAnalytics::resetForTests();
    EXPECT_EQ(counters().analyticsDictionary(), before);

    // The store is tried as empty, as text that isn't base64, as base64 of non-JSON, and as base64
    // of a JSON array rather than an object. Each one loads as an empty dictionary with exactly
    // one logged error.
    for (const char* bad : {"", "not base64!", "bm90IGpzb24=" /* "not json" */, "WzEsMl0=" /* [1,2] */}) {
        TableFixtures::writeBytes(store(), bad);
        QYGameAnalytics::resetForTests();
        LogCapture log;
        EXPECT_EQ(counters().analyticsDictionary().count(), 0u) << bad;
        EXPECT_EQ(log.errors.size(), 1u) << bad;
    }
}

// Sums the counters' file holds at the ends of the 64-bit range stay there
// as the day's drops add to them.
TEST_F(BehaviourLogCountersTest, SumsKeptAtTheEndsOfTheRangeStayThere) {
    // No save has run in this test, so the folder must be created before the file is planted.
    fs::create_directories(store().parent_path());
    // The planted store holds a type 2 entry whose count and value sit at the int64 maximum, and a
    // type 3 entry whose value sits at the minimum.
    TableFixtures::writeBytes(
        store(),
        platform::Crypto::base64Encode(
            R"({"1":[{"count":9223372036854775807,"type":"2","value":9223372036854775807,)"
            R"("date":"2026-12-14"},{"count":1,"type":"3","value":-9223372036854775808,"date":"2026-12-14"}]})"));
    QYGameAnalytics::resetForTests();
    // Adding 1 to the count and 100 to the value would pass the maximum, so both stay at the
    // maximum.
    counters().event(1, drop(2, 100));
    Value kind2 = counters().listInAnalytics(1).at(0);
    EXPECT_EQ(kind2["count"].longLongValue(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(kind2["value"].longLongValue(), std::numeric_limits<std::int64_t>::max());
    // Adding 7 to the minimum stays in range, so the result is exactly min+7.
    counters().event(1, drop(3, 7));
    EXPECT_EQ(counters().listInAnalytics(1).at(1)["value"].longLongValue(),
              std::numeric_limits<std::int64_t>::min() + 7);
}

// uploadData is null while nothing is counted. An answer carrying a "net_error" or "server_error"
// key leaves the counters as sent, while an array answer counts as success, empties them and saves
// the empty state.
TEST_F(BehaviourLogCountersTest, TheUploadAnswerEmptiesOnlyOnSuccess) {
    EXPECT_TRUE(counters().uploadData().isNull());
    counters().event(1, drop(2, 100));
    Value sent = counters().uploadData();
    EXPECT_EQ(sent["1"].count(), 1u);

    for (const char* error : {"net_error", "server_error"}) {
        Value answer;
        answer.set(error, "1");
        counters().uploadFinished(answer);
        EXPECT_EQ(counters().analyticsDictionary(), sent) << error;
    }
    counters().uploadFinished(Value(Value::Array{}));
    EXPECT_EQ(counters().analyticsDictionary().count(), 0u);
    // Reloading from the store proves the empty counters reached the disk, not just memory.
    QYGameAnalytics::resetForTests();
    EXPECT_EQ(counters().analyticsDictionary().count(), 0u) << "the emptied counters were saved";
}

using BehaviourLogAnalyticsTest = ControllerTest;

TEST_F(BehaviourLogAnalyticsTest, EventsAndPlayerFactsReachTheServicesWithoutTheirKeys) {
    LogCapture log;
    // Starting the session starts both recording services and sets the channel on the second one.
    Analytics::statSession();
    RecordingAnalyticsService& flurry = Analytics::flurry();
    RecordingAnalyticsService& talkingData = Analytics::talkingData();
    ASSERT_TRUE(flurry.isStarted());
    ASSERT_TRUE(talkingData.isStarted());
    EXPECT_EQ(talkingData.channel(), "brask");

    // An event with an empty name reaches neither service, which is why three calls leave two
    // events.
    Analytics::event("");
    Value params;
    params.set("数量", "1");
    Analytics::event("打开充值界面次数", params);
    Analytics::event("launch");
    ASSERT_EQ(flurry.events().size(), 2u);
    ASSERT_EQ(talkingData.events().size(), 2u);
    EXPECT_EQ(flurry.events()[0].params, params);
    EXPECT_EQ(flurry.events()[0].label, "");
    // The second service receives the fixed label "操作" with the same parameters, while the first
    // receives an empty label.
    EXPECT_EQ(talkingData.events()[0].label, "操作");
    EXPECT_EQ(talkingData.events()[0].params, params);
    // An event sent without parameters arrives with null parameters, not an empty dictionary.
    EXPECT_TRUE(talkingData.events()[1].params.isNull());

    // Player facts go only to the first service. The second keeps an empty user id and gender.
    Analytics::setUserID("DEVICE-brask");
    Analytics::setAge(30);
    Analytics::setGender("f");
    EXPECT_EQ(flurry.userId(), "DEVICE-brask");
    EXPECT_EQ(flurry.age(), 30);
    EXPECT_EQ(flurry.gender(), "f");
    EXPECT_EQ(talkingData.userId(), "");
    EXPECT_EQ(talkingData.gender(), "");

    // The keys are read from Settings and searched for in everything the capture logged, which
    // must contain neither.
    platform::Settings settings;
    EXPECT_EQ(log.allText().find(settings.flurryKey()), std::string::npos);
    EXPECT_EQ(log.allText().find(settings.talkingDataId()), std::string::npos);
}

TEST_F(BehaviourLogTest, TheModelsRecordsErrorsAndCountersArriveThroughThePort) {
    Analytics::statSession();
    ControllerModelPort controllerPort;
    // Installing the controller's port sends the model's records, errors and events into the
    // controller until the fixture's port is put back at 324.
    ModelPort::install(&controllerPort);
    // The %f format prints 0.0 as "0.000000", which is the text expected in file 1.
    BehaviourLog::write("%d|%d|%d|%d|%d|%d|%f|%d|%f", 1011, 2003, 3, 10, 10, 490, 0.0, 20000, 0.0);
    // The model's error report lands in DataError as one entry.
    General::reportError("Shop.cpp", "restock", 12, "shop 3 has no goods");
    ModelPort::get().gameAnalyticsEvent(5, {{"floor_id", 2003}});
    ModelPort::get().addAnalyticsEvent("建造楼层次数", {{"数量", "1"}});
    // The fixture's own port is restored before the checks, so the controller's port is no longer
    // used once it goes out of scope.
    ModelPort::install(&port);

    EXPECT_EQ(read("1"), "[2026/12/14 09:05:07]{1011|2003|3|10|10|490|0.000000|20000|0.000000} \n");
    EXPECT_EQ(DataError::getInstance().getCurrentInfo().count(), 1u);
    EXPECT_EQ(QYGameAnalytics::getInstance().listInAnalytics(5).at(0)["floor_id"].intValue(), 2003);
    ASSERT_EQ(Analytics::talkingData().events().size(), 1u);
    EXPECT_EQ(Analytics::talkingData().events()[0].params.toJson(), R"({"数量":"1"})");
}
