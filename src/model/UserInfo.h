#pragma once

#include "model/Random_Reward.h"
#include "model/TaskItem.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The player record. Money changes only through MenuManage's setters.
class UserInfo {
public:
    UserInfo() = default;
    UserInfo(const UserInfo&) = delete;
    UserInfo& operator=(const UserInfo&) = delete;
    UserInfo(UserInfo&&) = default;
    UserInfo& operator=(UserInfo&&) = default;

    // 1 (with an error line) on the first inconsistency, else 0.
    int check() const;

    std::string uId;
    double coins = 0;
    int gems = 0;
    double goods = 0;
    int reward = 0;
    int guideFlag = 0; // newbie-guide step; 100 and above: finished
    bool isFirstHire_2 = true;
    bool isFirstHire_3 = true;
    bool isFirstHire_4 = true;
    bool sound = false;
    bool music = false;
    bool pushMessage = false;
    bool localMessage = false;
    bool backupData = true;
    int lasttime = 0; // unix seconds of the last exit
    // Unix seconds the goods were last brought up to date (the count of
    // those made while away, the second's production); 0: at lasttime.
    int goodsTime = 0;
    std::string unused;
    std::vector<int> unlockFloor;
    std::vector<int> unlockTipFloor;
    std::map<int, int> triggerFlag;
    bool isCreatePlayer = false;
    std::string playerName;
    std::string playerGender;
    int playerCitizenID = 0;
    std::vector<int> purcharseCitizenList;
    std::map<int, std::unique_ptr<TaskItem>> task;
    std::map<int, int> dayMark;
    std::string markDate;
    int seriesDay = 0;
    int elevatorUseCount = 0;
    int elevatorVIPUseCount = 0;
    int rechargeCount = 0;
    int sendMessageCount = 0;
    int boxShowCount = 0;
    bool isFirstRecharge = false;
    std::map<int, std::unique_ptr<Random_Reward>> randomDropMap;
};
