// GameConvert's error lines, reports and analytics.
#include "controller/GameConvert.h"

#include "controller/Analytics.h"
#include "controller/ControllerSetup.h"
#include "controller/DataError.h"
#include "controller/DataHttpEngine.h"
#include "controller/SocialServices.h"

#include "platform/Reachability.h"

namespace {

// Index of the social service whose account id goes with a report.
constexpr int kSinaWeibo = 1;

} // namespace

void GameConvert::addDataError(const std::string& line) {
    DataError::getInstance().saveErrorInfo(line);
}

void GameConvert::addFlurryEvent(const std::string& name, const platform::Value& params) {
    Analytics::event(name, params);
}

void GameConvert::setUserID(const std::string& userId) {
    Analytics::setUserID(userId);
}

// Types 6 and 7 come from exitGame and activeGame. Any other type returns here without a request.
void GameConvert::sendRequest(int type) {
    if (type != 6 && type != 7) return; // 9 and 10 are asked for and never sent
    DataHttpEngine::Device device;
    // The device key digest with "-brask" appended stands for the user.
    device.uid = md5MAC() + "-brask";
    device.version = getVersion();
    device.model = getModel();
    device.gameVersion = getGameVersion();
    device.jailbroken = ControllerSetup::current().device.jailbroken;
    SocialServices& social = ControllerSetup::socialServices();
    // The account id is attached only while logged in on service 1.
    if (social.isLogIn(kSinaWeibo)) device.weiboId = social.userInfo(kSinaWeibo)["id"].stringValue();
    const std::string host = ControllerSetup::current().settings.reachabilityHost();
    platform::Reachability* reachability = &ControllerSetup::reachabilityService();
    // The engine gets a reachability check it can run later. The check holds the reachability
    // service by pointer and its own copy of the host.
    DataHttpEngine::getInstance().sendReport(
        type, device, [reachability, host] { return reachability->isHostReachable(host); });
}
