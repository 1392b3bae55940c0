/*
 * Tests of the hourly error-line store and of the report that sends it to the local server.
 * ReportsTest drives DataError directly. Lines are grouped under an hour key taken from the fake
 * clock and written to the documents directory through FileWriteQueue. The store is bounded in
 * lines and bytes, and an unreadable file is set aside as .corrupt. ReportsServerTest sends
 * reports through DataHttpEngine to a served endpoint and checks the form fields and that only a
 * confirming answer removes the sent lines. It also checks which report types and reachability
 * states send nothing; every report waits for the engine's queue and the save queue before
 * requests are counted.
 */
#include "ServerTestSupport.h"

#include "controller/DataError.h"
#include "controller/DataHttpEngine.h"
#include "controller/FileWriteQueue.h"
#include "controller/GameConvert.h"
#include "controller/JsonData.h"
#include "controller/NullServices.h"

#include "platform/Crypto.h"

#include "platform/AtomicFile.h"
#include "platform/LogCapture.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using platform::Value;

namespace {

// The error store in the fixture's home; the clock at 2026/12/14 09:05:07 local.
class ReportsTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // Every hour key in these tests follows from this instant: the key is 2026121409 here and
        // 2026121410 after the clock advances 3600 seconds.
        platformClock.set(1797210307);
    }
    DataError& store = DataError::getInstance();
    // The file the store's queued writes land in; tests read it only after the write queue has
    // drained.
    fs::path file() const { return tables->documentsDir() / "dataError.plist"; }
};

} // namespace

// Keys are the hour as yyyymmddhh, and each key's array keeps lines in the order they were saved.
TEST_F(ReportsTest, LinesAreKeptPerHourInTheOrderWritten) {
    EXPECT_TRUE(store.getAllError().isNull());
    store.saveErrorInfo("first");
    store.saveErrorInfo("second");
    platformClock.advance(3600);
    store.saveErrorInfo("third");
    // Writes go through the queue, so the file is compared only once the queue is empty.
    FileWriteQueue::getInstance().waitForQueue();
    EXPECT_EQ(platform::AtomicFile::readFile(file()),
              std::optional<std::string>(R"({"2026121409":["first","second"],"2026121410":["third"]})"));
    // getCurrentHour follows the clock, and getCurrentInfo returns only the lines under that
    // hour's key.
    EXPECT_EQ(store.getCurrentHour(), "2026121410");
    EXPECT_EQ(store.getCurrentInfo().toJson(), R"(["third"])");

    store.deleteAllError();
    FileWriteQueue::getInstance().waitForQueue();
    // Deleting everything writes an empty dictionary rather than removing the file.
    EXPECT_EQ(platform::AtomicFile::readFile(file()), std::optional<std::string>("{}"));
    // The next game reads what this one left.
    store.saveErrorInfo("fourth");
    FileWriteQueue::getInstance().waitForQueue();
    // resetForTests drops the in-memory store, so this read must come from the file, which shows
    // the line saved after the deletion was persisted.
    DataError::resetForTests();
    EXPECT_EQ(store.getAllError().toJson(), R"({"2026121410":["fourth"]})");
}

// A line goes to the store at once and to its file off the main thread:
// while the disk takes nothing (the file queue held), lines keep coming
// and the store has them; the file gets the newest store once the disk
// moves, and the game's end writes what is still on its way.
TEST_F(ReportsTest, LinesReachTheFileOffTheMainThreadAndAtTheEnd) {
    FileWriteQueue& writes = FileWriteQueue::getInstance();
    // hold keeps the queue from writing, so the test sees the store's state before the disk is
    // touched.
    writes.hold();
    // A per-thread count of bytes AtomicFile wrote; if it is unchanged after two saves,
    // saveErrorInfo did no file writing on the calling thread.
    const std::uint64_t written = platform::AtomicFile::bytesWrittenOnThisThread();
    store.saveErrorInfo("first");
    store.saveErrorInfo("second");
    EXPECT_EQ(platform::AtomicFile::bytesWrittenOnThisThread(), written);
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(store.getCurrentInfo().toJson(), R"(["first","second"])");
    writes.release();
    writes.waitForQueue();
    EXPECT_EQ(platform::AtomicFile::readFile(file()),
              std::optional<std::string>(R"({"2026121409":["first","second"]})"));

    writes.hold();
    store.saveErrorInfo("third");
    // stop writes what is still queued before it returns, so the file already holds the third line
    // without a waitForQueue.
    writes.stop();
    EXPECT_EQ(platform::AtomicFile::readFile(file()),
              std::optional<std::string>(R"({"2026121409":["first","second","third"]})"));
}

