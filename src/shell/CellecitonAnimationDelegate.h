#pragma once

#include "ui/Animation.h"
#include "ui/Layer.h"

// Moves the sprites of one collection burst on: a sprite that has faded in
// flies to the menu bar on a curve; a sprite that has landed goes, and the
// last one of the burst starts the menu bar's gain animation with its sound.
class CellecitonAnimationDelegate {
  public:
    // `sprite` is the layer the animation ran on.
    void animationDidStop(ui::Animation& animation, ui::Layer& sprite, bool finished);

    int floorNum() const { return floorNum_; }
    void setFloorNum(int v) { floorNum_ = v; }
    // The number of sprites of the burst.
    int coinsCount() const { return coinsCount_; }
    void setCoinsCount(int v) { coinsCount_ = v; }
    // 1 coins, 2 gems, 3 goods.
    int type() const { return type_; }
    void setType(int v) { type_ = v; }

  private:
    void fly(ui::Layer& sprite);
    void land(ui::Layer& sprite);

    int floorNum_ = 0;
    int coinsCount_ = 0;
    int type_ = 0;
};
