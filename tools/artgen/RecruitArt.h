#pragma once

#include "ImageWriter.h"

// The art of the recruitment, recruitment result, famous residents and
// player card panels: the kind rows, the cards and their marks, the
// download offer, the player card's plates and the account rows' buttons.
// Pieces the tests sample are flat colours.
class RecruitArt {
  public:
    explicit RecruitArt(ImageWriter& writer) : writer_(writer) {}

    void writeAll();

  private:
    void rows();
    void cards();
    void card();
    void buttons();

    ImageWriter& writer_;
};
