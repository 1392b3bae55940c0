#pragma once

#include <string>

// Starts the shown tower: the player's own after the save has been read.
class BuildingSceneManage {
  public:
    // Scene type 1 (a tower) only. For the player's own tower: the goods
    // made while away are added, the model is checked, and the tower is
    // built, or the data-error alert shows instead.
    static void enterScene(int sceneType, const std::string& uid);
    // 1 on the first inconsistency of the player, the floor count, the
    // floors and the residents (its error line is already written), else 0.
    static int checkInfo();
};
