/*
 * Forwards game events from the model to the views and services reached through ControllerSetup.
 * Most methods call one method of the main scene; floor and resident updates can go to a scene
 * being visited instead, and others go to the shell, progress, social or money services, JsonData
 * or user defaults. sceneBeingVisited decides that routing: while another scene is being created,
 * the update goes to that scene or to a NullMainView instead of the player's own scene. The state
 * is the file-level flags inited and floorImageFromDefault plus the members waiting_ and timer_,
 * and resetForTests resets them. The login reward is kept in user defaults under kRewardKey as a
 * dictionary of strings.
 */
#include "controller/GameConvert.h"

#include "controller/AppShellInterface.h"
#include "controller/ControllerSetup.h"
#include "controller/JsonData.h"
#include "controller/MainViewInterface.h"
#include "controller/ModelGlue.h"
#include "controller/MoneyServices.h"
#include "controller/NullServices.h"
#include "controller/ProgressServices.h"
#include "controller/SocialServices.h"

#include "model/General.h"

#include "platform/Clock.h"
#include "platform/RunLoop.h"
#include "platform/Timer.h"
#include "platform/UserDefaults.h"

#include <cstddef>

namespace {

// File-scope, so they outlive any reset of the instance; resetForTests sets them back separately.
bool inited = false;
bool floorImageFromDefault = true;

// The key under which the pending login reward is stored.
constexpr const char* kRewardKey = "rewardInfo";
// The sound of every reminder.
constexpr const char* kReminderSound = "visitorInElevator.wav";

} // namespace

GameConvert& GameConvert::getInstance() {
    static GameConvert instance;
    return instance;
}

void GameConvert::resetForTests() {
    // The running timer is invalidated before the assignment below replaces timer_.
    if (getInstance().timer_) getInstance().timer_->invalidate();
    // Assigning a default-constructed instance resets every member, waiting_ included.
    getInstance() = GameConvert();
    inited = false;
    floorImageFromDefault = true;
}

MainViewInterface& GameConvert::mainView() {
    return ControllerSetup::scene();
}

// Returns null when no other scene is being created. Otherwise it returns that scene, or the
// shared static NullMainView when the social service gives none, so the update never lands on the
// player's own scene.
MainViewInterface* GameConvert::sceneBeingVisited() {
    SocialServices& social = ControllerSetup::socialServices();
    if (!social.isOtherScenseCreating()) return nullptr;
    static NullMainView ignoring;
    MainViewInterface* other = social.otherScence();
    return other != nullptr ? other : &ignoring;
}

// --- floors ---------------------------------------------------------------------

void GameConvert::addOneFloor(OCFloorInfoPtr floor) {
    // A floor added during a visit goes only to the visited scene. checkIAPReward runs only for
    // the player's own floors, and only after setInited(true).
    if (MainViewInterface* visit = sceneBeingVisited()) {
        visit->addFloor(std::move(floor));
        return;
    }
    mainView().addFloor(std::move(floor));
    if (isInited()) checkIAPReward();
}

void GameConvert::activeFloor(int floorNum) {
    // Unlike the other floor updates, opening a floor during a visit is dropped, not redirected.
    if (ControllerSetup::socialServices().isOtherScenseCreating()) return;
    mainView().openFloor(floorNum);
}

void GameConvert::deleteOneFloor(int floorNum) {
    // Removals always act on the main scene, even during a visit, and the floor's random entries
    // in the progress services go with it.
    mainView().removeFloor(floorNum);
    ControllerSetup::progressServices().removeFloorRandom(floorNum);
}

void GameConvert::roofUpdate(int price) {
    mainView().updateNextFloorPrice(price);
}

void GameConvert::updateFloorTime(int floorNum, int leftTime, int totalTime) {
    // The view takes the total time before the time left and the floor last, the reverse of this
    // method's order.
    mainView().updateFloorTime(totalTime, leftTime, floorNum);
}

void GameConvert::houseFloorIconShow(int floorNum, int all, int number) {
    MainViewInterface* visit = sceneBeingVisited();
    (visit != nullptr ? *visit : mainView()).setFloorCitizenCount(number, all, floorNum);
}

void GameConvert::floorIconStatusShow(int floorNum, int type) {
    MainViewInterface* visit = sceneBeingVisited();
    (visit != nullptr ? *visit : mainView()).setFloorIcon(std::string(), type, floorNum);
}

