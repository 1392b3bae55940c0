/*
 * Tracks whether the newbie guide runs, based on the player's guide step, and talks to the view on
 * event 4001 under the names "GameGuide" and "triggerGuide". checkGuide must run before startGuide
 * and triggerGuide, which read the flag; finishGuide clears the flag when the interface reports
 * the end.
 */
#include "model/GameGuide.h"

#include "model/EventManage.h"
#include "model/General.h"
#include "model/ModelPort.h"
#include "model/StatManage.h"

namespace {
char guideName[] = "GameGuide";
char triggerName[] = "triggerGuide";
} // namespace

void GameGuide::checkGuide() { guideRunning = General::userInfo[0].guideFlag < 100; }

void GameGuide::startGuide() {
    if (!guideRunning) return;
    EventManage::addEvent(4001, 1, guideName, this);
    EventManage::notifyView(4001, 3, guideName, nullptr);
}

void GameGuide::triggerGuide(int hintId, int value) {
    // Hints are held back while the guide runs. Each hint id is recorded in triggerFlag the first
    // time and refused afterwards; 9 is exempt.
    if (guideRunning) return;
    auto& flags = General::userInfo[0].triggerFlag;
    if (hintId != 9 && flags.count(hintId)) return;
    flags[hintId] = 1;
    int data[2] = {hintId, value};
    EventManage::notifyView(4001, 3, triggerName, data);
}

void GameGuide::onEventHandle(int type, void* key, void* data) {
    (void)key, (void)data;
    if (type == 1) finishGuide();
}

void GameGuide::finishGuide() {
    // The guide step is set to 100 before the save is asked for.
    General::userInfo[0].guideFlag = 100;
    ModelPort::get().saveGameDataIfGuideDone();
    guideRunning = false;
    StatManage::addStat(14, "完成", 1);
    ModelPort::get().reportAchievement("ach_1", 100);
}
