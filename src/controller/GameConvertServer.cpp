// What the controller's life cycle asks of the server link, the data files,
// the reports and the analytics.
#include "controller/GameConvert.h"

#include "controller/AppShellInterface.h"
#include "controller/ControllerSetup.h"
#include "controller/MainViewInterface.h"
#include "controller/ModelGlue.h"

#include "platform/RunLoop.h"

namespace {

// The delayed save upload's name on the run loop.
constexpr const char* kUploadCall = "uploadData";
constexpr double kUploadDelay = 10.0;

} // namespace

void GameConvert::copyDataFilesToDocuments() {
    // TODO(merge issue17): XmlData::copyXmlFileToDocuments.
}

void GameConvert::fetchDataFiles(XmlCheckDone done) {
    // TODO(merge issue16): 1043 through a callback item.
    done(platform::Value());
}

void GameConvert::sendReport(int type) {
    (void)type;
    // TODO(merge issue17): the report of that type.
}

void GameConvert::scheduleUpload() {
    platform::RunLoop* loop = ControllerSetup::current().runLoop;
    if (loop == nullptr) return;
    loop->cancel(this, kUploadCall);
    loop->performAfter(kUploadDelay, this, kUploadCall, [] {
        // TODO(merge issue17): uploadData.
    });
}

void GameConvert::cancelUpload() {
    if (platform::RunLoop* loop = ControllerSetup::current().runLoop) loop->cancel(this, kUploadCall);
}

void GameConvert::sendRefreshBatch() {
    // TODO(merge issue16): the foreground's batch.
}

void GameConvert::requestFollowCandidate() {
    // TODO(merge issue16): 1008.
}

void GameConvert::uploadGameAnalytics() {}
void GameConvert::saveGameAnalytics() {}
void GameConvert::downloadMissingArt() {}
void GameConvert::uploadBehaviourLog() {}
void GameConvert::saveBehaviourLogUploadFlag() {}

// --- button codes that talk to the game server ------------------------------------------

void GameConvert::openRecharge() {
    // TODO(merge issue16): GET 1019 without failure tip.
    platform::Value info = platform::Value::Dictionary{};
    info.set("data", ControllerSetup::shell().priceInfo());
    info.set("type", "1");
    mainView().showBoxWithInfo(info, 3002);
    addAnalyticsEvent("打开充值界面次数", "数量", 1);
}

void GameConvert::recruitmentPanel(int value) {
    // TODO(merge issue16): value 9 without the catalogue.
    int key = value;
    postModelEvent(2009, 1, &key, nullptr);
}

void GameConvert::playerCard() {
    // TODO(merge issue16): online 1003.
    mainView().showBoxWithInfo(getLocalPlayerInfo(), 2020);
}

void GameConvert::purchasableLooks() {
    // TODO(merge issue16): online 1043 then 1013.
}

void GameConvert::buyWithBalance(const std::string& productId) {
    (void)productId;
    // TODO(merge issue16): 1017.
}

void GameConvert::followInGame(bool follow, const std::string& uid) {
    (void)follow, (void)uid;
    // TODO(merge issue16): 1038 / 1039.
}

void GameConvert::followers() {}
void GameConvert::followersPage(int page) {
    (void)page;
}
void GameConvert::notices(int value) {
    (void)value;
}
void GameConvert::serverButton(const ButtonInfoPtr& info) {
    (void)info;
}
void GameConvert::savePlayer(const std::string& name, const std::string& gender, int citizenId) {
    (void)name, (void)gender, (void)citizenId;
}
void GameConvert::serverLogin() {}
void GameConvert::dropServerLogin() {}
void GameConvert::reportSinaFollow(const std::string& weiboId, const std::string& uid) {
    (void)weiboId, (void)uid;
}
