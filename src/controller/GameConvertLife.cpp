// The controller's life: the start-up check of the save against the tables,
// the end of the tower's building, the foreground and the background, and
// the one-second game clock with its slow duties.
#include "controller/GameConvert.h"

#include "controller/AppShellInterface.h"
#include "controller/ControllerSetup.h"
#include "controller/JsonData.h"
#include "controller/MainViewInterface.h"
#include "controller/ModelGlue.h"
#include "controller/MoneyServices.h"
#include "controller/ProgressServices.h"
#include "controller/SaveCheck.h"
#include "controller/SocialServices.h"
#include "controller/TableLoader.h"
#include "controller/XmlData.h"

#include "model/General.h"
#include "model/LetterSendTask.h"
#include "model/UserInfo.h"
#include "model/XMLInfo.h"

#include "platform/Log.h"
#include "platform/RunLoop.h"
#include "platform/Timer.h"
#include "platform/Value.h"

#include <cstdio>
#include <utility>

namespace {

// The scene shows at least this many floors before other players are proposed to follow.
constexpr int kFollowCandidateFloors = 7;

// Whether every resident template ("bi" of "b") and floor kind ("si" of "f")
// the save names is in the tables. A save without them passes.
bool saveMatchesTables(const platform::Value& save) {
    const platform::Value& residents = save["b"];
    for (std::size_t i = 0; i < residents.count(); ++i)
        if (!XMLInfo::citizens().count(residents.at(i)["bi"].intValue())) return false;
    const platform::Value& floors = save["f"];
    for (std::size_t i = 0; i < floors.count(); ++i)
        if (!XMLInfo::floors().count(floors.at(i)["si"].intValue())) return false;
    return true;
}

// The stored save as JSON (null when there is none or it is no JSON).
platform::Value storedSave() {
    std::optional<std::string> text = JsonData::getInstance().getUserData();
    if (!text) return {};
    std::optional<platform::Value> save = platform::Value::fromJson(*text);
    return save ? *save : platform::Value();
}

// The tables the data-file check asks the game server for: all but the
// player texts.
std::vector<std::string> checkedTables() {
    std::vector<std::string> names = XmlData::getInstance().tableNames();
    std::erase_if(names, [](const std::string& name) { return name.starts_with("sys_info_"); });
    return names;
}

// Where the model's check finds the tables kept unfit to play (the save,
// a new player's tower or a row fails it: SaveCheck::failures) and the
// tables the game ships with fit, the shipped ones are played (the player
// texts stay) and the kept ones let go of with their versions; otherwise
// the kept ones stay in use. Whether the shipped ones are played.
bool playShippedTablesIfTheyFit(const std::optional<std::string>& stored) {
    XMLInfo::Sources shipped = XMLInfo::sources();
    shipped.homeDir.clear();
    XMLInfo::Read read = std::move(*XMLInfo::readAllXml(shipped));
    read.tables.infos = XMLInfo::infos();
    // What reading the shipped tables says is said only when they are played.
    std::vector<XMLInfo::ReadLine> lines = std::exchange(read.lines, {});
    XMLInfo::Tables kept = XMLInfo::installXml(std::move(read));
    if (!SaveCheck::failures(stored).empty()) {
        XMLInfo::installXml({std::move(kept), {}, {}});
        return false;
    }
    for (const XMLInfo::ReadLine& line : lines)
        General::reportError(line.file, line.func, line.line, line.text.c_str());
    TableLoader::getInstance().returnToShippedTables(
        checkedTables(), "the game's check finds the tables kept unfit to play and those it ships with fit");
    return true;
}

// Marks today in the sign-in series; the arrow of side button "1" follows.
void markDay() {
    ProgressServices& progress = ControllerSetup::progressServices();
    progress.markDay();
    ControllerSetup::scene().setButtonAnimation("1", progress.isNeedReward());
}

} // namespace

void GameConvert::init() {
    setUserID(getUUID());
}

void GameConvert::loginGame() {
    copyDataFilesToDocuments();
    // Each table is read once. A table the game server sent that is none of
    // its name (an earlier version kept any that parsed) is not played on:
    // the shipped one is read in its place, and the server is asked for it
    // again.
    XMLInfo::Read read = std::move(
        *XMLInfo::readAllXml(XMLInfo::sources(), {}, XMLInfo::BadCopies::LeaveInPlace));
    const std::vector<std::string> stray = read.strays;
    XMLInfo::clearAllXml();
    XMLInfo::installXml(std::move(read));
    if (!stray.empty()) {
        std::string why = "data files in Documents that are no table of their name:";
        for (const std::string& name : stray)
            why += " " + name;
        TableLoader::getInstance().returnToShippedTables(stray, why);
    }
    // An earlier version kept the transfer code's answer whole, and the user
    // defaults are written whole at each change: only what is read back stays.
    platform::Value code = getUserStatusData(kTransferCodeKey);
    if (code.isDictionary()) keepTransferCode(code);
}