TEST_F(ReportsTest, AConfirmedReportRemovesOnlyTheLinesItSent) {
    store.saveErrorInfo("sent");
    // linesOf records the lines a report covers. deleteSent later removes exactly those, so a line
    // saved afterwards in the same hour, and lines of a later hour, survive.
    DataError::Sent sent = store.linesOf(store.getAllError());
    store.saveErrorInfo("stored after the report was built");
    platformClock.advance(3600);
    store.saveErrorInfo("next hour");
    store.deleteSent(sent);
    EXPECT_EQ(store.getAllError().toJson(),
              R"({"2026121409":["stored after the report was built"],"2026121410":["next hour"]})");
}

// The store keeps at most kMostLines lines and kMostBytes bytes of them,
// the oldest going first, each line cut to kMostLineBytes; a report built
// before the oldest went removes, once confirmed, only what it sent and
// the store still holds. A file an earlier version let grow past what the
// store ever holds is not read.
TEST_F(ReportsTest, TheStoreIsBoundedTheOldestLinesGoingFirst) {
    // Counts lines across every hour key of the store.
    auto total = [this] {
        std::size_t lines = 0;
        const Value all = store.getAllError();
        for (const auto& [hour, kept] : all.dictionary())
            lines += kept.count();
        return lines;
    };
    // Each case gives the line size, how many lines are written, and how many the bounds should
    // leave. The byte-bound cases count 3 bytes per line on top of its text.
    const struct {
        const char* what;
        std::size_t lineBytes, lines, kept;
    } cases[] = {
        {"short lines, by their number", 10, DataError::kMostLines + 50, DataError::kMostLines},
        {"lines of 1,000 bytes, by their bytes", 1000, 100, DataError::kMostBytes / 1003},
        {"lines of 5,000 bytes, each cut", 5000, 60, DataError::kMostBytes / (DataError::kMostLineBytes + 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store.deleteAllError();
        for (std::size_t i = 0; i < c.lines; ++i) {
            // Each line starts with its index and a space, so the oldest and newest survivors can
            // be identified after the oldest are dropped.
            std::string line = std::to_string(i) + " ";
            line.resize(c.lineBytes, 'x');
            store.saveErrorInfo(line);
        }
        EXPECT_EQ(total(), c.kept);
        const Value lines = store.getCurrentInfo();
        ASSERT_EQ(lines.count(), c.kept);
        // With c.lines written and c.kept kept, the first survivor has index c.lines - c.kept. For
        // example, kMostLines + 50 short lines leave index 50 first.
        EXPECT_TRUE(lines.at(0).stringValue().starts_with(std::to_string(c.lines - c.kept) + " "));
        EXPECT_TRUE(lines.at(c.kept - 1).stringValue().starts_with(std::to_string(c.lines - 1) + " "));
        EXPECT_LE(lines.at(0).stringValue().size(), DataError::kMostLineBytes);
        FileWriteQueue::getInstance().waitForQueue();
        // The file may pass kMostBytes only by its JSON framing, allowed 64 bytes here.
        EXPECT_LE(platform::AtomicFile::readFile(file()).value_or("").size(), DataError::kMostBytes + 64);
    }

    // A report of the store; then as many lines again, the report's going.
    const Value reported = store.getAllError();
    // The report covers the store as the last case left it, full of cut 5000-byte lines. Saving
    // half as many again pushes out the older half of the reported lines. deleteSent then removes
    // the reported lines still held, which leaves exactly the new half.
    DataError::Sent sent = store.linesOf(reported);
    const std::size_t half = total() / 2;
    for (std::size_t i = 0; i < half; ++i)
        store.saveErrorInfo(std::string(5000, 'n'));
    store.deleteSent(sent);
    EXPECT_EQ(total(), half) << "the lines since the report stay, and only they";

    // A file past its bound, once what the store asked of the disk is there.
    FileWriteQueue::getInstance().waitForQueue();
    LogCapture log;
    // One line of kMostFileBytes bytes plus its framing puts the file over kMostFileBytes. The
    // reload must refuse it, move it aside with a .corrupt suffix and log one error.
    TableFixtures::writeBytes(file(), R"({"2024010112": [")" + std::string(DataError::kMostFileBytes, 'o') +
                                          R"("]})");
    DataError::resetForTests();
    EXPECT_TRUE(store.getAllError().isNull());
    EXPECT_TRUE(fs::exists(fs::path(file()) += ".corrupt"));
    EXPECT_EQ(log.errors.size(), 1u) << log.allText();
}

