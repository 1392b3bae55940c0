#pragma once

#include "ImageWriter.h"

// The art of the task list and the task banners: the row plate, the reward
// and finish marks, the banner's board and its flying mark.
class TaskArt {
  public:
    explicit TaskArt(ImageWriter& writer) : writer_(writer) {}

    void writeAll();

  private:
    ImageWriter& writer_;
};
