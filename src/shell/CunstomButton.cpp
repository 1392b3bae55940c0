/*
 * Initialises the button with its frame and turns on exclusive touch.
 */
#include "shell/CunstomButton.h"

void CunstomButton::init(const ui::Rect& frame) {
    ui::Button::init(frame);
    setExclusiveTouch(true);
}
