/*
 * Forwards each ProgressServices call unchanged to a singleton: sign-in calls go to
 * LocalDayMarkManager and drop calls go to RandomDropManager. Nothing is kept here, so every
 * answer is the manager's answer.
 */
#include "progress/DailyRewardServices.h"

#include "progress/LocalDayMarkManager.h"
#include "progress/RandomDropManager.h"

void DailyRewardServices::removeFloorRandom(int floorNum) {
    RandomDropManager::getInstance().removeFloorRandom(floorNum);
}

void DailyRewardServices::markDay() {
    LocalDayMarkManager::getInstance().mark();
}

bool DailyRewardServices::isNeedReward() {
    return LocalDayMarkManager::getInstance().isNeedReward();
}

bool DailyRewardServices::isAllDayMark() {
    return LocalDayMarkManager::getInstance().isAllDayMark();
}

platform::Value DailyRewardServices::getDayMarkList() {
    return LocalDayMarkManager::getInstance().getDayMarkList();
}

// The manager acts only on a day that is reached and not yet claimed; any other day is ignored.
void DailyRewardServices::finishDayMark(int day) {
    LocalDayMarkManager::getInstance().finishiDayMark(day);
}

void DailyRewardServices::randomDrop() {
    RandomDropManager::getInstance().random();
}

void DailyRewardServices::rewardDrop(int value) {
    RandomDropManager::getInstance().reward(value);
}
