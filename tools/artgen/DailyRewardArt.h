#pragma once

#include "ImageWriter.h"

// The art of the sign-in view and the notice board: their boards and
// titles, the sign-in rows (plain and special), the day circle, the claim
// button and the claimed tick.
class DailyRewardArt {
  public:
    explicit DailyRewardArt(ImageWriter& writer) : writer_(writer) {}

    void writeAll();

  private:
    void signIn();
    void notices();

    ImageWriter& writer_;
};
