#pragma once

#include "ImageWriter.h"

// The art of the follow popups, the follower rows and the invitation panel: the follow board
// and its title, the result's title and text strips, and the picture that
// explains invitations.
class FollowArt {
  public:
    explicit FollowArt(ImageWriter& writer) : writer_(writer) {}

    void writeAll();

  private:
    ImageWriter& writer_;
};
