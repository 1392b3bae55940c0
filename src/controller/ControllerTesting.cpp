/*
 * Puts every controller singleton back to its starting state for tests by calling each one's
 * resetForTests in a fixed order, ending with ControllerSetup, so a test starts with no state left
 * from the one before.
 */
#include "controller/ControllerTesting.h"

#include "controller/Analytics.h"
#include "controller/ControllerSetup.h"
#include "controller/DailyNoteManager.h"
#include "controller/DataError.h"
#include "controller/DataFileDownloader.h"
#include "controller/DataHttpEngine.h"
#include "controller/FileWriteQueue.h"
#include "controller/GameConvert.h"
#include "controller/JsonData.h"
#include "controller/NetManager.h"
#include "controller/QYGameAnalytics.h"
#include "controller/ResourceDownloader.h"
#include "controller/ServerGrants.h"
#include "controller/ServerTellings.h"
#include "controller/TableLoader.h"

void resetControllerForTests() {
    JsonData::resetForTests();
    GameConvert::resetForTests();
    NetManager::resetForTests();
    ServerGrants::resetForTests();
    ServerTellings::resetForTests();
    // Waits until the data-file queue is idle before the table loader and the save queue below are
    // reset, so a fetch pass in flight has posted its outcome first.
    DataFileDownloader::resetForTests();
    TableLoader::resetForTests();
    FileWriteQueue::resetForTests();
    DataError::resetForTests(); // after the writes on their way are done
    DataHttpEngine::resetForTests();
    ResourceDownloader::resetForTests();
    DailyNoteManager::resetForTests();
    QYGameAnalytics::resetForTests();
    Analytics::resetForTests();
    ControllerSetup::resetForTests();
}
