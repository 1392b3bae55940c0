#pragma once

#include "ImageWriter.h"

// The art of the resident panels: the list's name board, the card's name
// plate, famous plate, small buttons and follow button, the shop's cards and
// header star.
class ResidentPanelArt {
  public:
    explicit ResidentPanelArt(ImageWriter& writer) : writer_(writer) {}

    void writeAll();

  private:
    ImageWriter& writer_;
};
