#pragma once

#include "ImageWriter.h"

// The game panels' own art: floor-panel buttons and icons, the shop's sale
// bar, the warehouse's level boxes, list rows and backgrounds, tab buttons
// and the social networks' marks. Pieces the tests sample are flat colours.
class PanelArt {
  public:
    explicit PanelArt(ImageWriter& writer) : writer_(writer) {}

    void writeAll();

  private:
    void buttons();
    void icons();
    void boxes();
    void marks();

    ImageWriter& writer_;
};
