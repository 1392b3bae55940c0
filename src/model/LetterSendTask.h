#pragma once

#include "model/EventBase.h"

#include <string>

class CitizenInfo;
struct ElevatorTaskInfo;

// The elevator visitor: one task at a time, offered now and then by the
// one-second clock. While the player has started a task (pending), the next
// floor tap goes to the task instead of the floor. Task types: -1 none,
// 1-3 a VIP visitor (starts a sale, finishes a sale, takes three hours off
// a build), 4 a shop visitor (coins, now and then a gem), 5 a delivery
// (goods). A shop visitor or delivery may carry a follow letter.
class LetterSendTask : public EventBase {
  public:
    static LetterSendTask* getInstance();

    // Registers the one-second timer (once, when the tower is built).
    void registerTimer();
    // The start rule, once a second: every fifth second without a task, 30
    // draws in 100 offer one.
    void onTimerHandle() override;
    // A floor tapped while pending.
    void sendToFloor(int floorId);
    // Pays the reward of the task that arrived, or works the VIP effect;
    // once per arrival.
    void finishTask();
    // Ends the task (with the follow letter it carried).
    void clearTask();
    // Drops a task whose target floor or resident is gone (after staff moves
    // and shop rebuilds); force 1 drops any task, VIP tasks included.
    void validateTask(int force);
    // Stores the follow letter of an account that does not follow the
    // player yet (nothing while one waits).
    void setLetter(int templateId, const std::string& name, const std::string& friendId,
                   const std::string& uid);
    // The waiting follow letter, or nullptr.
    CitizenInfo* getLetter() const { return followLetter; }
    void clearLetter();

    bool isPending() const { return pending; }
    void setPending(bool value) { pending = value; }
    int getTaskType() const { return taskType; }
    int getTargetFloorId() const { return targetFloorId; }
    int getVisitorCitizenId() const { return visitorCitizenId; }
    int getRewardKind() const { return rewardKind; }
    int getRewardValue() const { return rewardValue; }
    bool carriesLetter() const { return hasLetter; }

    void resetForTests();

  private:
    LetterSendTask() = default;
    void createTask();
    void createVipTask(ElevatorTaskInfo& shown);
    // A shop visitor or delivery for the draw r; false when none can come.
    bool createShopTask(int r, ElevatorTaskInfo& shown, int& floorNum);
    void arrive();
    void rewardShopVisitor();
    void rewardDelivery();
    void workVipEffect();
    void sendFollowLetter();
    // The two faces of shop visitors and deliveries, made once.
    void makeTemplates();

    int tickCount = 0;
    int rewardKind = 0;
    int rewardValue = 0;
    bool pending = false;
    CitizenInfo* visitor = nullptr;
    CitizenInfo* shopVisitorTemplate = nullptr;
    CitizenInfo* deliveryTemplate = nullptr;
    CitizenInfo* followLetter = nullptr;
    bool hasLetter = false;
    std::string letterFriendId;
    int targetFloorId = 0;
    int visitorCitizenId = 0;
    std::string letterUid;
    int taskType = -1;
    bool arrived = false; // the visitor reached its floor (3011 posted)
    bool paid = false;    // its reward was paid, or its VIP effect worked
};
