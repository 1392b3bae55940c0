#pragma once

#include "model/EventBase.h"
#include "model/Singleton.h"

// The model side of the newbie guide and of the hints that follow it.
class GameGuide : public EventBase, public Singleton<GameGuide, AllocUsingNew> {
public:
    // The guide runs while the player's guide step is below 100.
    void checkGuide();
    // When the guide runs: registers as "GameGuide" and asks the view to start it.
    void startGuide();
    // Raises a hint once (hint 9 may repeat), never while the guide runs.
    void triggerGuide(int hintId, int value);
    // Type 1 (the interface finished the guide) ends it; other types are ignored.
    void onEventHandle(int type, void* key, void* data) override;
    // The end of the guide: guide step 100, the save, the guide no longer
    // runs, its statistic and the achievement "ach_1".
    void finishGuide();
    bool isGuideRunning() const { return guideRunning; }

    // For tests.
    void resetForTests() { guideRunning = false; }

private:
    bool guideRunning = false;
};
