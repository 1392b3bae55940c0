#include "RecruitArt.h"

#include "Painter.h"

namespace {

const Colour kWhite{1, 1, 1};

void flatButton(Painter& p, double w, double h, const Colour& colour, double radius) {
    p.roundRect(0, 0, w, h, radius, colour.darker(0.3));
    p.roundRect(2, 2, w - 4, h - 4, radius - 1, colour);
}

} // namespace

void RecruitArt::writeAll() {
    rows();
    cards();
    card();
    buttons();
}

// The recruitment panel's rows (256 x 68): a coloured tile on the left with
// the kind's sign, a light plate for the name and the price.
void RecruitArt::rows() {
    const struct {
        const char* name;
        const char* word;
        Colour colour;
    } rows[] = {
        {"qy_rent1.png", "招", Colour::rgb(90, 170, 90)},
        {"qy_rent2.png", "新", Colour::rgb(230, 70, 60)},
        {"qy_rent3.png", "腾", Colour::rgb(50, 130, 220)},
        {"qy_rent5.png", "星", Colour::rgb(240, 170, 30)},
    };
    for (const auto& row : rows)
        writer_.write(row.name, 256, 68, [&row](Painter& p, double w, double h) {
            p.roundRect(0, 0, w, h, 10, Colour::rgb(200, 160, 110));
            p.roundRect(3, 3, w - 6, h - 6, 8, Colour::rgb(252, 240, 210));
            p.roundRect(8, 8, 60, h - 16, 8, row.colour);
            p.label(row.word, 8, 8, 60, h - 16, 28, kWhite);
        });
    // The famous marks, turned by the panels. The mark fills the lower half
    // of its picture: the famous card puts the picture 18 points above its
    // top edge, and the mark stands just inside the card, within the list.
    const struct {
        const char* name;
        const char* word;
        Colour colour;
    } marks[] = {{"qy_famous_hot.png", "HOT", Colour::rgb(230, 50, 40)},
                 {"qy_famous_new.png", "NEW", Colour::rgb(60, 170, 60)}};
    for (const auto& mark : marks)
        writer_.write(mark.name, 44, 44, [&mark](Painter& p, double w, double h) {
            p.roundRect(0, h / 2, w, h / 2, 6, mark.colour);
            p.label(mark.word, 0, h / 2, w, h / 2, 13, kWhite);
        });
}

// The chosen famous card's background (stretched, caps 10; the plain one is
// the renovation rows') and the download offer.
void RecruitArt::cards() {
    writer_.write("qy_btn_floorBkg2.png", 30, 30, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 8, Colour::rgb(220, 40, 40));
        // Its red rim tells the choice; the fill stays pale under the names.
        p.roundRect(3, 3, w - 6, h - 6, 6, Colour::rgb(255, 240, 190));
    });
    writer_.write("qy_btn_download1.png", 48, 36, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 6, Colour::rgb(60, 150, 230));
        p.polygon({{w / 2 - 10, 10}, {w / 2 + 10, 10}, {w / 2, h - 8}}, kWhite);
    });
    writer_.write("qy_btn_download2.png", 48, 36, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 6, Colour::rgb(40, 110, 190));
        p.polygon({{w / 2 - 10, 10}, {w / 2 + 10, 10}, {w / 2, h - 8}}, kWhite);
    });
    writer_.write("qy_citizen_shadow_layer.png", 103, 64, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 8, Colour{0, 0, 0, 0.25});
    });
}

// The player card's plates and lines.
void RecruitArt::card() {
    writer_.write("qy_player_show_board.png", 90, 105, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 10, Colour::rgb(200, 170, 120));
        p.roundRect(3, 3, w - 6, h - 6, 8, Colour::rgb(240, 250, 255));
    });
    writer_.write("qy_text_board.png", 40, 40, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 8, Colour::rgb(255, 248, 235));
    });
    writer_.write("qy_text_line.png", 144, 2,
                  [](Painter& p, double w, double h) { p.rect(0, 0, w, h, Colour::rgb(230, 200, 170)); });
    writer_.write("qy_gray_line.png", 288, 2,
                  [](Painter& p, double w, double h) { p.rect(0, 0, w, h, Colour::rgb(190, 190, 190)); });
    writer_.write("qy_new_fans_banner.png", 22, 18, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 8, Colour::rgb(230, 30, 30));
    });
    const struct {
        const char* name;
        const char* word;
        Colour colour;
    } icons[] = {
        {"qy_icon_sina_big.png", "新", Colour::rgb(230, 40, 40)},
        {"qy_icon_tc_big.png", "腾", Colour::rgb(40, 120, 220)},
    };
    for (const auto& icon : icons)
        writer_.write(icon.name, 36, 36, [&icon](Painter& p, double w, double h) {
            p.roundRect(0, 0, w, h, 8, icon.colour);
            p.label(icon.word, 2, 2, w - 4, h - 4, 20, kWhite);
        });
}

void RecruitArt::buttons() {
    const Colour green = kButtonGreen;
    const Colour orange = kButtonOrange;
    const Colour grey = kButtonGrey;
    const struct {
        const char* name;
        double w, h;
        Colour colour;
    } faces[] = {
        // The hire button's disabled face, beside the scene's "qy_btn_disabled1.png".
        {"qy_btn_disabled.png", 110, 40, kButtonGrey},
        {"qy_btn_r_orange1.png", 76, 30, orange},
        {"qy_btn_r_orange2.png", 76, 30, orange.darker(0.2)},
        {"qy_btn_r_green1.png", 76, 30, green},
        {"qy_btn_r_green2.png", 76, 30, green.darker(0.2)},
        {"qy_btn_bind_green1.png", 72, 30, green},
        {"qy_btn_bind_green2.png", 72, 30, green.darker(0.2)},
        {"qy_btn_bind_disabled1.png", 72, 30, grey},
        {"qy_btn_bind_disabled2.png", 72, 30, grey.darker(0.2)},
    };
    for (const auto& face : faces)
        writer_.write(face.name, face.w, face.h,
                      [&face](Painter& p, double w, double h) { flatButton(p, w, h, face.colour, 8); });
    for (const char* name : {"qy_btn_add1.png", "qy_btn_add2.png"})
        writer_.write(name, 30, 30, [name, green](Painter& p, double w, double h) {
            bool pressed = name[10] == '2';
            p.circle(w / 2, h / 2, w / 2, pressed ? green.darker(0.2) : green);
            p.rect(w / 2 - 2, 7, 4, h - 14, kWhite);
            p.rect(7, h / 2 - 2, w - 14, 4, kWhite);
        });
}
