/*
 * Tests of save upload, backup, download and reset against a logged-in game server. SetUp records
 * a 13-floor server copy in serverCopy, then removes floor 13 and lowers coins and gems to make
 * the local save, whose text is localText. known refers to JsonData's last downloaded copy. An
 * upload compares its floor count with the local tower, and a successful upload replaces known
 * with the uploaded save. Requests are told apart by action: 1011 uploads, 1012 fetches the server
 * copy, 1035 fetches the transfer code and 1023 resets.
 */
#include "ServerTestSupport.h"

#include "controller/GameConvert.h"
#include "controller/JsonConvert.h"
#include "controller/JsonData.h"
#include "controller/NetManager.h"

#include "model/General.h"

#include "platform/AtomicFile.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::Value;
using testserver::GameFault;
using testserver::GameRequest;

namespace {

// A logged-in game server, a local tower of 12 rough floors, and a server
// copy of 13 floors with 5000 coins and 77 gems.
class SaveUploadTest : public ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        // Message rows by id: the uploading banner text, the download question, the upload failure
        // and another message.
        tables->writeBundle("sys_info_zh-Hans", TableFixtures::rows(R"(
            <r id="1220" info="正在备份数据"/><r id="2039" info="是否使用服务器上的存档？"/>
            <r id="2080" info="网络连接失败，备份没有完成。"/><r id="2081" info="存档在游戏外被修改过。"/>)"));
        reload();
        server.setData("1011", Value(Value::Array{})); // a stored save answers with no dictionary
        for (int floor = 1; floor <= 13; ++floor)
            addFloor(floor, 2001);
        General::userInfo[0].coins = 5000;
        General::userInfo[0].gems = 77;
        // A round trip through JSON copies the 13-floor state before it is changed.
        serverCopy = *JsonConvert::getInstance().jsonToData(JsonConvert::getInstance().dataToJson());
        General::floorInfoMap.erase(13);
        General::userInfo[0].coins = 100;
        General::userInfo[0].gems = 3;
        localText = JsonConvert::getInstance().dataToJson();
        // The view reports 12 floors shown, matching the local tower.
        netView.shownFloors = 12;
        login();
    }

    void login() {
        NetManager::getInstance().login();
        settle();
        // SetUp requires exactly one login; the recorded requests and calls are then cleared, so
        // each test sees only its own.
        ASSERT_EQ(server.loginCount(), 1);
        server.clearRequests();
        netView.calls.clear();
        netShell.calls.clear();
    }
    // A minimal save holding only an f list of n floors, enough for the floor comparison.
    static Value withFloors(int floors) {
        Value save = Value::Dictionary{};
        Value list = Value::Array{};
        for (int i = 0; i < floors; ++i)
            list.append(Value::Dictionary{{"fn", i + 1}});
        save.set("f", list);
        return save;
    }

    GameConvert& controller = GameConvert::getInstance();
    // A reference, so assigning to known sets the controller's known copy directly.
    Value& known = JsonData::getInstance().tmpDownloadData;
    Value serverCopy;
    std::string localText;
};

} // namespace

TEST_F(SaveUploadTest, TheAutomaticUploadSendsTheSaveUnlessTheServerCopyIsLarger) {
    // Equal floor counts, 12 and 12, allow the automatic upload, which sends cover 0 with failure
    // tips off.
    known = withFloors(12);
    controller.uploadData();
    settle();
    std::vector<GameRequest> uploads = requestsOf("1011");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].method, "POST");
    EXPECT_EQ(uploads[0].dataFor("1011")["game_data"].stringValue(), localText);
    EXPECT_EQ(uploads[0].dataFor("1011")["cover"].stringValue(), "0");
    EXPECT_FALSE((*NetManager::getInstance().sentRequests().back().options)["failedShowTips"].boolValue());
    EXPECT_EQ(known["f"].count(), 12u) << "the known copy is the uploaded save";
    EXPECT_EQ(known, *JsonConvert::getInstance().jsonToData(localText));
    // The banner shows at the start and is removed with the success text once two seconds have
    // passed.
    loop.advance(2);
    EXPECT_EQ(netShell.callsStarting("showUploadingView"),
              std::vector<std::string>{"showUploadingView 正在备份数据"});
    EXPECT_EQ(netShell.callsStarting("removeUploadView"),
              std::vector<std::string>{"removeUploadView 备份成功！"});

    netShell.calls.clear();
    // A known copy of 13 floors is larger than the 12-floor tower, so the upload is skipped
    // without any banner or notice.
    known = withFloors(13);
    controller.uploadData();
    settle();
    EXPECT_EQ(requestsOf("1011").size(), 1u) << "a larger server copy is not overwritten";
    EXPECT_TRUE(netShell.calls.empty());
    EXPECT_TRUE(netView.calls.empty()) << "without a notice";
}

TEST_F(SaveUploadTest, NoBackupSwitchOrNoNetworkUploadsNothing) {
    // Each gate alone, the backup switch off or no internet, stops the upload.
    General::userInfo[0].backupData = false;
    controller.uploadData();
    General::userInfo[0].backupData = true;
    reachability.setInternetReachable(false);
    controller.uploadData();
    settle();
    EXPECT_TRUE(requestsOf("1011").empty());
    EXPECT_TRUE(netShell.calls.empty());
}

