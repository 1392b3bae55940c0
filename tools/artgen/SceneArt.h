#pragma once

#include "ImageWriter.h"

// Everything of the tower scene around the floors: splash, sky, roof and
// base, menu and goods bars, status icons, popups, side buttons, drops and
// small animations.
class SceneArt {
  public:
    explicit SceneArt(ImageWriter& writer) : writer_(writer) {}

    void writeAll();

  private:
    void splash();
    void sky();
    void roofAndBase();
    void menuBar();
    void goodsBar();
    void statusIcons();
    void progress();
    void opening();
    void sprites();
    void drops();
    void popups();
    void chrome();

    ImageWriter& writer_;
};
