/*
 * Draws the character-creation, settings, button and web-page pictures, with writeAll calling one
 * private method per group in turn. Each picture is a lambda that ImageWriter runs before write
 * returns, so lambdas may capture loop entries by reference. The helpers face and row build
 * bordered button faces and settings list rows from the file's shared colours.
 */
#include "FormArt.h"

#include "Painter.h"

#include <utility>

namespace {

const Colour kWhite{1, 1, 1};
const Colour kCream = Colour::rgb(252, 240, 205);
const Colour kWood = Colour::rgb(150, 95, 55);
const Colour kBlue = Colour::rgb(50, 140, 220);
const Colour kPink = Colour::rgb(235, 110, 160);
const Colour kGrey = Colour::rgb(175, 175, 175);
const Colour kRowFill = Colour::rgb(250, 236, 205);
const Colour kRowTouched = Colour::rgb(245, 205, 140);

// Draws a bevelled face: the whole picture in the colour darkened by 0.3, then the colour itself
// inset by 2 points with a radius one smaller, so the dark rim stays about 2 points wide around
// the corners too.
void face(Painter& p, double w, double h, const Colour& colour, double radius) {
    p.roundRect(0, 0, w, h, radius, colour.darker(0.3));
    p.roundRect(2, 2, w - 4, h - 4, radius - 1, colour);
}

// A list row of the settings: rounded at the top (first), the bottom (last) or not at all.
void row(Painter& p, double w, double h, const Colour& fill, bool top, bool bottom) {
    // The rounded ends lie outside the picture unless the row is first or last.
    double y0 = top ? 0 : -12, y1 = bottom ? h : h + 12;
    // Example for a first row of height 34: y0 is 0 and y1 is 46, so the top corners show rounded
    // while the bottom corners, between 38 and 46, fall outside the picture and the lower edge
    // stays straight. The 12-point overhang exceeds the radius of 8, which keeps the hidden
    // corners fully out of view.
    p.roundRect(0, y0, w, y1 - y0, 8, kWood.lighter(0.3));
    p.roundRect(2, y0 + 2, w - 4, y1 - y0 - 4, 7, fill);
}

} // namespace

void FormArt::writeAll() {
    character();
    settings();
    buttons();
    web();
}

void FormArt::character() {
    writer_.write("qy_player_create_bkg.png", 320, 310, [](Painter& p, double w, double h) {
        p.rect(0, 0, w, h, kWood);
        p.rect(0, 4, w, h - 8, kCream);
    });
    writer_.write("qy_rect_bkg_shadow.png", 324, 12, [](Painter& p, double w, double h) {
        p.verticalGradient(0, 0, w, h, Colour::rgb(0, 0, 0, 0.18), Colour::rgb(0, 0, 0, 0));
    });
    writer_.write("qy_player_create_title.png", 212, 70, [](Painter& p, double w, double h) {
        p.roundRect(0, 10, w, h - 20, 24, kWood);
        p.roundRect(4, 14, w - 8, h - 28, 20, Colour::rgb(255, 190, 70));
        p.label("创建角色", 0, 18, w, h - 36, 22, kWhite, kWood);
    });
    writer_.write("qy_box_floor_shadow.png", 296, 16, [](Painter& p, double w, double h) {
        p.ellipse(w / 2, h / 2, w / 2, h / 2, Colour::rgb(0, 0, 0, 0.25));
    });
    writer_.write("qy_player_input.png", 40, 30, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 8, Colour::rgb(200, 170, 130));
        p.roundRect(2, 2, w - 4, h - 4, 7, kWhite);
    });
    // The recharge forms' input box.
    writer_.write("qy_pay_input.png", 44, 32, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 8, Colour::rgb(200, 170, 130));
        p.roundRect(2, 2, w - 4, h - 4, 7, Colour::rgb(245, 236, 222));
    });
    const struct {
        const char* name;
        const char* word;
        Colour colour;
    } genders[] = {{"qy_btn_male1.png", "男", kGrey},
                   {"qy_btn_male2.png", "男", kBlue},
                   {"qy_btn_female1.png", "女", kGrey},
                   {"qy_btn_female2.png", "女", kPink}};
    // Capturing g by reference holds only because ImageWriter::write runs the drawing before it
    // returns.
    for (const auto& g : genders)
        writer_.write(g.name, 38, 38, [&g](Painter& p, double w, double h) {
            p.circle(w / 2, h / 2, w / 2, g.colour.darker(0.25));
            p.circle(w / 2, h / 2, w / 2 - 2, g.colour);
            p.label(g.word, 0, 0, w, h, 18, kWhite);
        });
    // The look boards and the mark laid on the chosen one.
    writer_.write("qy_player_create_board1.png", 119, 125, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 12, kWood.lighter(0.2));
        p.roundRect(3, 3, w - 6, h - 6, 10, Colour::rgb(225, 240, 250));
        p.ellipse(w / 2, h - 18, 34, 8, Colour::rgb(190, 210, 225));
    });
    writer_.write("qy_player_create_board2.png", 119, 125, [](Painter& p, double w, double h) {
        // Transparent apart from the outline and star. The outline's outer edge lies 2 points
        // inside the picture because roundRectOutline insets its path by half the 4-point width.
        p.roundRectOutline(2, 2, w - 4, h - 4, 11, 4, Colour::rgb(255, 170, 20));
        p.star(w - 16, 16, 10, 4.5, 5, 0, Colour::rgb(255, 170, 20));
    });
}

