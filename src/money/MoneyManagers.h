#pragma once

#include "controller/MoneyServices.h"

class AdBaseManager;

// The money library's managers as the controller calls them (installed by
// the application): the offer walls by index, 0 LiMei, 1 Domob, 2 YouMi.
class MoneyManagers : public MoneyServices {
  public:
    int cost(int wallType) override;
    void loadPoints(int wallType) override;
    void enterWall(int wallType) override;
    void purcharse(int wallType, SpendAnswer done) override;

    // The manager of a wall index; nullptr for any other index.
    static AdBaseManager* wall(int wallType);
};
