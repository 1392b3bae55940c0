#pragma once

#include "model/BoxBase.h"

// The alert shown when the saved game fails its check: its only button
// restores the newest backup and ends the game.
class DataErrorManage : public BoxBase<DataErrorManage> {
  public:
    void showAlert();
};
