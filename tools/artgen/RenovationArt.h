#pragma once

#include "ImageWriter.h"

// The renovation screens' art: the list rows and their flags, the limited-time
// corner frames and marks, the unlock animation's frames, the kind chooser's
// buttons and pictures, and the floor notice popup's board. Pieces the tests
// sample are flat colours of their own.
class RenovationArt {
  public:
    explicit RenovationArt(ImageWriter& writer) : writer_(writer) {}

    void writeAll();

  private:
    void rows();
    void flags();
    void corners();
    void unlockFrames();
    void chooser();
    void notice();

    ImageWriter& writer_;
};
