#pragma once

// One warehouse: its level and what that level produces and holds.
class GoodsInfo {
public:
    GoodsInfo(int sysId, int level);

    // Whether a warehouse may stand at that level: the upgrades go from
    // level 1 up to as many levels as the table has rows, each level on its
    // own row. A level without its row is none (it would hold nothing, make
    // nothing and cost nothing to leave).
    static bool isLevel(int lvl);
    // 1 (with an error line) when the level is not a level of the table.
    int check() const;
    // 1 while the next level is a level of the table.
    int canUpgrade() const;
    // Moves to a level of the table (refused with an error line otherwise).
    void setLevel(int newLevel);
    // The price of going from this level to the next.
    void getUpgradeCost(int& coins, int& gems) const;
    // Goods per hour.
    int getIncome() const { return perHour(income); }
    // Goods a minute as goods an hour, within the int range.
    static int perHour(int perMinute);
    int getStorage() const { return storage; }
    int getLevel() const { return level; }
    // One level up; 0 (with an error line) at the top.
    int upgrade();

    int sysId = 0;
    int level = 0;
    int income = 0;  // goods per minute
    int storage = 0; // goods this warehouse holds
};
