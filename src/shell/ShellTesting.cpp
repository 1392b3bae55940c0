#include "shell/ShellTesting.h"

#include "shell/MusicEngine.h"
#include "shell/QYGlobal.h"
#include "shell/QYUUIDManager.h"

void resetShellForTests() {
    MusicEngine::resetForTests();
    QYGlobal::resetForTests();
    QYUUIDManager::resetForTests();
}
