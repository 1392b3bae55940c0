#pragma once

#include "ImageWriter.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// The residents' paper-doll parts. A figure is 50 x 70 points and faces
// left; hat, head, eyes, mouth, body and decoration each cover the whole
// figure, arms and legs are small limbs hung at the shoulder and hip.
// A part's place in a resident's "decoration" list tells what it is:
// 0 hat, 1 head, 2 eyes, 3 mouth, 4 body, 5 arms, 6 legs, 7 decoration.
class ResidentArt {
  public:
    // The part lists of the resident table; none: the default figure and a few variants of each part.
    ResidentArt(ImageWriter& writer, const std::optional<std::vector<std::vector<int>>>& decorations);

    void writeAll();

    // The part ids drawn, by position.
    const std::map<int, int>& parts() const { return parts_; }

  private:
    void part(int position, int id);

    ImageWriter& writer_;
    // Part id -> position; an id keeps the first position it was found at.
    std::map<int, int> parts_;
};
