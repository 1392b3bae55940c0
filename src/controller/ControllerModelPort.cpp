/*
 * Carries out the model's outward calls by handing each one to a free function of the controller's
 * glue, to a controller singleton or to a service of the installed ControllerSetup. Most methods
 * pass their arguments through unchanged. The analytics and server-action calls first rebuild
 * their lists of pairs as a platform::Value dictionary, which is the form their receivers take.
 * The social queries go through ControllerSetup::socialServices, so with no social service
 * installed they reach its null implementation. Nothing is stored here; each call reads the
 * installed setup or singleton at the moment it is made.
 */
#include "controller/ControllerModelPort.h"

#include "controller/ControllerSetup.h"
#include "controller/DailyNoteManager.h"
#include "controller/GameConvert.h"
#include "controller/ModelGlue.h"
#include "controller/NetManager.h"
#include "controller/QYGameAnalytics.h"
#include "controller/SocialServices.h"
#include "controller/ViewEventDispatcher.h"

#include "platform/OpenDeviceId.h"

void ControllerModelPort::addDataErrorLine(const std::string& line) {
    ::addDataErrorLine(line);
}

void ControllerModelPort::dispatchViewEvent(int id, int command, void* key, void* data) {
    ::dispatchViewEvent(id, command, key, data);
}

std::string ControllerModelPort::sharedDeviceId() {
    // The id is read from the home folder of the setup installed when the call runs; before any
    // install, that is the default home folder.
    return platform::OpenDeviceId::value(ControllerSetup::current().paths.homeDir());
}

void ControllerModelPort::writeBehaviourLog(const std::string& record) {
    ::writeBehaviourLog(record);
}

void ControllerModelPort::addAnalyticsEvent(const std::string& name,
                                            const std::vector<std::pair<std::string, std::string>>& params) {
    // Each label and value pair becomes one entry of a dictionary, the form GameConvert's event
    // call takes.
    platform::Value dictionary(platform::Value::Dictionary{});
    for (const auto& [label, value] : params)
        dictionary.set(label, value);
    GameConvert::getInstance().addFlurryEvent(name, dictionary);
}

void ControllerModelPort::gameAnalyticsEvent(int type, const std::vector<std::pair<std::string, int>>& params) {
    // The same rebuilding as for the named analytics event, here with integer values, for
    // QYGameAnalytics.
    platform::Value dictionary(platform::Value::Dictionary{});
    for (const auto& [key, value] : params)
        dictionary.set(key, value);
    QYGameAnalytics::getInstance().event(type, dictionary);
}

void ControllerModelPort::reportAchievement(const std::string& id, double percent) {
    ::reportAchievement(id, percent);
}

void ControllerModelPort::saveGameDataIfGuideDone() {
    ::saveGameDataIfGuideDone();
}

void ControllerModelPort::requestRestoreGameData() {
    ::requestRestoreGameData();
}

void ControllerModelPort::requestPlayerCreateView() {
    ::requestPlayerCreateView();
}

void ControllerModelPort::requestAddPlayerCitizen() {
    ::requestAddPlayerCitizen();
}

void ControllerModelPort::reportScore(const std::string& id, int value) {
    ::reportScore(id, value);
}

void ControllerModelPort::shareWeiboPlayerFromModel(const std::string& name, int citizenId, int network,
                                                    const std::string& friendId) {
    ::shareWeiboPlayerFromModel(name, citizenId, network, friendId);
}

void ControllerModelPort::employWeiboPlayer(const std::string& accountId, const std::string& floorSysId) {
    ::employWeiboPlayer(accountId, floorSysId);
}

void ControllerModelPort::showSinaFollowViewFromModel(const std::string& accountId, const std::string& name,
                                                      const std::string& uid) {
    ::showSinaFollowViewFromModel(accountId, name, uid);
}

void ControllerModelPort::requestInvitationIntroduce() {
    ::requestInvitationIntroduce();
}

ModelPort::NameColor ControllerModelPort::getCitizenNameColor(int kind) {
    // The glue gives four components, which are copied in order into NameColor, so both sides must
    // agree on the order of the components.
    std::array<int, 4> c = ::getCitizenNameColor(kind);
    return {c[0], c[1], c[2], c[3]};
}

void ControllerModelPort::sendServerAction(int action, const Fields& data,
                                           const std::vector<std::pair<std::string, bool>>& options) {
    // The body is a dictionary even when `data` is empty, so the request always carries one.
    platform::Value body = platform::Value::Dictionary{};
    for (const auto& [key, value] : data)
        body.set(key, value);
    NetManager::Options given;
    // An empty options list leaves `given` as default-constructed instead of an empty dictionary;
    // only a non-empty list builds one.
    if (!options.empty()) {
        given = platform::Value(platform::Value::Dictionary{});
        for (const auto& [key, value] : options)
            given->set(key, value);
    }
    // Body and options are moved in and are not touched here afterwards.
    NetManager::tellOnceSaved(action, std::move(body), std::move(given));
}

void ControllerModelPort::loadLoginReward(std::map<int, int>& store) {
    ::loadLoginReward(store);
}

bool ControllerModelPort::isSocialLoggedIn(int network) {
    // With no social service installed, this asks the null implementation.
    return ControllerSetup::socialServices().isLogIn(network);
}

int ControllerModelPort::offerWallCost(int wall) {
    // The cost of an offer wall is GameConvert's ad cost for the same wall number.
    return GameConvert::getInstance().getAdCost(wall);
}

void ControllerModelPort::showMissionComplete(const std::string& text) {
    ::showMissionComplete(text);
}

bool ControllerModelPort::isOtherScenseCreating() {
    return ControllerSetup::socialServices().isOtherScenseCreating();
}

const std::map<int, std::unique_ptr<FloorInfo>>* ControllerModelPort::otherFloorMap() {
    // The pointer is passed on exactly as the social service gives it; the map stays owned by that
    // service.
    return ControllerSetup::socialServices().otherFloorMap();
}

const std::map<int, std::unique_ptr<CitizenInfo>>* ControllerModelPort::otherCitizenMap() {
    return ControllerSetup::socialServices().otherCitizenMap();
}