void FormArt::settings() {
    const struct {
        const char* name;
        Colour fill;
        bool top, bottom;
    } rows[] = {{"qy_setbg1.png", kRowFill, true, false},  {"qy_setbg11.png", kRowTouched, true, false},
                {"qy_setbg2.png", kRowFill, false, false}, {"qy_setbg21.png", kRowTouched, false, false},
                {"qy_setbg3.png", kRowFill, false, true},  {"qy_setbg31.png", kRowTouched, false, true}};
    // Suffixes 1, 2 and 3 pick the first, middle and last rows; the same suffix followed by
    // another 1 uses the touched fill.
    for (const auto& r : rows)
        writer_.write(r.name, 234, 34,
                      [&r](Painter& p, double w, double h) { row(p, w, h, r.fill, r.top, r.bottom); });
    // The switch: a grey track, its rim, and the green "on" face with its tick.
    writer_.write("qy_set3.png", 30, 20,
                  [](Painter& p, double w, double h) { p.roundRect(0, 0, w, h, h / 2, kGrey); });
    writer_.write("qy_set4.png", 30, 20, [](Painter& p, double w, double h) {
        // Radius 9 is asked for, but the outline's path is only 16 points high, so roundRectPath
        // clamps it to 8 and the rim still follows the capsule track.
        p.roundRectOutline(1, 1, w - 2, h - 2, h / 2 - 1, 2, Colour::rgb(120, 120, 120));
    });
    writer_.write("qy_set2.png", 30, 20, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, h / 2, Colour::rgb(70, 180, 70));
        // The tick uses fixed points rather than fractions of w and h, so resizing this picture
        // means moving them too.
        p.line(8, 10, 13, 15, 3, kWhite);
        p.line(13, 15, 22, 5, 3, kWhite);
    });
    // The studio's emblem: a small tower of lit floors beside its name.
    writer_.write("company_logo.png", 110, 20, [](Painter& p, double, double h) {
        // Fixed coordinates: a roof over a 12-point body, then four window strips at y 7, 10.2,
        // 13.4 and 16.6, each 1.6 high, the last ending at 18.2 inside the 20-point height.
        p.polygon({{9, 0}, {16, 5}, {2, 5}}, Colour::rgb(220, 80, 50));
        p.rect(3, 5, 12, h - 5, Colour::rgb(70, 110, 170));
        for (int floor = 0; floor < 4; ++floor)
            p.rect(6, 7 + floor * 3.2, 6, 1.6, Colour::rgb(255, 220, 120));
        p.label("云塔工作室", 20, 0, 90, h, 12, Colour::rgb(110, 110, 110));
    });
}

void FormArt::buttons() {
    const struct {
        const char* name;
        double w, h;
        Colour colour;
    } faces[] = {
        {"qy_btn_f_green1.png", 60, 48, kButtonGreen},
        {"qy_btn_f_green2.png", 60, 48, kButtonGreen.darker(0.2)},
        {"qy_btn_f_blue1.png", 60, 48, kBlue},
        {"qy_btn_f_blue2.png", 60, 48, kBlue.darker(0.2)},
        {"qy_btn_f_red1.png", 60, 48, Colour::rgb(220, 60, 50)},
        {"qy_btn_f_red2.png", 60, 48, Colour::rgb(220, 60, 50).darker(0.2)},
        {"qy_btn_blue1.png", 120, 40, kBlue},
        {"qy_btn_blue2.png", 120, 40, kBlue.darker(0.2)},
    };
    // Each colour comes as a pair whose second picture is darkened by 0.2; f is captured by
    // reference for the same reason as the gender buttons.
    for (const auto& f : faces)
        writer_.write(f.name, f.w, f.h, [&f](Painter& p, double w, double h) { face(p, w, h, f.colour, 8); });
}

void FormArt::web() {
    writer_.write("qy_web_title.png", 320, 44, [](Painter& p, double w, double h) {
        p.rect(0, 0, w, h, Colour::rgb(40, 110, 170));
        p.rect(0, h - 2, w, 2, Colour::rgb(20, 70, 120));
    });
    // The init-capture shade = shade is needed because a C++17 lambda cannot capture a structured
    // binding directly. A shade of 0 keeps the cross white.
    for (const auto& [name, shade] :
         {std::pair{"qy_web_close1.png", 0.0}, std::pair{"qy_web_close2.png", 0.25}})
        writer_.write(name, 50, 44, [shade = shade](Painter& p, double w, double h) {
            Colour c = kWhite.darker(shade);
            p.line(w / 2 - 9, h / 2 - 9, w / 2 + 9, h / 2 + 9, 4, c);
            p.line(w / 2 + 9, h / 2 - 9, w / 2 - 9, h / 2 + 9, 4, c);
        });
}