void GameConvert::storageBarShow(int floorNum, int level) {
    MainViewInterface* visit = sceneBeingVisited();
    (visit != nullptr ? *visit : mainView()).setFloorStorageLevel(floorNum, level);
}

void GameConvert::setDreamNum(int floorNum, int number) {
    MainViewInterface* visit = sceneBeingVisited();
    (visit != nullptr ? *visit : mainView()).setFloorDreamCount(number, floorNum);
}

// --- residents --------------------------------------------------------------------

void GameConvert::addCitizen(int floorNum, OCCitizenInfoPtr citizen) {
    MainViewInterface* visit = sceneBeingVisited();
    (visit != nullptr ? *visit : mainView()).addCitizenToFloor(std::move(citizen), floorNum);
}

void GameConvert::deleteCitizen(int floorNum, int citizenId) {
    mainView().removeCitizenFromFloor(citizenId, floorNum);
}

// --- dialogs, panels and notes ------------------------------------------------------

void GameConvert::systemBoxShow(const std::string& text, int boxType) {
    // A boxType of 1 or less (0, 1 or negative) shows a message with a cancel button; 2 and up
    // show a plain message, and neither passes a callback.
    if (boxType <= 1)
        mainView().showMessageWithCancel(text, nullptr);
    else
        mainView().showMessage(text, nullptr);
}

void GameConvert::newSystemBoxShow(const AttributedText& text, int boxType) {
    // Same rule as systemBoxShow for attributed text.
    if (boxType <= 1)
        mainView().showMessageWithCancel(text, nullptr);
    else
        mainView().showMessage(text, nullptr);
}

void GameConvert::systemNotificationShow(const std::string& text) {
    mainView().showNotification(text);
}

void GameConvert::systemNotificationShow(const AttributedText& text) {
    mainView().showNotification(text);
}

void GameConvert::systemGemsAlertBoxShow(const std::string& text, int gems) {
    mainView().showMessageWithCancelNeedGems(text, gems);
}

void GameConvert::oneBoxShow(const platform::Value& info, int tag) {
    mainView().showBoxWithInfo(info, tag);
}

void GameConvert::oneBoxUpdate(const platform::Value& info, int tag) {
    mainView().updateBoxWithInfo(info, tag);
}

void GameConvert::fastBuildBoxShow(int floorNum, int gems) {
    mainView().showBuildCompleteViewByFloorNum(floorNum, gems);
}

void GameConvert::unlockListShow(const platform::Value& list) {
    mainView().showFloorNotifyWith(list);
}

void GameConvert::closeBox(int tag) {
    mainView().closeViewByTag(tag);
}

bool GameConvert::triggerGuide(int hintId, int value) {
    // Returns whatever the scene's alert reports for the hint, unchanged.
    return mainView().alertMessage(hintId, value);
}

void GameConvert::todoListShow(int count) {
    mainView().showMissonNotifyButton(count);
}

void GameConvert::scrollToFloor(int floorNum) {
    mainView().scrollToFloorNum(floorNum, true);
}

void GameConvert::showPlayerCreateView() {
    mainView().showPlayerCreateView();
}

void GameConvert::showMissonCompleteMessage(const std::string& text) {
    ControllerSetup::progressServices().showMissionComplete(text);
}

void GameConvert::showRewardAnimation(int amount, int type) {
    mainView().showRewardAnimation(amount, type);
}

void GameConvert::runRewardAnimation() {
    mainView().runRewardAnimation();
}

void GameConvert::closeShareView() {
    mainView().closeShareView();
}

// --- money and the menu bar ---------------------------------------------------------

void GameConvert::updateCoins(int coins) {
    mainView().setCoins(coins);
}

void GameConvert::updateGems(int gems) {
    mainView().setGems(gems);
}

void GameConvert::updateGoods(float ratio, int goods) {
    mainView().setGoods(goods, ratio);
}

void GameConvert::playAnimation(int type, int floorNum, int money) {
    mainView().addAnimationByType(type, floorNum, money);
}

// --- the elevator's visitor ----------------------------------------------------------

void GameConvert::taskCreate(OCCitizenInfoPtr visitor, int taskType, int floorNum, const std::string& str) {
    mainView().addTaskWith(std::move(visitor), str, floorNum, taskType);
}