TEST_F(ReportsTest, AnUnreadableStoreReadsEmptyAndIsKeptAside) {
    // An empty file, text that is not JSON, a JSON array instead of a dictionary, and bytes that
    // are not UTF-8 must each read as an empty store.
    for (const char* bad : {"", "not json", "[1,2]", "\xff\xfe"}) {
        TableFixtures::writeBytes(file(), bad);
        DataError::resetForTests(); // the next game's store
        // The capture starts after the reset, so the single expected error is logged when the
        // store is first used.
        LogCapture log;
        EXPECT_TRUE(store.getAllError().isNull()) << bad;
        store.saveErrorInfo("line");
        // A store that read empty still takes new lines normally.
        EXPECT_EQ(store.getCurrentInfo().toJson(), R"(["line"])") << bad;
        FileWriteQueue::getInstance().waitForQueue();
        if (std::string(bad).empty()) continue; // an empty file holds nothing to keep
        EXPECT_EQ(platform::AtomicFile::readFile(fs::path(file()) += ".corrupt"),
                  std::optional<std::string>(bad));
        EXPECT_EQ(log.errors.size(), 1u) << bad;
        fs::remove(file());
    }
}

namespace {

// The report endpoint of the local server; a device with fixed facts.
class ReportsServerTest : public ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        platformClock.set(1797210307);
        // These fixed facts appear verbatim in the report's form fields.
        device.uid = "0123456789abcdef0123456789abcdef-brask";
        device.version = "6.1.0";
        device.model = "x86_64";
        device.gameVersion = "1.2.0";
    }

    // Sends a report and waits until it is answered (or nothing went out):
    // a kept damaged save is read on the save's queue first, and removed
    // there once the report is confirmed.
    void report(int type, bool reachable = true) {
        // Requests already made are counted first, so sent is the number this report added.
        std::size_t before = files.requestsFor(DataHttpEngine::kPath).size();
        // The callback stands for reachability; false must stop the report before any request.
        engine.sendReport(type, device, [reachable] { return reachable; });
        // The first flush lets a kept damaged save be read on the save's queue. The flush after
        // the answers lets its removal run, so type 7 tests can see error.json gone.
        JsonData::getInstance().flush();
        drain();
        engine.waitForQueue();
        drain();
        // pendingCount reaches zero once every request has been answered or dropped.
        ASSERT_TRUE(waitUntil([&] { return engine.pendingCount() == 0; }));
        JsonData::getInstance().flush();
        sent = files.requestsFor(DataHttpEngine::kPath).size() - before;
    }
    std::map<std::string, std::string> lastForm() {
        auto requests = files.requestsFor(DataHttpEngine::kPath);
        // Returns an empty map when nothing was sent, so indexing a field of it yields an empty
        // string.
        return requests.empty() ? std::map<std::string, std::string>() : formOf(requests.back());
    }

    std::size_t sent = 0;

    DataHttpEngine& engine = DataHttpEngine::getInstance();
    DataError& store = DataError::getInstance();
    DataHttpEngine::Device device;
};

} // namespace

TEST_F(ReportsServerTest, ErrorLinesGoOutWithTheDeviceFactsAndAConfirmationRemovesWhatWasSent) {
    files.serve(DataHttpEngine::kPath, testserver::Response::ok(R"({"state": 1})", "application/json"));
    // With an empty store no request goes out, even with a confirming server.
    report(6);
    EXPECT_EQ(sent, 0u) << "an empty store sends nothing";

    store.saveErrorInfo("first");
    store.saveErrorInfo("second");
    // sendReport is called directly, rather than through report, so a line can be saved after the
    // report is built but before it is answered.
    engine.sendReport(6, device, [] { return true; });
    store.saveErrorInfo("stored after the report was built");
    engine.waitForQueue();
    drain();
    ASSERT_TRUE(waitUntil([&] { return engine.pendingCount() == 0; }));

    std::map<std::string, std::string> form = lastForm();
    // Without a weibo id the form has exactly these seven fields; data holds only the lines
    // present when the report was built.
    EXPECT_EQ(form, (std::map<std::string, std::string>{
                        {"data", R"({"2026121409":["first","second"]})"},
                        {"uid", "0123456789abcdef0123456789abcdef-brask"},
                        {"type", "6"},
                        {"version", "6.1.0"},
                        {"model", "x86_64"},
                        {"gameVersion", "1.2.0"},
                        {"jailbroken", "0"},
                    }));
    EXPECT_EQ(store.getAllError().toJson(), R"({"2026121409":["stored after the report was built"]})");

    device.weiboId = "1234567";
    report(6);
    EXPECT_EQ(lastForm()["weibo_id"], "1234567");
    // Setting weiboId adds a weibo_id field, which makes eight.
    EXPECT_EQ(lastForm().size(), 8u);
    // The confirmed report removed every line it carried, leaving an empty dictionary.
    EXPECT_EQ(store.getAllError().toJson(), "{}");
}

