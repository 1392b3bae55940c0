// NetManager's data files, art pass, behaviour log and own counters.
#include "controller/NetManager.h"

#include "controller/ControllerSetup.h"
#include "controller/DailyNoteManager.h"
#include "controller/DataFileDownloader.h"
#include "controller/FileWriteQueue.h"
#include "controller/QYGameAnalytics.h"
#include "controller/ResourceDownloader.h"
#include "controller/TableLoader.h"

#include "platform/Reachability.h"

using platform::Value;

namespace {

bool onWifi() {
    return ControllerSetup::reachabilityService().isWifiReachable();
}

} // namespace

void NetManager::downloadResource() {
    ResourceDownloader::getInstance().downloadResource(onWifi());
}

void NetManager::stopDownloads() {
    ResourceDownloader& art = ResourceDownloader::getInstance();
    art.stopDownloadResource();
    DataFileDownloader& files = DataFileDownloader::getInstance();
    files.stopDownloadXmlFiles();
    // What the passes still hand to the run loop is posted before it goes.
    art.waitForQueue();
    files.waitForQueue();
    // A read of the tables under way stops before its next file.
    TableLoader::getInstance().stop();
    // Of the kept answers' files, only the one being written is waited for.
    FileWriteQueue::getInstance().stop();
}

void NetManager::downloadDataFiles(const Value& answer, NetCallBackItemPtr item) {
    DataFileDownloader::getInstance().downloadXmlFiles(answer, onWifi(), [item](bool ok) {
        if (!item) return;
        Value outcome =
            ok ? Value() : NetError::make(DataFileDownloader::kErrorDomain, DataFileDownloader::kErrorCode);
        if (item->block) item->block(outcome);
        if (!ok && item->failure) item->failure(outcome);
    });
}

void NetManager::uploadNotes() {
    DailyNoteManager::getInstance().uploadNote();
}

void NetManager::removeUploadedNotes() {
    DailyNoteManager::getInstance().removeAllFiles();
}

void NetManager::uploadGameAnalytics() {
    QYGameAnalytics::getInstance().upload();
}
