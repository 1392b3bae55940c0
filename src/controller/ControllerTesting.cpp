#include "controller/ControllerTesting.h"

#include "controller/Analytics.h"
#include "controller/ControllerSetup.h"
#include "controller/DailyNoteManager.h"
#include "controller/JsonData.h"
#include "controller/QYGameAnalytics.h"

void resetControllerForTests() {
    JsonData::resetForTests();
    DailyNoteManager::resetForTests();
    QYGameAnalytics::resetForTests();
    Analytics::resetForTests();
    ControllerSetup::resetForTests();
}
