#pragma once

#include "shell/AlertView.h"
#include "controller/LoopWait.h"
#include "shell/AppDelegate.h"
#include "shell/MainView.h"
#include "shell/ShellTesting.h"
#include "shell/ViewController.h"

#include "controller/ControllerTesting.h"
#include "controller/GameConvert.h"
#include "controller/JsonConvert.h"
#include "controller/JsonData.h"
#include "controller/NetManager.h"

#include "shell/PlatformModelClock.h"

#include "model/BedInfo.h"
#include "model/CitizenInfo.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/ModelClock.h"
#include "model/UserInfo.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include "model/ModelTesting.h"

#include "ui/Application.h"
#include "ui/HeadlessHost.h"
#include "ui/RecordingSoundEngine.h"
#include "ui/Window.h"

#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"

#include "testserver/GameServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace apptest {

// The first view of type T under `root`, depth first; null when there is none.
template <typename T> T* findView(ui::View& root) {
    for (const ui::ViewPtr& view : root.subviews()) {
        if (auto* found = dynamic_cast<T*>(view.get())) return found;
        if (T* inner = findView<T>(*view)) return inner;
    }
    return nullptr;
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text;
}

// A fresh home folder (with Documents), removed at the end.
class TempHome {
  public:
    TempHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tower-app-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        root_ = pattern;
        std::filesystem::create_directories(root_ / "Documents");
    }
    ~TempHome() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    const std::filesystem::path& path() const { return root_; }
    std::filesystem::path documents() const { return root_ / "Documents"; }

  private:
    std::filesystem::path root_;
};

// The game as the program starts it, in-process: the application delegate
// on a headless host of the 568-point screen (scale 1) over a virtual clock,
// the bundle's real tables and art, a fresh home, the recording sound
// engine, the test game server as the game host and the exit hook caught.
class AppTest : public ::testing::Test {
  protected:
    static constexpr double kStart = 1700000000;

    void SetUp() override {
        ASSERT_TRUE(server.start());
        resetAll();
        host = std::make_unique<ui::HeadlessHost>(
            ui::HeadlessHost::Options{{320, height()}, 1, kStart, 8 * 3600});
        std::filesystem::path file = home.path() / "test-settings.json";
        {
            platform::Value settings = platform::Value::Dictionary{};
            settings.set("gameHost", server.gameHost());
            std::ofstream(file, std::ios::binary) << settings.toJson();
        }
        makeDelegate(host->runLoop());
    }
    // The application delegate over that run loop, installed in the application.
    void makeDelegate(platform::RunLoop& loop) {
        loop_ = &loop;
        std::filesystem::path file = home.path() / "test-settings.json";
        defaults = std::make_shared<platform::UserDefaults>(home.path() / platform::UserDefaults::kFileName);
        ui::Application::getInstance().setExitHook([this](int status) { exits.push_back(status); });
        AppDelegate::Setup setup;
        setup.controller.paths = platform::Paths(TOWER_BUNDLE_DIR, home.path());
        setup.controller.settings = platform::Settings::load(file);
        setup.controller.userDefaults = defaults;
        setup.controller.runLoop = &loop;
        setup.sound = sound;
        delegate = std::make_shared<AppDelegate>(std::move(setup));
        ui::Application::getInstance().setDelegate(delegate);
    }
    // Ends the game and forgets every singleton (the host stays).
    void endGame() {
        ui::Application::getInstance().setDelegate(nullptr);
        delegate.reset();
        resetAll();
    }
    void TearDown() override {
        if (loop_ != nullptr) settle();
        endGame();
        host.reset();
        server.stop();
    }
    virtual double height() const { return 568; }

    static void resetAll() {
        resetShellForTests();
        resetControllerForTests();
        resetModelForTests();
    }

