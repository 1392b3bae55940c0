#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/TextLayer.h"
#include "ui/TextStyle.h"

#include <memory>
#include <string>

// Makes the game's text layers.
class CATextLayerCreate {
  public:
    // A text layer with the frame, font name and size, alignment and colour,
    // drawn at the screen's scale so that it stays sharp.
    static std::shared_ptr<ui::TextLayer> textLayerFrame(const ui::Rect& frame, const std::string& font,
                                                         double size, ui::TextAlignment ali,
                                                         const ui::Color& textColor);
};