// Only a successful HTTP answer holding a JSON dictionary with state 1 confirms. Each case below
// still sends one request, but the store stays as it was.
TEST_F(ReportsServerTest, AnythingButAConfirmationKeepsTheData) {
    store.saveErrorInfo("kept");
    const std::string before = store.getAllError().toJson();
    struct Case {
        const char* what;
        testserver::Response answer;
    } cases[] = {
        {"state 0", testserver::Response::ok(R"({"state": 0})")},
        {"not JSON", testserver::Response::ok("<html>ok</html>")},
        {"a JSON array", testserver::Response::ok("[1]")},
        {"HTTP 500", testserver::Response::error(500, R"({"state": 1})")},
        {"a dropped connection", testserver::Response::dropped()},
    };
    for (const Case& c : cases) {
        files.serve(DataHttpEngine::kPath, c.answer);
        report(6);
        EXPECT_EQ(sent, 1u) << c.what;
        EXPECT_EQ(store.getAllError().toJson(), before) << c.what;
    }
}

// Type 7 sends the text of error.json verbatim as data. The file is removed only after
// confirmation, and with no file nothing is sent.
TEST_F(ReportsServerTest, AReplacedSaveGoesOutAsTypeSeven) {
    files.serve(DataHttpEngine::kPath, testserver::Response::ok(R"({"state": 1})"));
    report(7);
    EXPECT_EQ(sent, 0u) << "no error.json, nothing sent";

    TableFixtures::writeBytes(tables->documentsDir() / "error.json", R"({"u":{"n":"old"}})");
    report(7);
    ASSERT_EQ(sent, 1u);
    EXPECT_EQ(lastForm()["type"], "7");
    EXPECT_EQ(lastForm()["data"], R"({"u":{"n":"old"}})");
    EXPECT_FALSE(fs::exists(tables->documentsDir() / "error.json"));
}

// Only types 6 and 7 are reported: 5, 8, 9 and 10 send nothing. An unreachable network also sends
// nothing and keeps the stored line.
TEST_F(ReportsServerTest, OtherTypesAndNoNetworkSendNothing) {
    store.saveErrorInfo("line");
    for (int type : {5, 8, 9, 10}) {
        report(type);
        EXPECT_EQ(sent, 0u) << type;
    }
    report(6, false);
    EXPECT_EQ(sent, 0u);
    EXPECT_EQ(store.getCurrentInfo().count(), 1u);
}

namespace {

// The player is logged in to Sina Weibo as 1234567.
class SinaLoggedIn : public NullSocialServices {
  public:
    // Only network 1 reports a login, and its user info carries the id that becomes weibo_id.
    bool isLogIn(int network) override { return network == 1; }
    platform::Value userInfo(int network) override {
        return network == 1 ? platform::Value::Dictionary{{"id", "1234567"}} : platform::Value();
    }
};

} // namespace

// GameConvert::sendRequest builds the device itself. Its uid is the md5 hex of kKeychainUuid plus
// the -brask suffix, and it asks about the settings' reachability host.
TEST_F(ReportsServerTest, TheControllersReportCarriesTheDeviceKeyAndChecksTheReachabilityHost) {
    files.serve(DataHttpEngine::kPath, testserver::Response::ok(R"({"state": 1})"));
    store.saveErrorInfo("line");
    GameConvert& controller = GameConvert::getInstance();
    auto runReport = [&](int type) {
        std::size_t before = files.requestsFor(DataHttpEngine::kPath).size();
        controller.sendRequest(type);
        engine.waitForQueue();
        drain();
        EXPECT_TRUE(waitUntil([&] { return engine.pendingCount() == 0; }));
        return files.requestsFor(DataHttpEngine::kPath).size() - before;
    };

    // With that host unreachable, a type 6 report sends nothing and the line stays.
    reachability.setHostReachable(ControllerSetup::current().settings.reachabilityHost(), false);
    EXPECT_EQ(runReport(6), 0u);
    EXPECT_EQ(store.getCurrentInfo().count(), 1u);
    reachability.setHostReachable(ControllerSetup::current().settings.reachabilityHost(), true);
    // Even with the host reachable, type 10 sends nothing.
    EXPECT_EQ(runReport(10), 0u);

    SinaLoggedIn sina;
    ControllerSetup setup = ControllerSetup::current();
    setup.social = &sina;
    // Installing the changed setup makes the controller see the logged-in social service on its
    // next report.
    ControllerSetup::install(std::move(setup));
    ASSERT_EQ(runReport(6), 1u);
    std::map<std::string, std::string> form = lastForm();
    EXPECT_EQ(form["uid"], platform::Crypto::md5Hex(kKeychainUuid) + "-brask");
    EXPECT_EQ(form["type"], "6");
    EXPECT_EQ(form["weibo_id"], "1234567");
    EXPECT_EQ(form["gameVersion"], GameConvert::getGameVersion());
    EXPECT_EQ(form.size(), 8u);
    EXPECT_EQ(store.getAllError().toJson(), "{}");
}
