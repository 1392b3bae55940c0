#pragma once

#include "ImageWriter.h"

// The art of the friends' ranking and of a visit: the ranking's background,
// the street (grass and road), the tower pieces of friends and of the
// player, the invitation column, and the visit's go-home button and title
// badge. Pieces the tests sample are flat colours.
class SocialArt {
  public:
    explicit SocialArt(ImageWriter& writer) : writer_(writer) {}

    void writeAll();

  private:
    void ranking();
    void towers();
    void visit();

    ImageWriter& writer_;
};
