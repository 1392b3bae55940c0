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

void ProgressArt::rewards() {
    // Pale enough that a reached day's light-brown number reads on it.
    const Colour gold = Colour::rgb(255, 232, 150);
    const Colour red = Colour::rgb(215, 60, 55);
    const Colour cream = Colour::rgb(252, 236, 190);
    // The board of the 30-day panels (caps 20) and of the follow result (caps
    // 18 and 220, drawn 15 taller than the picture): plain inside, so any
    // row or column past the corners stretches cleanly.
    writer_.write("qy_box_mark_bkg.png", 300, 295, [=](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 18, kWood);
        p.roundRect(4, 4, w - 8, h - 8, 15, cream);
    });
    // The title ribbon and its words.
    writer_.write("qy_day_mark_title1.png", 200, 44, [=](Painter& p, double w, double h) {
        p.polygon({{0, 8}, {w, 8}, {w - 14, h / 2 + 4}, {w, h}, {0, h}, {14, h / 2 + 4}}, red.darker(0.2));
        p.roundRect(16, 0, w - 32, h - 6, 8, red);
    });
    writer_.write("qy_day_mark_title2.png", 120, 26, [](Painter& p, double w, double h) {
        p.label("登录奖励", 0, 0, w, h, 18, Colour{1, 1, 1});
    });
    // 70 wide: the rows and popups put it at x = 227 and 240 on the 320-point
    // screen, where it stays inside the boards' edges.
    for (int pressed = 0; pressed < 2; ++pressed) {
        const Colour face = pressed ? kButtonGold.darker(0.2) : kButtonGold;
        writer_.write(pressed ? "qy_btn_details2.png" : "qy_btn_details1.png", 70, 32,
                      [=](Painter& p, double w, double h) {
                          p.roundRect(0, 0, w, h, 10, kWood);
                          p.roundRect(2, 2, w - 4, h - 5, 8, face);
                      });
    }
    // Day marks: a day to come, a day reached, and the stamp over a reached day.
    writer_.write("qy_mark1.png", 36, 26, [=](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 6, Colour::rgb(220, 200, 160));
        p.roundRect(1.5, 1.5, w - 3, h - 3, 5, cream);
    });
    writer_.write("qy_mark2.png", 36, 26, [=](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 6, kWood);
        p.roundRect(1.5, 1.5, w - 3, h - 3, 5, gold);
    });
    writer_.write("qy_mark3.png", 24, 24, [=](Painter& p, double w, double h) {
        p.ring(w / 2, h / 2, 10, 3, red);
        p.line(7, 12, 11, 17, 3, red);
        p.line(11, 17, 18, 7, 3, red);
    });
}
