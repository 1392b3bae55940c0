/*
 * Drives a floor under construction. Each timer tick sends the view the total and remaining build
 * time, and once no time is left it hands the floor to FloorFastBuildBox::buildComplete, which
 * replaces this object. A tap opens the fast-build box unless a waiting elevator visitor takes it.
 */
#include "model/FloorBuild.h"

#include "model/EventIds.h"
#include "model/FloorFastBuildBox.h"
#include "model/FloorInfo.h"
#include "model/Utils.h"

// The total time is read once, so every countdown event on this floor pairs the same total with a
// fresh remaining time.
FloorBuild::FloorBuild(FloorInfo* info) : FloorBase(info), totalTime(info->getTotalTime()) {
    registerTimer();
    postInt(FLOOR_ICON, ICON_BUILDING);
}

FloorBuild::~FloorBuild() {
    postInt(FLOOR_ICON, ICON_NONE);
}

void FloorBuild::onEventHandle(int, void*, void*) {
    if (handTapToVisitor()) return;
    FloorFastBuildBox::getInstance()->showBox(floorInfo);
}

void FloorBuild::onTimerHandle() {
    int left = floorInfo->getLeftBuildTime(Utils::now());
    postPair(FLOOR_COUNTDOWN, totalTime, left);
    if (left <= 0) FloorFastBuildBox::buildComplete(floorInfo); // this object is gone now
}
