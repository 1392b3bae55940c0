#include "PanelArt.h"

#include "Painter.h"

#include <string>

namespace {

const Colour kWhite{1, 1, 1};
const Colour kInk = Colour::rgb(40, 36, 48);
const Colour kGreen = Colour::rgb(70, 180, 70);
const Colour kWood = Colour::rgb(150, 95, 55);

// A flat button face with a darker rim; the middle is exactly `colour`.
void flatButton(Painter& p, double w, double h, const Colour& colour, double radius) {
    p.roundRect(0, 0, w, h, radius, colour.darker(0.3));
    p.roundRect(2, 2, w - 4, h - 4, radius - 1, colour);
}

} // namespace

void PanelArt::writeAll() {
    buttons();
    icons();
    boxes();
    marks();
}

void PanelArt::buttons() {
    const struct {
        const char* name;
        double w, h;
        Colour colour;
    } faces[] = {
        // White titles stand on these faces: dark enough for 3:1 and more.
        {"qy_btn_green1.png", 110, 40, kButtonGreen},
        {"qy_btn_green2.png", 110, 40, kButtonGreen.darker(0.2)},
        {"qy_btn_orange1.png", 120, 40, kButtonOrange},
        {"qy_btn_orange2.png", 120, 40, kButtonOrange.darker(0.2)},
        // Tabs whose titles are drawn in brown, black, red or pink (the staff
        // positions' colours): light faces, the shown one warmer than the
        // others.
        {"qy_btn_title_click1.png", 70, 30, Colour::rgb(255, 226, 140)},
        {"qy_btn_title_click2.png", 70, 30, Colour::rgb(250, 238, 210)},
        {"qy_btn_title_click3.png", 70, 30, Colour::rgb(255, 226, 140)},
        {"qy_btn_title_click4.png", 70, 30, Colour::rgb(250, 238, 210)},
    };
    for (const auto& face : faces)
        writer_.write(face.name, face.w, face.h,
                      [&face](Painter& p, double w, double h) { flatButton(p, w, h, face.colour, 8); });
    // List rows: the plain and the touched background of a 284 x 50 row.
    writer_.write("qy_btn_selected1.png", 284, 50, [](Painter& p, double w, double h) {
        p.roundRect(2, 2, w - 4, h - 4, 8, Colour::rgb(245, 225, 185));
    });
    writer_.write("qy_btn_selected2.png", 284, 50, [](Painter& p, double w, double h) {
        p.roundRect(2, 2, w - 4, h - 4, 8, Colour::rgb(250, 200, 120));
    });
    writer_.write("qy_btn_titleBkg.png", 320, 36,
                  [](Painter& p, double w, double h) { p.rect(0, 0, w, h, kWood.lighter(0.2)); });
}