void GameConvert::taskComplete(int floorNum, int type, int value) {
    mainView().addElevatorToFloor(floorNum, type, value);
}

void GameConvert::taskDelete() {
    mainView().removeTask();
}

void GameConvert::taskEnd() {
    endElevatorTask();
}

// --- guide ---------------------------------------------------------------------------

void GameConvert::startGuide(int step) {
    ControllerSetup::progressServices().beginGuide(step);
}

void GameConvert::saveGuideStep(int step) {
    (void)step;
    static char guideKey[] = "GameGuide";
    postModelEvent(4001, 1, guideKey, nullptr);
    sendRequest(10); // asked for, never sent
    uploadData();
}

// --- audio ---------------------------------------------------------------------------

void GameConvert::playSound(const std::string& name) {
    ControllerSetup::shell().playAudioClip(name);
}

void GameConvert::setMusic(bool on) {
    if (on)
        ControllerSetup::shell().openBackgroundMusic();
    else
        ControllerSetup::shell().stopBackgroundMusic();
}

void GameConvert::setSound(bool on) {
    if (on)
        ControllerSetup::shell().openSoundEffect();
    else
        ControllerSetup::shell().stopSoundEffect();
}

bool GameConvert::getMusicValue() {
    // The stored flags are ints, and any nonzero value counts as on.
    return getMusicFlag() != 0;
}

bool GameConvert::getSoundValue() {
    return getSoundFlag() != 0;
}

// --- the saved game ------------------------------------------------------------------

void GameConvert::initGameData() {
    JsonData::getInstance().formatUserData();
}

void GameConvert::saveGameData() {
    JsonData::getInstance().saveUserData();
}

void GameConvert::restoreGameData() {
    JsonData& data = JsonData::getInstance();
    data.restoreUserData();
    // The restored data is flushed before exitProcess ends the process, so that nothing queued is
    // lost with it.
    data.flush();
    ControllerSetup::shell().exitProcess(0);
}

// --- start-up, reminders and the waiting overlay ---------------------------------------

void GameConvert::addNotification(const platform::Value& list) {
    // Each entry's "time" is an offset added to one clock reading taken before the loop. Each
    // entry also gets the number i + 1, so the third entry gets 3 and is scheduled at now plus its
    // own time.
    auto now = static_cast<std::int64_t>(ControllerSetup::clock().now());
    for (std::size_t i = 0; i < list.count(); ++i) {
        const platform::Value& entry = list.at(i);
        ControllerSetup::shell().scheduleLocalNotification(now + entry["time"].longLongValue(),
                                                           entry["message"].stringValue(), kReminderSound,
                                                           static_cast<int>(i) + 1);
    }
}

void GameConvert::setProgress(float value) {
    platform::RunLoop* loop = ControllerSetup::current().runLoop;
    // Without a run loop the splash progress is set at once; with one, the update is posted to run
    // on the loop.
    if (loop == nullptr) {
        ControllerSetup::shell().setSplashProgress(value);
        return;
    }
    loop->post([value] { ControllerSetup::shell().setSplashProgress(value); });
}

void GameConvert::showWaiting() {
    // waiting_ makes showing and hiding idempotent: show, show, hide leaves the overlay hidden
    // after the single hide.
    if (waiting_) return;
    waiting_ = true;
    ControllerSetup::shell().showWaitingOverlay();
}

void GameConvert::hideWaiting() {
    if (!waiting_) return;
    waiting_ = false;
    ControllerSetup::shell().hideWaitingOverlay();
}

bool GameConvert::isInited() {
    return inited;
}

void GameConvert::setInited(bool value) {
    inited = value;
}

bool GameConvert::isFloorImageLoadFromDefaultImage() {
    return floorImageFromDefault;
}

void GameConvert::setFloorImageLoadFromDefaultImage(bool value) {
    floorImageFromDefault = value;
}

// --- the player's character and the social networks --------------------------------------

OCCitizenInfoPtr GameConvert::getPlayerCitizenInfo() {
    // The player's citizen id comes from the first userInfo entry, and the view gets a copy of
    // that template.
    return copyOfCitizenTemplate(General::userInfo[0].playerCitizenID);
}

