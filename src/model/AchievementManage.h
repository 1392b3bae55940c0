#pragma once

// Progress of the game-network achievements, computed from the tower.
// Every report is sent again even when it did not change.
namespace AchievementManage {

void checkFloorCount();
void checkCoins();
void checkCitizen(int citizenId);
void checkDreamStaff(int floorId);
void checkWareHouse(int floorId);

} // namespace AchievementManage