TEST_F(SaveUploadTest, ASecondScheduledUploadReplacesTheFirst) {
    // The second call restarts the 10-second wait: nothing is sent at 14 s, which is 9 s after the
    // second call, and one upload is sent by 15.5 s.
    controller.scheduleUploadData(10);
    loop.advance(5);
    controller.scheduleUploadData(10);
    loop.advance(9);
    settle();
    EXPECT_TRUE(requestsOf("1011").empty());
    loop.advance(1.5);
    settle();
    EXPECT_EQ(requestsOf("1011").size(), 1u);
}

TEST_F(SaveUploadTest, FailuresShowTheFailedBannerAndKeepTheKnownCopy) {
    known = withFloors(12);
    // A dropped connection shows the failure message and the failure banner, and known keeps the
    // copy from before.
    server.enqueueFault(GameFault::of(GameFault::Kind::Drop));
    controller.uploadData();
    settle();
    loop.advance(2);
    EXPECT_EQ(netView.calls, std::vector<std::string>{"showMessage 网络连接失败，备份没有完成。"});
    EXPECT_EQ(netShell.callsStarting("removeUploadView"),
              std::vector<std::string>{"removeUploadView 备份失败！"});
    EXPECT_EQ(known, withFloors(12));

    netShell.calls.clear();
    netView.calls.clear();
    // A status of false with no message also counts as failure.
    server.enqueueFault(GameFault::statusFalseWithoutMsg());
    controller.uploadData();
    settle();
    loop.advance(2);
    EXPECT_EQ(netShell.callsStarting("removeUploadView"),
              std::vector<std::string>{"removeUploadView 备份失败！"})
        << "a refusal is no success";
    EXPECT_EQ(known, withFloors(12));
}

TEST_F(SaveUploadTest, TheBannerStaysTwoSecondsFromTheStart) {
    // The upload's answer waits until the test lets it go.
    std::promise<void> release;
    // The handler blocks until release is set, bounded by kLongestWait, so the answer's timing is
    // under the test's control.
    std::shared_future<void> released = release.get_future().share();
    files.handle(testserver::GameServer::kPath, [released](const testserver::Request&) {
        released.wait_for(kLongestWait);
        return testserver::Response::ok(
            R"([{"action":"1011","status":"true","msg":"","error_code":"0","data":[]}])", "application/json");
    });
    controller.uploadData();
    ASSERT_TRUE(waitUntil([&] { return !files.requestsFor(testserver::GameServer::kPath).empty(); }));
    // The answer arrives 0.5 s after the start. The banner must stay until 2.0 s from the start:
    // removal has not happened at 0.5 + 1.49 = 1.99 s and has happened by 2.01 s.
    platformClock.advance(0.5); // the answer comes half a second after the start
    release.set_value();
    settle();
    EXPECT_TRUE(netShell.callsStarting("removeUploadView").empty());
    loop.advance(1.49);
    EXPECT_TRUE(netShell.callsStarting("removeUploadView").empty()) << "fully shown until 2.0 s";
    loop.advance(0.02);
    EXPECT_EQ(netShell.callsStarting("removeUploadView"),
              std::vector<std::string>{"removeUploadView 备份成功！"});
}

TEST_F(SaveUploadTest, TheBackupButtonAsksBeforeOverwritingALargerCopy) {
    known = serverCopy;
    controller.backupDataToServer();
    ASSERT_EQ(netView.rich.size(), 1u);
    const AttributedText& question = netView.rich[0];
    // The question lists the server copy's floors, coins and gems. Each of those three lines is a
    // run at size 14 in the same colour.
    EXPECT_EQ(question.text,
              "您已有一份数据备份在服务器：\n楼层:13\n金币:5000\n楼币:77\n您是否要覆盖以上备份数据?");
    ASSERT_EQ(question.runs.size(), 3u);
    for (const auto& run : question.runs) {
        EXPECT_EQ(std::vector<int>({run.r, run.g, run.b}), std::vector<int>({192, 1, 3}));
        EXPECT_EQ(run.fontSize, 14);
    }
    EXPECT_EQ(question.text.substr(question.runs[1].start, question.runs[1].length), "金币:5000");
    EXPECT_TRUE(requestsOf("1011").empty());

    // Answer 5 cancels and sends nothing; answer 4 uploads with cover 1, and known then becomes
    // the 12-floor local save.
    netView.answerLast(5);
    settle();
    EXPECT_TRUE(requestsOf("1011").empty()) << "cancel sends nothing";

    netView.answerLast(4);
    settle();
    std::vector<GameRequest> uploads = requestsOf("1011");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].dataFor("1011")["cover"].stringValue(), "1");
    EXPECT_EQ(netView.calls.back(), "showNotification 备份数据成功！");
    EXPECT_EQ(known["f"].count(), 12u);
}

