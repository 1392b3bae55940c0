#pragma once

#include "ImageWriter.h"

// The art of the character creation, the settings and credits, the data
// backup, the feedback form and the announcement page: boards and inputs,
// gender buttons, list rows and switches, wide buttons, the web title bar
// and the studio's tower emblem. Faces the tests sample are flat colours.
class FormArt {
  public:
    explicit FormArt(ImageWriter& writer) : writer_(writer) {}

    void writeAll();

  private:
    void character();
    void settings();
    void buttons();
    void web();

    ImageWriter& writer_;
};
