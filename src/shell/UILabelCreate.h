#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/Label.h"
#include "ui/TextStyle.h"

#include <memory>

// Makes the game's labels.
class UILabelCreate {
  public:
    // A label with the frame, font, colour and alignment, on a clear background.
    static std::shared_ptr<ui::Label> labelWithFrame(const ui::Rect& frame, const ui::Font& font,
                                                     const ui::Color& textColor, ui::TextAlignment ali);
};
