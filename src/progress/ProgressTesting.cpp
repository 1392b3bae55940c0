#include "progress/ProgressTesting.h"

#include "progress/LocalDayMarkManager.h"
#include "progress/MissionCompleteNotifyView.h"
#include "progress/NoticeView.h"
#include "progress/PlayerGuideManager.h"
#include "progress/RandomDropManager.h"

void resetProgressForTests() {
    PlayerGuideManager::getInstance().resetForTests();
    LocalDayMarkManager::resetForTests();
    RandomDropManager::resetForTests();
    MissionCompleteNotifyView::resetForTests();
    // A notice still being measured hands nothing to the next test's run loop.
    NoticeView::stopMeasuring();
}
