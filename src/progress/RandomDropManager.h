#pragma once

struct CitizenInfo;

// Random drops: small rewards (1 coins, 2 gems, 3 goods) that now and then
// appear above a resident's floor and are collected with a tap (button 98).
// Every fifth call of `random` (the game clock's second) after the newbie
// guide, each resident without a waiting drop gets a chance by the
// "sys_randomDrop" row of its type: a cooldown per kind in minutes (0: the
// kind never drops) and rising thresholds out of 1000. Waiting drops live in
// the player record's randomDropMap (saved); the time of each resident's
// last drop of each kind in its randomTime (epoch seconds of the model's
// clock). Main thread.
class RandomDropManager {
  public:
    static RandomDropManager& getInstance();
    // Forgets the instance and its count. Tests only.
    static void resetForTests();

    // The game clock's second: counts, and every fifth call after the guide
    // rolls for every resident in id order that has no waiting drop.
    void random();
    // The kind a resident drops now, or 0. Kinds met for the first time (or
    // with a last drop in the future) only start their cooldown; of the kinds
    // whose cooldown has passed one is picked and stamped with now, and it
    // drops when the draw out of 1000 falls in its band of the thresholds.
    int getRandomType(CitizenInfo& citizen);
    // The amount of a new drop of that kind (0 for none); plays its sound.
    int getRandomRewardValue(int type, const CitizenInfo& citizen);
    // Collects the waiting drop of that resident: paid through the money
    // setters, the collection burst over its floor's bar, forgotten, its
    // kind's time stamped, and the game's analytics event 1.
    void reward(int citizenId);
    // The floor is gone: so are the drops waiting on it.
    void removeFloorRandom(int floorNum);

    int randomNumber() const { return randomNumber_; }

  private:
    RandomDropManager() = default;

    int randomNumber_ = 0;
};