TEST_F(SaveUploadTest, WithoutAKnownCopyTheBackupButtonFetchesItFirst) {
    // With no known copy, the button first fetches the server copy. Its 3 floors are fewer than
    // 12, so the upload follows without a question and with cover 0.
    server.setData("1012", Value::Dictionary{{"game_data", withFloors(3).toJson()}});
    controller.backupDataToServer();
    settle();
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0].actions, std::vector<std::string>{"1012"});
    EXPECT_EQ(server.requests()[1].actions, std::vector<std::string>{"1011"});
    EXPECT_EQ(server.requests()[1].dataFor("1011")["cover"].stringValue(), "0");
    EXPECT_EQ(netView.calls.back(), "showNotification 备份数据成功！");
}

TEST_F(SaveUploadTest, AServerCopyWithMoreFloorsIsOfferedAndAppliedOnlyWhenWritten) {
    // After login (true), the server copy is offered only when it has more floors than the tower;
    // from the restore button (false) it is always offered.
    controller.checkDownloadData(withFloors(12), true);
    EXPECT_TRUE(netView.calls.empty()) << "as many floors as the tower: not offered after login";
    controller.checkDownloadData(serverCopy, true);
    ASSERT_EQ(netView.rich.size(), 1u);
    EXPECT_EQ(netView.rich[0].text, "楼层:13\n金币:5000\n楼币:77\n是否使用服务器上的存档？");
    controller.checkDownloadData(withFloors(1), false);
    EXPECT_EQ(netView.rich.size(), 2u) << "the restore button always offers";

    // Answer 4 with a known copy that is not a save writes nothing and so does not restart.
    known = Value("not a save");
    controller.downloadAlertView(4);
    EXPECT_TRUE(netShell.callsStarting("openURL").empty()) << "nothing was written: no restart";
    EXPECT_TRUE(netShell.callsStarting("exitProcess").empty());

    // The existing info.json is the save the download replaces. Answer 5 does nothing; answer 4
    // writes serverCopy to it, opens the restart page and exits with 0.
    TableFixtures::writeBytes(tables->documentsDir() / "info.json", localText); // the save it replaces
    known = serverCopy;
    controller.downloadAlertView(5);
    EXPECT_TRUE(netShell.calls.empty());
    controller.downloadAlertView(4);
    EXPECT_EQ(netShell.calls,
              (std::vector<std::string>{"openURL " + server.gameHost() + "/restart.html", "exitProcess 0"}));
    EXPECT_EQ(*JsonConvert::getInstance().jsonToData(
                  *platform::AtomicFile::readFile(tables->documentsDir() / "info.json")),
              serverCopy);
}

TEST_F(SaveUploadTest, TheResetNeedsTheExactWordAndATransferCode) {
    GameConvert::setUserStatusData("generated_code",
                                   Value::Dictionary{{"generated_code", "G7"}, {"secret", "S9"}});
    // The typed word must match exactly: surrounding spaces, extra text and an empty entry are
    // each refused with false and no request.
    for (const char* typed : {" 确定 ", "确定了", ""})
        EXPECT_FALSE(controller.removeServerDataAlert(4, typed)) << typed;
    settle();
    EXPECT_TRUE(requestsOf("1023").empty());
    EXPECT_TRUE(controller.removeServerDataAlert(5, "确定")) << "cancel closes the dialog";
    settle();
    EXPECT_TRUE(requestsOf("1023").empty());

    TableFixtures::writeBytes(tables->documentsDir() / "info.json", localText);
    // The right word sends 1023 with the stored code and secret; the answer deletes info.json.
    controller.removeServerDataAlert(4, "确定");
    settle();
    std::vector<GameRequest> resets = requestsOf("1023");
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0].dataFor("1023").toJson(), R"({"generated_code":"G7","secret":"S9"})");
    EXPECT_FALSE(fs::exists(tables->documentsDir() / "info.json")) << "the answer deletes the local data";
}

TEST_F(SaveUploadTest, WithoutAStoredCodeTheCodeIsFetchedFirst) {
    // With no stored code, 1035 is requested first and its code and secret go into the 1023
    // request.
    GameConvert::setUserStatusData("generated_code", Value());
    server.setData("1035", Value::Dictionary{{"generated_code", "G1"}, {"secret", "S1"}});
    controller.deleteDataFromServer();
    settle();
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0].actions, std::vector<std::string>{"1035"});
    EXPECT_EQ(server.requests()[1].dataFor("1023").toJson(), R"({"generated_code":"G1","secret":"S1"})");

    // No code in the answer, or no answer: no reset, and the waiting overlay goes.
    server.clearRequests();
    // An answer without a code and an HTTP error each stop before 1023 and leave no waiting
    // overlay.
    GameConvert::setUserStatusData("generated_code", Value());
    server.setData("1035", Value::Dictionary{});
    controller.deleteDataFromServer();
    settle();
    server.enqueueFault(GameFault::of(GameFault::Kind::HttpError));
    controller.deleteDataFromServer();
    settle();
    EXPECT_TRUE(requestsOf("1023").empty());
    EXPECT_FALSE(controller.isWaiting());
}