void GameConvert::checkAndDownloadXml(XmlCheckDone done) {
    const std::optional<std::string> stored = SaveCheck::currentSave();
    // Tables the game server sent that the save cannot be played on, or
    // with a row the check fails on (a template a resident of the save may
    // yet be made from...), give way to the shipped ones, before the player
    // hears of an update; the save stays as it is. Where the shipped tables
    // do not fit either, the kept ones stay: a save that passes on them is
    // played; one that fails is played when they hold every floor kind and
    // resident template of it, and the server is asked for newer ones when
    // they do not.
    bool fits = SaveCheck::failures(stored).empty() || playShippedTablesIfTheyFit(stored);
    if (!fits) {
        std::optional<platform::Value> save = stored ? platform::Value::fromJson(*stored) : std::nullopt;
        fits = !save || SaveCheck::passes(stored) || saveMatchesTables(*save);
    }
    if (fits) {
        done(platform::Value());
        return;
    }
    mainView().showMessage("数据表有更新,更新后方可进入游戏，确定开始更新！", [done](int) {
        AppShellInterface& shell = ControllerSetup::shell();
        shell.showLoadingLabel("加载中...");
        shell.beginIgnoringInteractionEvents();
        GameConvert::getInstance().fetchDataFiles([done](const platform::Value& result) {
            AppShellInterface& shell = ControllerSetup::shell();
            shell.endIgnoringInteractionEvents();
            shell.hideLoadingLabel();
            done(result);
        });
    });
}

void GameConvert::floorInitEnd() {
    setInited(true);
    SocialServices& social = ControllerSetup::socialServices();
    if (social.isOtherScenseCreating()) {
        if (MainViewInterface* visit = social.otherScence()) visit->buildingInitCompletion();
        return;
    }
    MainViewInterface& scene = mainView();
    scene.buildingInitCompletion();
    setFloorImageLoadFromDefaultImage(false);
    ProgressServices& progress = ControllerSetup::progressServices();
    progress.updateTasks();
    scene.showLocalDayMarkButton();
    markDay();
    scene.showTaskButton();
    loadADPoints();
    checkIAPReward();
    if (progress.isAllDayMark()) scene.removeButtonWithIndex("1");
    for (const auto& [citizenId, drop] : General::userInfo[0].randomDropMap)
        if (drop) scene.addRandomReward(drop->type, citizenId, drop->floorNum);
}

void GameConvert::activeGame() {
    updateGoodsGrowth();
    mainView().updateCitizenSAnimation();
    AppShellInterface& shell = ControllerSetup::shell();
    shell.playBackgroundMusic();
    sendReport(7);
    if (General::userInfo[0].guideFlag >= kGuideDone) {
        scheduleUpload();
        ControllerSetup::moneyServices().checkAllOrders();
        sendRefreshBatch();
        uploadGameAnalytics();
    }
    markDay();
    loadADPoints();
    shell.resumeBackgroundMusic();
    downloadMissingArt();
    uploadBehaviourLog();
    mainView().restartAllButtonAnimation();
}

void GameConvert::exitGame() {
    ControllerSetup::socialServices().saveGameCenter();
    onGameExit();
    saveGameDataIfGuideDone();
    JsonData::getInstance().backupUserData();
    sendReport(6);
    MainViewInterface& scene = mainView();
    scene.stopAllCitizensAnimation();
    if (scene.hasViewWithTag(2006)) scene.closeAllView();
    saveBehaviourLogUploadFlag();
    cancelUpload();
    ControllerSetup::shell().pauseBackgroundMusic();
    saveGameAnalytics();
}

// --- the game clock -------------------------------------------------------------------

void GameConvert::runTimer() {
    if (running_) return;
    running_ = true;
    platform::RunLoop* loop = ControllerSetup::current().runLoop;
    if (timer_ || loop == nullptr) return;
    timer_ = loop->addTimer(
        1.0, [](platform::Timer&) { GameConvert::getInstance().onTimer(); }, platform::RunLoopMode::Common);
}

void GameConvert::onTimer() {
    if (!running_ || ControllerSetup::socialServices().isOtherScenseCreating()) return;
    platform::RunLoop* loop = ControllerSetup::current().runLoop;
    if (loop == nullptr) return;
    loop->post([] { GameConvert::getInstance().secondExecute(); });
}

void GameConvert::secondExecute() {
    tickModel();
    timeLogicExcute();
}

void GameConvert::timeLogicExcute() {
    ++timeLogic_;
    for (int interval : {45, 5, 1})
        if (timeLogic_ % interval == 0) excuteTimeLogic(interval);
}

void GameConvert::excuteTimeLogic(int interval) {
    MainViewInterface& scene = mainView();
    switch (interval) {
    case 45:
        checkIAPReward();
        if (ControllerSetup::socialServices().isLogIn(1) && scene.floorCount() >= kFollowCandidateFloors &&
            LetterSendTask::getInstance()->getLetter() == nullptr)
            requestFollowCandidate();
        break;
    case 5: {
        ProgressServices& progress = ControllerSetup::progressServices();
        progress.updateTasks();
        ControllerSetup::scene().setButtonAnimation("2", progress.hasTaskReward() == 1);
        break;
    }
    case 1: {
        int seconds = ControllerSetup::moneyServices().remainTime();
        if (seconds < 1) {
            scene.removeButtonWithIndex("4");
            scene.closeViewByTag(2037);
        } else {
            scene.showIAPRewardButton();
            char text[16];
            std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
            scene.setIAPTimeText(text);
            if (scene.hasViewWithTag(2037)) scene.setRmainTime(seconds);
        }
        ControllerSetup::progressServices().randomDrop();
        break;
    }
    default:
        break;
    }
}

int GameConvert::floorCount() {
    if (isInited()) return static_cast<int>(General::floorInfoMap.size());
    return static_cast<int>(storedSave()["f"].count());
}

void GameConvert::memoryWarming() {
    ControllerSetup::shell().purgeImageCaches();
}
