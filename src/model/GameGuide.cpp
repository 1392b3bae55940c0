#include "model/GameGuide.h"

#include "model/EventManage.h"
#include "model/General.h"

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
    if (guideRunning) return;
    auto& flags = General::userInfo[0].triggerFlag;
    if (hintId != 9 && flags.count(hintId)) return;
    flags[hintId] = 1;
    int data[2] = {hintId, value};
    EventManage::notifyView(4001, 3, triggerName, data);
}
