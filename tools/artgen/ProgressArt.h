#pragma once

#include "ImageWriter.h"

// The newbie guide's own art (its large dialog and the pointing finger)
// and the 30-day reward panels' boards, titles, buttons and day marks.
class ProgressArt {
  public:
    explicit ProgressArt(ImageWriter& writer) : writer_(writer) {}

    void writeAll();

  private:
    void guide();
    void rewards();

    ImageWriter& writer_;
};
