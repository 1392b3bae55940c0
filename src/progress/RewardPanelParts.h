#pragma once

#include "shell/CunstomButton.h"

#include "ui/Geometry.h"
#include "ui/View.h"

#include <memory>
#include <string>

// What the two 30-day reward panels share: their board and the buttons
// that hand their ButtonInfo to the scene's delegate.
namespace RewardPanelParts {

// The board "qy_box_mark_bkg.png" stretched over `frame`.
void addBoard(ui::View& panel, const ui::Rect& frame);
// A button with the two images (normal, pressed), the title, centred at
// (centreX, top) and carrying ButtonInfo `code`; a tap hands it to the
// scene's delegate, then runs `after` (if any) on the panel.
std::shared_ptr<CunstomButton> addButton(ui::View& panel, const std::string& normal,
                                         const std::string& pressed, const std::string& title, double centreX,
                                         double top, int code, std::function<void(ui::View&)> after = {});

} // namespace RewardPanelParts
