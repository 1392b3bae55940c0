#include "AppTestSupport.h"

#include "panels/DataRecoverView.h"

using namespace apptest;

// The game ends the process itself when the player takes over the server's
// copy or answers a forced update. The next start (on the home as it was
// when the process ended) takes the save as the game's own: no "changed
// outside" message, no backup in its place.
class GameEndTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        startPastTheGuide();
    }

    // The settings' data backup panel, and a tap on one of its buttons.
    void tapDataBackup(int button) {
        tapSettingsRow(40);
        auto* backup = panel<DataRecoverView>(2035);
        ASSERT_NE(backup, nullptr);
        tapView(findButton(*backup, button));
    }
    // The game started again after the process ended, its first requests answered.
    void startAfterTheEnd() {
        ASSERT_EQ(exits, std::vector<int>{0});
        restartAfterExit();
        ASSERT_TRUE(settle());
        host->advance(1);
    }
    static std::string changedSaveText() { return XMLInfo::getInfo(JsonData::kChangedSaveText); }
    std::string save() const { return readFile(home.documents() / JsonData::kSaveFile); }
};

TEST_F(GameEndTest, TheServersCopyTakenOverIsTheGameOfTheNextStart) {
    // The server keeps the two floors a new tower starts with and 20000 coins.
    std::optional<platform::Value> copy = platform::Value::fromJson(save());
    ASSERT_TRUE(copy.has_value());
    keepTwoFloors(*copy);
    platform::Value answer = platform::Value::Dictionary{};
    answer.set("game_data", copy->toJson());
    server.setData("1012", answer);

    tapDataBackup(DataRecoverView::kRestore);
    // The offer of the copy (its floors, coins and gems in styled runs).
    ASSERT_NE(topAlert(), nullptr);
    ASSERT_NE(topAlert()->applyButton(), nullptr);
    tapAlertButton(AlertView::kApplyTag);

    startAfterTheEnd();
    EXPECT_FALSE(onScreen(changedSaveText()));
    EXPECT_EQ(scene()->floorCount(), 2);
    EXPECT_EQ(scene()->menuBar()->coins(), 20000);
}

// The update check answers at the day's first login; the forced prompt has
// one button, which saves the game and ends the process.
class ForcedUpdateTest : public GameEndTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        platform::Value update = platform::Value::Dictionary{};
        update.set("need_update", 2);
        update.set("url", "https://example.com/tower");
        update.set("update_msg", "有新版本");
        server.setData("1049", update);
        serveMore();
        startTillThePrompt();
    }
    // What else the servers answer at this start.
    virtual void serveMore() {}
    // The start, until what it set off is over (the prompt is up).
    virtual void startTillThePrompt() { startPastTheGuide(); }
};

TEST_F(ForcedUpdateTest, TheSaveWrittenBeforeTheUpdateIsTheGameOfTheNextStart) {
    ASSERT_EQ(alertText(), "更新提示\n有新版本");
    tapAlertButton(AlertView::kSingleTag);
    ASSERT_EQ(exits, std::vector<int>{0});
    const std::string written = readFile(homeAtExit_->documents() / JsonData::kSaveFile);

    startAfterTheEnd();
    EXPECT_FALSE(onScreen(changedSaveText()));
    EXPECT_TRUE(save() == written) << "replaced by the backup";
    EXPECT_EQ(scene()->floorCount(), 4);
    EXPECT_EQ(scene()->menuBar()->coins(), 1234);
}

// The process ends on the prompt's button whatever a server does: a table the
// login's check marked, fetched from a static server that sends a byte every
// two seconds, is given up at once, with most of it still to come.
class ForcedUpdateWithASlowTableTest : public ForcedUpdateTest {
  protected:
    void serveMore() override {
        server.setData("1043", dataFileCheck("sys_task", "7"));
        server.server().serve("/xml/sys_task", tricklingTable());
    }
    // The start, until its requests have their answers and the prompt is up:
    // the table is still coming.
    void startTillThePrompt() override {
        writeTowerSave();
        start();
        ASSERT_TRUE(waitUntil([this] {
            return NetManager::getInstance().outstandingCount() == 0 && alertText() == "更新提示\n有新版本";
        }));
        host->advance(1);
    }
};

TEST_F(ForcedUpdateWithASlowTableTest, TheProcessEndsWithoutWaitingForIt) {
    // The fetch runs on its own thread: let it reach the server first.
    ASSERT_FALSE(server.server().requestsFor("/xml/sys_task", 1, kLongestWait).empty());
    ASSERT_EQ(alertText(), "更新提示\n有新版本");
    tapAlertButton(AlertView::kSingleTag);
    ASSERT_EQ(exits, std::vector<int>{0});
    std::vector<testserver::Departure> gone = server.server().departures(1, kLongestWait);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_LT(gone[0].sent, gone[0].size / 4);
}
