/*
 * Tests that logging in to the fake game server also uploads the behaviour log as a 1044 request
 * and the analytics counters as a 1057 request. Each login is followed by settle so requests and
 * answers complete before the checks. DailyNoteManager and QYGameAnalytics are shared singletons,
 * so each test fills them before logging in. The checks then read the recorded requests and the
 * state left after the answers.
 */
#include "ServerTestSupport.h"

#include "controller/DailyNoteManager.h"
#include "controller/NetManager.h"
#include "controller/QYGameAnalytics.h"

#include "platform/AtomicFile.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::Value;
using testserver::GameFault;
using testserver::GameRequest;

namespace {

// The behaviour log and the own counters going to the game server with the login answer.
class BehaviourLogServerTest : public ServerTest {
  protected:
    // settle is needed so the login and any uploads it starts are answered before the test looks.
    void login() {
        NetManager::getInstance().login();
        settle();
    }
    fs::path notes() const { return tables->documentsDir() / DailyNoteManager::kFolder; }
    // One counter event whose value field the upload must carry through.
    static Value drop() { return Value::Dictionary{{"count", 1}, {"type", "2"}, {"value", 100}}; }

    DailyNoteManager& log = DailyNoteManager::getInstance();
    QYGameAnalytics& counters = QYGameAnalytics::getInstance();
};

} // namespace

TEST_F(BehaviourLogServerTest, TheLoginAnswerSendsTheLogAndTheCountersOnlyWhenThereAreAny) {
    login();
    // With no notes and no counters, the login sends neither upload.
    EXPECT_TRUE(requestsOf("1044").empty());
    EXPECT_TRUE(requestsOf("1057").empty());

    log.writeNote("[2026/12/14 09:05:07]{1031|5}");
    counters.event(1, drop());
    // Clearing the recorded requests leaves only the second login's requests to be counted.
    server.clearRequests();
    login();
    std::vector<GameRequest> notes = requestsOf("1044");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].method, "POST");
    // The note is sent followed by " \n \n".
    EXPECT_EQ(notes[0].dataFor("1044")["note"].stringValue(), "[2026/12/14 09:05:07]{1031|5} \n \n");
    std::vector<GameRequest> analytics = requestsOf("1057");
    ASSERT_EQ(analytics.size(), 1u);
    // The counters are keyed by event number as a text, here "1", with the events in an array.
    EXPECT_EQ(analytics[0].dataFor("1057")["1"].at(0)["value"].intValue(), 100);
}

TEST_F(BehaviourLogServerTest, AnsweredUploadsRemoveWhatWasSent) {
    // An empty array, not a dictionary, is the success answer here.
    server.setData("1057", Value(Value::Array{})); // a success carries no dictionary
    log.writeNote("sent");
    counters.event(1, drop());
    login();
    EXPECT_EQ(requestsOf("1044").size(), 1u);
    // The sent note files are removed once the 1044 upload is answered.
    EXPECT_TRUE(log.allFiles().empty()) << "the 1044 answer removed the sent file";
    EXPECT_EQ(counters.analyticsDictionary().count(), 0u) << "the 1057 answer emptied the counters";
}

TEST_F(BehaviourLogServerTest, TheWifiGateHoldsTheLogWhileTheFlagIsSet) {
    log.writeNote("line");
    log.saveUploadFlag(true);
    // Upload flag set and no Wi-Fi: the log must be held back.
    reachability.setWifiReachable(false);
    login();
    EXPECT_TRUE(requestsOf("1044").empty());
    EXPECT_TRUE(log.getUploadFlag());
    // The note file named "1" stays on disk.
    EXPECT_TRUE(fs::exists(notes() / "1"));

    reachability.setWifiReachable(true);
    login();
    EXPECT_EQ(requestsOf("1044").size(), 1u);
    // Once Wi-Fi is reachable, the log is sent and the flag is cleared.
    EXPECT_FALSE(log.getUploadFlag());
}
