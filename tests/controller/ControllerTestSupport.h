#pragma once

#include "model/TowerFixture.h"

#include "controller/AppShellInterface.h"
#include "controller/ControllerSetup.h"
#include "controller/ControllerTesting.h"
#include "controller/MainViewInterface.h"

#include "platform/ManualClock.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <memory>
#include <string>
#include <vector>

// The tower scene as a list of lines, one per call; the answers of the
// messages wait until the test gives them.
class RecordingMainView : public MainViewInterface {
  public:
    void showMessage(const std::string& text, MessageAnswer answer) override {
        calls.push_back("showMessage " + text);
        answers.push_back(std::move(answer));
    }
    void showNotification(const std::string& text) override { calls.push_back("showNotification " + text); }

    // The player presses that button on the last message shown.
    void answerLast(int button) {
        ASSERT_FALSE(answers.empty());
        MessageAnswer answer = answers.back();
        if (answer) answer(button);
    }

    std::vector<std::string> calls;
    std::vector<MessageAnswer> answers;
};

// The application shell as a list of lines, one per call.
class RecordingAppShell : public AppShellInterface {
  public:
    void openURL(const std::string& url) override { calls.push_back("openURL " + url); }
    void exitProcess(int status) override { calls.push_back("exitProcess " + std::to_string(status)); }
    void showResourceProcess(const std::string& text) override { calls.push_back("showResourceProcess " + text); }
    void removeResourceProcessView() override { calls.push_back("removeResourceProcessView"); }
    void showUploadingView(const std::string& text) override { calls.push_back("showUploadingView " + text); }
    void removeUploadView(const std::string& text) override { calls.push_back("removeUploadView " + text); }

    // The calls that start with `prefix`, in order.
    std::vector<std::string> callsStarting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        return found;
    }

    std::vector<std::string> calls;
};

// A controller over the small tower data set of TowerTest, with the starting
// money added and a text table holding only text 2081, a home folder of its own, a manual clock at
// 1700000000 (+8 hours local) for both the model and the run loop, and the
// recording scene and shell.
class ControllerTest : public TowerTest {
  protected:
    void SetUp() override {
        TowerTest::SetUp();
        tables->writeBundle("sys_info_zh-Hans", TableFixtures::rows(R"(
            <r id="2081" info="存档在游戏外被修改过，已经换回备份存档或新存档。"/>)"));
        addSettings(R"(<r type="INIT_COINS" value="20000"/><r type="INIT_GEMS" value="10"/>
                       <r type="INIT_GOODS" value="500"/>)");
        resetControllerForTests();
        defaults =
            std::make_shared<platform::UserDefaults>(tables->homeDir() / platform::UserDefaults::kFileName);
        ControllerSetup setup;
        setup.paths = platform::Paths(tables->bundleDir(), tables->homeDir());
        setup.userDefaults = defaults;
        setup.runLoop = &loop;
        setup.mainView = &view;
        setup.appShell = &shell;
        ControllerSetup::install(std::move(setup));
    }
    void TearDown() override {
        resetControllerForTests();
        TowerTest::TearDown();
    }

    // Both clocks move forward.
    void advance(int seconds) {
        platformClock.advance(seconds);
        clock.advance(seconds);
    }

    platform::ManualClock platformClock;
    platform::RunLoop loop{platformClock};
    std::shared_ptr<platform::UserDefaults> defaults;
    RecordingMainView view;
    RecordingAppShell shell;
};
