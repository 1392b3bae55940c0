#pragma once

#include "controller/ControllerTestSupport.h"

#include "progress/GameProgressServices.h"
#include "progress/ProgressTesting.h"

#include "shell/QYGlobal.h"

#include "controller/ButtonInfo.h"
#include "controller/GameConvert.h"
#include "controller/JsonData.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace progresstest {

// The controller over the model with a recording scene and shell, the real
// sign-in and drop managers behind ProgressServices, and both clocks at the
// start of a local day (UTC+8). The data set's seven sign-in days.
class ProgressTest : public ControllerTest {
  protected:
    static constexpr std::int64_t kDay = 86400;
    static constexpr int kOffset = 8 * 3600;

    void SetUp() override {
        ControllerTest::SetUp();
        tables->writeBundle("sys_registration", TableFixtures::rows(R"(
            <r day="1" reward="5000" type="1"/><r day="2" reward="1000" type="2"/>
            <r day="3" reward="3" type="3"/><r day="4" reward="20000" type="1"/>
            <r day="5" reward="3000" type="2"/><r day="6" reward="5" type="3"/>
            <r day="7" reward="10" type="3"/>)"));
        reload();
        QYGlobal::Setup global;
        global.paths = platform::Paths(tables->bundleDir(), tables->homeDir());
        global.clock = &platformClock;
        global.userDefaults = defaults;
        QYGlobal::setSetup(global);
        resetProgressForTests();
        ControllerSetup setup = ControllerSetup::current();
        setup.progress = &services;
        ControllerSetup::install(std::move(setup));
        setLocal(kToday);
    }
    void TearDown() override {
        resetProgressForTests();
        QYGlobal::resetForTests();
        ControllerTest::TearDown();
    }

    // Both clocks at that local second.
    void setLocal(std::int64_t local) {
        platformClock.set(static_cast<double>(local - kOffset));
        clock.set(local - kOffset);
    }
    void press(int code, int value = 0) {
        auto info = std::make_shared<ButtonInfo>();
        info->setButtonIndex(code);
        info->setValue(value);
        GameConvert::getInstance().buttonEventDelegate(info);
    }
    // The last arrow call for that side button: "start", "stop" or "".
    std::string arrow(const std::string& button) const {
        for (auto it = view.calls.rbegin(); it != view.calls.rend(); ++it) {
            if (*it == "startButtonAnimation " + button) return "start";
            if (*it == "stopButtonAnimation " + button) return "stop";
        }
        return "";
    }
    bool called(const std::string& line) const {
        return std::find(view.calls.begin(), view.calls.end(), line) != view.calls.end();
    }
    // The behaviour-log lines written so far, without their time.
    std::vector<std::string> behaviourRecords() const {
        std::vector<std::string> out;
        std::ifstream in(tables->documentsDir() / "daily_note" / "1");
        std::string line;
        while (std::getline(in, line)) {
            auto open = line.find('{');
            auto close = line.rfind('}');
            if (open != std::string::npos && close != std::string::npos && close > open)
                out.push_back(line.substr(open + 1, close - open - 1));
        }
        return out;
    }

    // A save on disk that the next save replaces (a save is written over an existing one).
    void writeOldSave() {
        std::filesystem::create_directories(JsonData::getInstance().getFile().parent_path());
        std::ofstream(JsonData::getInstance().getFile()) << "old";
    }
    std::string savedText() {
        JsonData::getInstance().flush();
        std::ifstream in(JsonData::getInstance().getFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Local midnight of an ordinary day.
    static constexpr std::int64_t kToday = 20400 * kDay;
    GameProgressServices services;
};

} // namespace progresstest