    // A save in the home of a tower past the guide: floor 1 the hall, 2 the
    // warehouse, 3 a house with residents 10001 and 10003, 4 a shop, and with
    // `building` 5 a shop under construction for ten more minutes; coins
    // 1234, gems 17, goods 50. `edit` may change the save's JSON before it is written.
    // With `staffed`, resident 10001 manages the shop, whose sale ends in 20 s.
    void writeTowerSave(const std::function<void(platform::Value&)>& edit = {}, bool building = false,
                        bool staffed = false) {
        ControllerSetup setup;
        setup.paths = platform::Paths(TOWER_BUNDLE_DIR, home.path());
        setup.userDefaults = defaults;
        setup.runLoop = &host->runLoop();
        ControllerSetup::install(setup);
        PlatformModelClock clock(host->clock());
        ModelClock::install(&clock);
        Utils::setPaths(TOWER_BUNDLE_DIR, home.path().string());
        XMLInfo::setKey(platform::Settings().tableKey());
        XMLInfo::loadAllXml();
        int now = static_cast<int>(kStart);
        auto add = [](int id, int sysId) {
            FloorInfo* info = FloorInfo::getFinishFloorInfo(id, sysId, id);
            General::floorInfoMap[id].reset(info);
            return info;
        };
        add(1, 1001);
        add(2, 4001);
        FloorInfo* house = add(3, 5001);
        FloorInfo* shop = add(4, 6001);
        if (building) {
            FloorInfo* build = FloorInfo::getBuildFloorInfo(5, 6002);
            build->endTime = now + 600;
            General::floorInfoMap[5].reset(build);
        }
        size_t bed = 0;
        for (int id : {10001, 10003}) {
            auto* resident = new CitizenInfo(id);
            resident->homeId = 3;
            General::CitizenInfoMap[id].reset(resident);
            house->bedInfo->citizenIds[bed] = id;
            house->bedInfo->bedStates[bed++] = BED_OCCUPIED;
        }
        if (staffed) {
            CitizenInfo& manager = *General::CitizenInfoMap.at(10001);
            manager.shopId = 4;
            manager.citizenPosition = 0;
            shop->isActive = true;
            shop->setOrderInfo(10001, 0, 0, now + 20, 60, 75, 2);
        }
        UserInfo& user = General::userInfo[0];
        user.uId = "ME";
        user.guideFlag = 100;
        user.isCreatePlayer = true;
        user.coins = 1234;
        user.gems = 17;
        user.goods = 50;
        user.lasttime = now;
        user.music = true;
        user.sound = true;
        std::string text = JsonConvert::getInstance().dataToJson();
        if (edit) {
            std::optional<platform::Value> save = platform::Value::fromJson(text);
            ASSERT_TRUE(save.has_value());
            edit(*save);
            text = save->toJson();
        }
        ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(text));
        resetControllerForTests();
        resetModelForTests();
        ModelClock::install(nullptr);
    }

    // The launch and the first activation, as the hosts deliver them.
    void launch() {
        ASSERT_TRUE(delegate->didFinishLaunching());
        ui::Application::getInstance().becomeActive();
    }
    // The launch, the run loop's first turn (the game starts) and the first appearance.
    void start() {
        launch();
        host->advance(0);
    }

    // Runs the loop in real time until done() holds (the server answers on
    // its own thread); false when a 30 s watchdog fired first.
    bool waitUntil(const std::function<bool()>& done) {
        return waitOnLoop(*loop_, done);
    }
    // No request on its way and no login running.
    bool settle() {
        NetManager& net = NetManager::getInstance();
        return waitUntil([&net] { return net.outstandingCount() == 0 && !net.isLoginLoading(); });
    }

    // The alert on top of the window, if any.
    AlertView* topAlert() const {
        const auto& views = ui::Application::getInstance().window()->subviews();
        for (auto it = views.rbegin(); it != views.rend(); ++it)
            if (auto* alert = dynamic_cast<AlertView*>(it->get())) return alert;
        return nullptr;
    }
    std::string alertText() const {
        AlertView* alert = topAlert();
        return alert && alert->messageLabel() ? alert->messageLabel()->text() : std::string();
    }
    // A tap on the top alert's button with that tag (4 apply, 5 cancel, 6 the single OK).
    void tapAlertButton(int tag) {
        AlertView* alert = topAlert();
        ASSERT_NE(alert, nullptr);
        loop_->advance(0.5); // the alert's pop is over
        ui::ViewPtr button = alert->viewWithTag(tag);
        ASSERT_NE(button, nullptr);
        ui::Rect bounds = button->bounds();
        ui::Point centre = button->convertPoint({bounds.size.width / 2, bounds.size.height / 2}, nullptr);
        ui::Window& window = *ui::Application::getInstance().window();
        window.sendTouch(ui::Touch::Phase::Began, centre);
        window.sendTouch(ui::Touch::Phase::Ended, centre);
        loop_->advance(0);
    }

    MainView* scene() const { return MainView::instanceIfMade(); }
    std::vector<ui::RecordingSoundEngine::Call> musicStarts() const {
        std::vector<ui::RecordingSoundEngine::Call> out;
        for (const auto& call : sound->calls())
            if (call.kind == ui::RecordingSoundEngine::Kind::PlayMusic) out.push_back(call);
        return out;
    }

    testserver::GameServer server;
    TempHome home;
    std::unique_ptr<ui::HeadlessHost> host;
    std::shared_ptr<platform::UserDefaults> defaults;
    std::shared_ptr<ui::RecordingSoundEngine> sound = std::make_shared<ui::RecordingSoundEngine>();
    std::shared_ptr<AppDelegate> delegate;
    std::vector<int> exits;
    platform::RunLoop* loop_ = nullptr; // the game's run loop
};

} // namespace apptest
