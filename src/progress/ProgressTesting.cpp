#include "progress/ProgressTesting.h"

#include "progress/LocalDayMarkManager.h"
#include "progress/RandomDropManager.h"

void resetProgressForTests() {
    LocalDayMarkManager::resetForTests();
    RandomDropManager::resetForTests();
}
