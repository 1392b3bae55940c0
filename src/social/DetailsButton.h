#pragma once

#include "shell/CunstomButton.h"

#include "ui/Geometry.h"

#include <memory>
#include <string>

// The social lists' row button: the orange "details" art in its own size
// (pressed art when highlighted) with a white title.
std::shared_ptr<CunstomButton> makeDetailsButton(const std::string& title, double fontSize, ui::Point origin);
// The art's size (zero when the art is missing).
ui::Size detailsButtonSize();
