#include "ProgressArt.h"

#include "Colour.h"
#include "Painter.h"

namespace {

const Colour kWood = Colour::rgb(150, 95, 55);
const Colour kPaper = Colour::rgb(255, 250, 225);
const Colour kSkin = Colour::rgb(255, 220, 185);
const Colour kInk = Colour::rgb(40, 36, 48);

} // namespace

void ProgressArt::writeAll() {
    guide();
    rewards();
}

void ProgressArt::guide() {
    // The butler's dialog of the guide's first and last step, stretched
    // with caps of 25 to the height of its text.
    writer_.write("qy_alert1.png", 240, 130, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 16, kWood);
        p.roundRect(3, 3, w - 6, h - 6, 13, kPaper);
    });
    // A hand whose finger points down as drawn.
    writer_.write("qy_guide_finger.png", 40, 50, [](Painter& p, double, double) {
        p.roundRect(15, 22, 10, 26, 5, kSkin);
        p.roundRect(6, 0, 28, 26, 9, kSkin);
        p.roundRectOutline(15, 22, 10, 26, 5, 1.5, kInk);
        p.roundRectOutline(6, 0, 28, 26, 9, 1.5, kInk);
    });
}

void ProgressArt::rewards() {}
