/*
 * Puts the game together on a host's run loop and takes it down again. The constructor only sets
 * the folders. start() reads the settings, installs the shared setups (globals, model clock and
 * port, controller, music) that point at objects this session owns, starts a one-second stamp
 * timer and, once the table check answers without error, starts the model, logs in and schedules
 * two button presses. finish() must come after start() for the game to be exited and its requests
 * settled. The destructor clears the installed pointers before the owned objects they name are
 * destroyed.
 */
#include "GameSession.h"

#include "controller/ButtonInfo.h"
#include "controller/ControllerModelPort.h"
#include "controller/ControllerSetup.h"
#include "controller/GameConvert.h"
#include "controller/JsonData.h"
#include "controller/ModelGlue.h"
#include "controller/NetCallBackItem.h"
#include "controller/NetManager.h"

#include "model/General.h"
#include "model/TimerEventManage.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include "shell/AppShell.h"
#include "shell/MusicEngine.h"
#include "shell/QYGlobal.h"

#include "platform/Settings.h"
#include "platform/UserDefaults.h"

#include <chrono>
#include <ostream>
#include <thread>

GameSession::GameSession(const RunOptions& options, std::ostream& out) : options_(options), out_(out) {
    if (!options_.bundleDir.empty()) paths_.setBundleDir(options_.bundleDir);
    if (!options_.homeDir.empty()) paths_.setHomeDir(options_.homeDir);
}

// The stamp's callback captures this and writes seconds_, so it is invalidated before this object
// goes. Each global that points at an owned object is reset, so none keeps a dangling pointer.
GameSession::~GameSession() {
    if (stamp_) stamp_->invalidate();
    if (port_) ModelPort::install(nullptr);
    if (modelClock_) ModelClock::install(nullptr);
    ControllerSetup::install(ControllerSetup{});
}

void GameSession::start(platform::RunLoop& loop) {
    loop_ = &loop;
    std::string settingsError;
    platform::Settings settings = platform::Settings::load(
        options_.settings.empty() ? paths_.bundleDir() / platform::Settings::kFileName
                                  : std::filesystem::path(options_.settings),
        &settingsError);
    if (!settingsError.empty()) out_ << "settings: " << settingsError << "\n";
    out_ << "settings: " << settings.describe() << "\n";
    out_ << "bundle: " << paths_.bundleDir().string() << "\n";
    out_ << "home: " << paths_.homeDir().string() << "\n";
    paths_.documentsDir();

    // The player's defaults: one instance for the shell's helpers and the controller.
    defaults_ =
        std::make_shared<platform::UserDefaults>(paths_.homeDir() / platform::UserDefaults::kFileName);
    QYGlobal::Setup global;
    global.paths = paths_;
    global.clock = &loop.clock();
    global.userDefaults = defaults_;
    QYGlobal::setSetup(global);

    // Both are owned here and installed by raw pointer; the destructor installs nullptr again.
    modelClock_ = std::make_unique<PlatformModelClock>(loop.clock());
    ModelClock::install(modelClock_.get());
    port_ = std::make_unique<ControllerModelPort>();
    ModelPort::install(port_.get());
    scene_ = std::make_unique<PrintingScene>(out_, seconds_);
    shell_ = std::make_unique<AppShell>();
    shell_->setSplashProgressHandler([](float) {});

    ControllerSetup setup;
    setup.paths = paths_;
    setup.settings = settings;
    setup.userDefaults = defaults_;
    setup.runLoop = &loop;
    setup.mainView = scene_.get();
    setup.appShell = shell_.get();
    ControllerSetup::install(std::move(setup));
    GameConvert::getInstance().init();

    MusicEngine::Setup music;
    music.musicValue = [] { return GameConvert::getInstance().getMusicValue(); };
    music.soundValue = [] { return GameConvert::getInstance().getSoundValue(); };
    music.isInited = [] { return GameConvert::isInited(); };
    MusicEngine::setSetup(std::move(music));

    // Fires every 1.0 of the loop's clock in the Common mode; after 12 firings seconds_ is 12, the
    // number finish() prints.
    stamp_ = loop.addTimer(
        1.0, [this](platform::Timer&) { ++seconds_; }, platform::RunLoopMode::Common);

    Utils::setPaths(paths_.bundleDir().string(), paths_.homeDir().string());
    XMLInfo::setKey(settings.tableKey());
    GameConvert::loginGame();
    out_ << "tables: " << XMLInfo::floors().size() << " floor kinds, " << XMLInfo::citizens().size()
         << " resident templates, " << XMLInfo::infos().size() << " texts" << std::endl;

    // On an error the model is never started, so started_ stays false and finish() skips exitGame.
    // On the player's confirmation, the pending save is flushed before the process exits with
    // status 0.
    GameConvert::getInstance().checkAndDownloadXml([this](const platform::Value& result) {
        if (NetError::of(result)) {
            // The game cannot start without its tables: it ends once the player confirms.
            scene_->showMessage("资源更新失败,确定后游戏将退出,请在有网络环境下再次尝试更新！", [](int) {
                JsonData::getInstance().flush();
                ControllerSetup::shell().exitProcess(0);
            });
            return;
        }
        startModel();
    });
}

void GameSession::startModel() {
    // Set first, so that finish() exits the game even if a later step here throws.
    started_ = true;
    startGameModel();
    General::initModel();
    out_ << "tower: " << General::floorInfoMap.size() << " floors, " << General::CitizenInfoMap.size()
         << " residents" << std::endl;
    NetManager::getInstance().login();
    // Both calls are keyed by this, so finish()'s cancelAll(this) drops whichever has not run yet.
    // They count from the model's start, not from start().
    loop_->performAfter(30, this, "tap", [this] {
        out_ << "tap floor 1\n";
        press(3, 1);
    });
    loop_->performAfter(50, this, "roof", [this] {
        out_ << "tap the roof, then OK\n";
        press(2, 0);
        press(4, 0);
    });
}

// Builds the same ButtonInfo a tapped button would and hands it to the controller's button
// delegate; the flush makes the lines printed during the press appear at once.
void GameSession::press(int code, int value) {
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(code);
    info->setValue(value);
    GameConvert::getInstance().buttonEventDelegate(info);
    out_.flush();
}

void GameSession::settleRequests() {
    if (loop_ == nullptr) return;
    // Real time, not the loop's clock. When runReady() reports that nothing ran, the thread sleeps
    // 5 ms instead of spinning; a request that never answers holds the loop for about 5 s at most.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    NetManager& net = NetManager::getInstance();
    while ((net.outstandingCount() > 0 || net.isLoginLoading()) &&
           std::chrono::steady_clock::now() < deadline) {
        if (!loop_->runReady()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void GameSession::finish() {
    // Without start(), loop_ is null: nothing is cancelled, exited or settled, but the save queue
    // is still flushed and the summary printed.
    if (loop_ != nullptr) {
        loop_->cancelAll(this);
        if (started_) GameConvert::getInstance().exitGame();
        settleRequests();
    }
    JsonData::getInstance().flush();
    if (stamp_) stamp_->invalidate();
    stamp_.reset();
    const UserInfo& user = General::userInfo[0];
    out_ << "coins " << user.coins << ", gems " << user.gems << ", goods " << user.goods << ", "
         << General::floorInfoMap.size() << " floors, model tick " << TimerEventManage::tickCounter() << "\n";
    out_ << "ran " << seconds_ << " seconds of game time" << std::endl;
}