OCCitizenInfoPtr GameConvert::getCitizenInfoWithId(int citizenId) {
    return copyOfCitizenTemplate(citizenId);
}

void GameConvert::addPlayerCitizen() {
    // The player's citizen is always added to floor 1 of the main scene.
    mainView().addCitizenToFloor(getPlayerCitizenInfo(), 1);
}

void GameConvert::showInvitationIntroduceView() {
    // The box tags here and in shareWeiboPlayer are passed to the view as they are.
    mainView().showBoxWithInfo(platform::Value(), 2027);
}

void GameConvert::shareWeiboPlayer(const std::string& name, int citizenId, int type,
                                   const std::string& friendId) {
    platform::Value info = platform::Value::Dictionary{};
    info.set("name", name);
    // The citizen info travels inside the Value as an object wrapping a fresh template copy.
    info.set("citizenInfo", platform::Value::object(getCitizenInfoWithId(citizenId)));
    info.set("type", type);
    info.set("friendId", friendId);
    mainView().showBoxWithInfo(info, 2030);
}

void GameConvert::showSinaFollowView(const std::string& weiboId, const std::string& name,
                                     const std::string& uid) {
    mainView().showFollowView(weiboId, name, 0, uid);
}

void GameConvert::reportScoreWithCategory(const std::string& category, std::int64_t value) {
    ControllerSetup::socialServices().reportScore(category, value);
}

void GameConvert::reportAchievementWithId(const std::string& id, double percent) {
    ControllerSetup::socialServices().reportAchievement(id, percent);
}

platform::Value GameConvert::loadSinaFriends() {
    return ControllerSetup::socialServices().sinaFriends();
}

platform::Value GameConvert::loadSinaBilateralFriends() {
    return ControllerSetup::socialServices().sinaBilateralFriends();
}

platform::Value GameConvert::loadTCWeiboFriends() {
    return ControllerSetup::socialServices().tcWeiboFriends();
}

platform::Value GameConvert::loadRenrenFriends() {
    return ControllerSetup::socialServices().renrenFriends();
}

// --- login reward and offer walls ------------------------------------------------------------

platform::Value GameConvert::reward() {
    platform::Value stored = ControllerSetup::defaults()->get(kRewardKey);
    // Anything stored that is not a dictionary reads as an empty Value.
    return stored.isDictionary() ? stored : platform::Value();
}

void GameConvert::saveReward(int type, int count) {
    auto defaults = ControllerSetup::defaults();
    platform::Value info = platform::Value::Dictionary{};
    // Count and type are stored as strings, and the serialday of the earlier record is carried
    // over so that saving a reward keeps the day.
    info.set("count", std::to_string(count));
    info.set("type", std::to_string(type));
    platform::Value stored = defaults->get(kRewardKey);
    if (stored.contains("serialday")) info.set("serialday", stored["serialday"]);
    defaults->set(kRewardKey, info);
}

void GameConvert::rewardDayLogin(int day) {
    // Days outside 1 to 30 are ignored before any reward is given or stored.
    if (day < 1 || day > 30) return;
    platform::Value reward = ControllerSetup::shell().rewardInfoByDay(day);
    int type = reward["type"].intValue();
    int count = reward["count"].intValue();
    addLoginReward(type, count);
    auto defaults = ControllerSetup::defaults();
    platform::Value stored = defaults->get(kRewardKey);
    if (!stored.isDictionary()) stored = platform::Value::Dictionary{};
    // The day is stored before saveReward, which reads it back and carries it into the new record.
    stored.set("serialday", std::to_string(day));
    defaults->set(kRewardKey, stored);
    // Coins and gems were paid: nothing of them is left to use.
    saveReward(type, type == 4 || type == 5 ? 0 : count);
}

std::optional<std::string> GameConvert::getAdNameWithType(int type) {
    // Types 0 to 2 each get a fixed name; any other type gets none.
    switch (type) {
    case 0:
        return "力美免费楼币";
    case 1:
        return "多盟免费楼币";
    case 2:
        return "有米免费楼币";
    default:
        return std::nullopt;
    }
}

int GameConvert::getAdCost(int type) {
    // Types outside 0 to 2, the same range that has names, cost 0 without asking the money
    // services.
    if (type < 0 || type > 2) return 0;
    return ControllerSetup::moneyServices().cost(type);
}
