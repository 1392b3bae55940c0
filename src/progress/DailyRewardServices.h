#pragma once

#include "controller/ProgressServices.h"

// The sign-in series and the random drops as the controller reaches them:
// each call goes to LocalDayMarkManager or RandomDropManager. The
// application installs one as ControllerSetup::progress.
class DailyRewardServices : public ProgressServices {
  public:
    void removeFloorRandom(int floorNum) override;
    void markDay() override;
    bool isNeedReward() override;
    bool isAllDayMark() override;
    platform::Value getDayMarkList() override;
    void finishDayMark(int day) override;
    void randomDrop() override;
    void rewardDrop(int value) override;
};
