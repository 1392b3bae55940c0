#include "shell/ShellTesting.h"

#include "shell/AlertView.h"
#include "shell/FloorOpenView.h"
#include "shell/ImageCache.h"
#include "shell/MusicEngine.h"
#include "shell/PopViewHost.h"
#include "shell/QYGlobal.h"
#include "shell/QYUUIDManager.h"

void resetShellForTests() {
    MusicEngine::resetForTests();
    QYGlobal::resetForTests();
    QYUUIDManager::resetForTests();
    ImageCache::resetForTests();
    PopViewHost::setInstance(nullptr);
    AlertView::setNeedGuide({});
    FloorOpenView::setRandom({});
}
