/*
 * Resets the shell's process-wide objects in a fixed order, with scene views first and shared
 * helpers after.
 */
#include "shell/ShellTesting.h"

#include "shell/AlertView.h"
#include "shell/ElevatorView.h"
#include "shell/FloorOpenView.h"
#include "shell/FloorView.h"
#include "shell/GuideSeam.h"
#include "shell/IconList.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/MusicEngine.h"
#include "shell/NotifyView.h"
#include "shell/PanelRegistry.h"
#include "shell/PopViewHost.h"
#include "shell/QYGlobal.h"
#include "shell/QYUUIDManager.h"
#include "shell/SceneRandom.h"

void resetShellForTests() {
    // The scene first: its queues finish and its views go before the helpers they use.
    MainView::resetForTests();
    NotifyView::resetForTests();
    // Clears the hooks ViewController::initGame installs, so no closure over an old root view
    // survives.
    MainView::setSetup({});
    FloorView::resetForTests();
    IconList::resetForTests();
    ElevatorView::addMainView(false);
    PanelRegistry::resetForTests();
    GuideSeam::resetForTests();
    SceneRandom::resetForTests();
    MusicEngine::resetForTests();
    QYGlobal::resetForTests();
    // QYGlobal is reset just before, so the next getInstance builds a fresh manager over the home
    // path current then.
    QYUUIDManager::resetForTests();
    ImageCache::resetForTests();
    PopViewHost::setInstance(nullptr);
    AlertView::setNeedGuide({});
    FloorOpenView::setRandom({});
}
