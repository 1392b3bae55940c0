#include "progress/ProgressTesting.h"

#include "progress/PlayerGuideManager.h"

void resetProgressForTests() {
    PlayerGuideManager::getInstance().resetForTests();
}
