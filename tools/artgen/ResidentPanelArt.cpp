#include "ResidentPanelArt.h"

#include "Painter.h"

namespace {

const Colour kGold = Colour::rgb(245, 190, 40);
const Colour kCream = Colour::rgb(252, 243, 220);

} // namespace

void ResidentPanelArt::writeAll() {
    // The name board of a resident row: a soft rounded shadow, stretched by 10-point caps.
    writer_.write("qy_box_shadow_circle.png", 30, 30, [](Painter& p, double w, double h) {
        // Pale enough for the names in their darkened level colours (3:1).
        p.roundRect(0, 0, w, h, 9, Colour::rgb(248, 240, 224));
    });
    // The card's name plate (caps 2 left, 12 top) and the famous residents' plate.
    writer_.write("qy_name_label.png", 20, 25, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 4, Colour::rgb(250, 232, 190));
    });
    writer_.write("qy_famous_board.png", 96, 110, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 12, Colour::rgb(210, 160, 60));
        p.roundRect(4, 4, w - 8, h - 8, 10, Colour::rgb(255, 225, 140));
        p.star(w / 2, 14, 9, 4, 5, 0, kGold.darker(0.2));
    });
    // The card's three small buttons, normal and touched.
    const struct {
        const char* name;
        Colour colour;
    } faces[] = {
        {"qy_btn_small_orange1.png", kButtonOrange},
        {"qy_btn_small_orange2.png", kButtonOrange.darker(0.2)},
        {"qy_btn_small_blue1.png", Colour::rgb(50, 150, 220)},
        {"qy_btn_small_blue2.png", Colour::rgb(50, 150, 220).darker(0.2)},
        {"qy_btn_small_green1.png", kButtonGreen},
        {"qy_btn_small_green2.png", kButtonGreen.darker(0.2)},
    };
    for (const auto& face : faces)
        writer_.write(face.name, 96, 38, [&face](Painter& p, double w, double h) {
            p.roundRect(0, 0, w, h, 8, face.colour.darker(0.3));
            p.roundRect(2, 2, w - 4, h - 4, 7, face.colour);
        });
    writer_.write("qy_btn_follow.png", 90, 28, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 8, Colour::rgb(200, 60, 50));
        p.roundRect(2, 2, w - 4, h - 4, 7, Colour::rgb(235, 90, 70));
    });
    writer_.write("qy_btn_follow_disable.png", 90, 28, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 8, Colour::rgb(140, 140, 145));
        p.roundRect(2, 2, w - 4, h - 4, 7, Colour::rgb(175, 175, 180));
    });
    // The shop's header star (drawn pointing right; the right one is mirrored) and card board.
    writer_.write("qy_change_star.png", 14, 14,
                  [](Painter& p, double w, double h) { p.star(w / 2, h / 2, 7, 3, 5, 0, kGold); });
    writer_.write("qy_citizen_buy_board.png", 105, 122, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 10, Colour::rgb(215, 180, 130));
        p.roundRect(3, 3, w - 6, h - 6, 8, kCream);
    });
}