void PanelArt::icons() {
    writer_.write("qy_icon_rebuild.png", 24, 24, [](Painter& p, double w, double h) {
        p.ring(w / 2, h / 2, 8, 3, kWhite);
        p.polygon({{w / 2 + 4, 2}, {w / 2 + 10, 6}, {w / 2 + 3, 9}}, kWhite);
    });
    writer_.write("qy_icon_stock.png", 26, 26, [](Painter& p, double w, double h) {
        p.rect(3, 8, w - 6, h - 10, Colour::rgb(195, 145, 85));
        p.rect(3, 8, w - 6, 4, Colour::rgb(160, 110, 60));
        p.polygon({{w / 2, 1}, {w / 2 + 6, 7}, {w / 2 - 6, 7}}, kWhite);
    });
    writer_.write("qy_icon_money_bubble.png", 30, 30, [](Painter& p, double w, double) {
        p.circle(w / 2, 13, 12, kWhite);
        p.polygon({{w / 2 - 4, 23}, {w / 2 + 4, 23}, {w / 2, 30}}, kWhite);
    });
    writer_.write("qy_need_citizen.png", 38, 38, [](Painter& p, double w, double h) {
        p.circle(w / 2, 12, 8, Colour::rgb(200, 200, 205));
        p.roundRect(w / 2 - 11, 21, 22, h - 22, 6, Colour::rgb(200, 200, 205));
        p.label("?", w / 2 - 6, 4, 12, 16, 12, kInk);
    });
    writer_.write("qy_citizen_waiting.png", 38, 38, [](Painter& p, double w, double h) {
        p.circle(w / 2, 12, 8, Colour::rgb(170, 200, 240));
        p.roundRect(w / 2 - 11, 21, 22, h - 22, 6, Colour::rgb(170, 200, 240));
        p.label("…", w / 2 - 8, 4, 16, 16, 12, kInk);
    });
    writer_.write("qy_show_clock.png", 20, 20, [](Painter& p, double w, double h) {
        p.circle(w / 2, h / 2, 9, kWhite);
        p.ring(w / 2, h / 2, 9, 2, kInk);
        p.line(w / 2, h / 2, w / 2, 4, 1.5, kInk);
        p.line(w / 2, h / 2, w / 2 + 4, h / 2, 1.5, kInk);
    });
    writer_.write("qy_icon_arrows.png", 40, 28, [](Painter& p, double w, double) {
        for (double y : {2.0, 14.0})
            p.polygon({{w / 2 - 12, y}, {w / 2 + 12, y}, {w / 2, y + 12}}, kGreen);
    });
    writer_.write("qy_icon_floor.png", 64, 70, [](Painter& p, double w, double h) {
        p.rect(8, 4, w - 16, h - 4, Colour::rgb(120, 160, 200));
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                p.rect(14 + col * 14, 10 + row * 12, 8, 7, Colour::rgb(250, 230, 150));
    });
}

void PanelArt::boxes() {
    // The sale bar: back and fill, flat so a test can find where the fill ends.
    writer_.write("qy_shop_progress1.png", 20, 10,
                  [](Painter& p, double w, double h) { p.rect(0, 0, w, h, Colour::rgb(90, 60, 40)); });
    writer_.write("qy_shop_progress2.png", 20, 10,
                  [](Painter& p, double w, double h) { p.rect(0, 0, w, h, Colour::rgb(60, 210, 90)); });
    writer_.write("qy_shop_sep.png", 280, 2,
                  [](Painter& p, double w, double h) { p.rect(0, 0, w, h, kWood.lighter(0.3)); });
    // The warehouse's level boxes: the current level a shade darker than the
    // next, both light enough for the light brown headings (3:1 and more).
    writer_.write("qy_box_dark_shadow.png", 30, 30, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 10, Colour::rgb(246, 233, 206));
    });
    writer_.write("qy_box_light_shadow.png", 30, 30, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 10, Colour::rgb(253, 248, 236));
    });
    // The white list background's pieces.
    writer_.write("qy_box_white_bkg.png", 20, 20,
                  [](Painter& p, double w, double h) { p.rect(0, 0, w, h, Colour::rgb(250, 250, 245)); });
    // The list's soft shade above the bottom strip: from nothing to a light
    // brown haze, 91 high so it ends on the strip's top (303 + 91 = 394).
    writer_.write("qy_box_shadow_floor2.png", 320, 91, [](Painter& p, double w, double h) {
        p.verticalGradient(0, 0, w, h, Colour{0.55, 0.4, 0.25, 0}, Colour{0.55, 0.4, 0.25, 0.18});
    });
}

void PanelArt::marks() {
    const struct {
        const char* name;
        const char* word;
        Colour colour;
    } marks[] = {
        {"sina_icon.png", "新", Colour::rgb(230, 40, 40)},
        {"qy_tc_icon.png", "腾", Colour::rgb(40, 120, 220)},
        {"qy_renren_icon.png", "人", Colour::rgb(20, 90, 180)},
    };
    // 16 points square: the skyline puts a friend's mark 17 points above
    // the name, on the buttons it sits beside the title.
    for (const auto& mark : marks)
        writer_.write(mark.name, 16, 16, [&mark](Painter& p, double w, double h) {
            p.roundRect(0, 0, w, h, 3, mark.colour);
            p.label(mark.word, 1, 1, w - 2, h - 2, 11, kWhite);
        });
}
