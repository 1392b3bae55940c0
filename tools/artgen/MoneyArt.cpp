/*
 * Draws the store, pack and discount pictures; writeAll runs cards, packs and discount in turn,
 * each passing lambdas to ImageWriter. Counted families are made in loops whose index both names
 * the file through named and sets how many pieces the picture holds.
 */
#include "MoneyArt.h"

#include "Painter.h"

#include <string>

namespace {

const Colour kWhite{1, 1, 1};
const Colour kInk = Colour::rgb(40, 36, 48);
const Colour kGems = Colour::rgb(60, 180, 220);
const Colour kGold = Colour::rgb(245, 200, 40);
const Colour kGoods = Colour::rgb(195, 145, 85);
const Colour kPink = Colour::rgb(240, 110, 150);
const Colour kRed = Colour::rgb(220, 60, 50);
const Colour kYellow = Colour::rgb(255, 253, 108);

// For example, named("qy_rate_", 3) gives "qy_rate_3.png".
std::string named(const std::string& prefix, int number, const std::string& suffix = ".png") {
    return prefix + std::to_string(number) + suffix;
}

} // namespace

void MoneyArt::writeAll() {
    cards();
    packs();
    discount();
}

void MoneyArt::cards() {
    // The card behind each pack: a pale panel with a soft shadow edge.
    writer_.write("qy_rectShadow.png", 128, 142, [](Painter& p, double w, double h) {
        // The darker panel is painted first, offset 2 right and 4 down, so the pale panel drawn
        // over it leaves only a shadow rim along the right and bottom edges.
        p.roundRect(2, 4, w - 4, h - 4, 10, Colour::rgb(205, 190, 160));
        p.roundRect(0, 0, w - 4, h - 6, 10, Colour::rgb(250, 242, 222));
    });
    // The recharge tab and card.
    writer_.write("qy_pay.png", 26, 26, [](Painter& p, double w, double h) {
        p.roundRect(2, 5, w - 4, h - 10, 3, Colour::rgb(60, 140, 220));
        p.rect(2, 9, w - 4, 4, kInk);
    });
    writer_.write("qy_pay_icon.png", 70, 56, [](Painter& p, double w, double h) {
        p.roundRect(2, 4, w - 4, h - 8, 6, Colour::rgb(60, 140, 220));
        p.rect(2, 14, w - 4, 8, kInk);
        p.label("¥", w - 30, h - 30, 22, 22, 18, kWhite);
    });
}

void MoneyArt::packs() {
    // A pile that grows with the pack: more pieces for bigger packs.
    for (int i = 1; i <= 6; ++i) {
        writer_.write(named("qy_gems_charge", i), 70, 56, [i](Painter& p, double w, double h) {
            for (int k = 0; k < i; ++k) {
                // Three pieces per row, with rows stacking 14 points upward; for the sixth gem (k
                // = 5), x is 12 + 2·17 = 46 and y is h − 32 = 24.
                double x = 12 + (k % 3) * 17, y = h - 18 - (k / 3) * 14;
                p.polygon({{x, y}, {x + 8, y - 10}, {x + 16, y}, {x + 8, y + 12}}, kGems);
            }
            (void)w;
        });
        writer_.write(named("qy_coin_charge", i), 70, 56, [i](Painter& p, double w, double h) {
            // The k % 2 term lifts every other coin by 4 points, so the pile looks uneven.
            for (int k = 0; k < i; ++k)
                p.ellipse(w / 2 - 12 + (k % 3) * 12, h - 12 - (k / 3) * 10 - (k % 2) * 4, 12, 8, kGold);
        });
        writer_.write(named("qy_goods_charge", i), 70, 56, [i](Painter& p, double w, double h) {
            for (int k = 0; k < i; ++k)
                p.rect(8 + (k % 3) * 19, h - 18 - (k / 3) * 16, 17, 15, kGoods);
            (void)w;
        });
    }
    for (int i = 1; i <= 4; ++i)
        writer_.write(named("qy_flower", i), 70, 56, [i](Painter& p, double w, double h) {
            for (int k = 0; k < i; ++k) {
                // A 2×2 grid: k % 2 picks the column, 30 points apart, and k / 2 picks the row, 16
                // points apart, around the picture's centre.
                double x = w / 2 - 15 + (k % 2) * 30, y = h / 2 - 8 + (k / 2) * 16;
                p.star(x, y, 11, 6, 5, 0, kPink);
                p.circle(x, y, 4, kGold);
            }
        });
}

void MoneyArt::discount() {
    writer_.write("qy_discount_bkg.png", 300, 290, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 18, kRed.darker(0.2));
        p.roundRect(6, 6, w - 12, h - 12, 14, kRed);
        p.label("限时优惠", 0, 14, w, 30, 24, kYellow);
    });
    writer_.write("qy_discount_board.png", 100, 100, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 10, Colour::rgb(250, 242, 222));
    });
    for (int i = 1; i <= 9; ++i)
        writer_.write(named("qy_rate_", i), 40, 40, [i](Painter& p, double w, double h) {
            // Radius 19 in a 40-point picture leaves a 1-point margin; for i = 7 the label reads
            // "7折".
            p.circle(w / 2, h / 2, 19, kGold);
            p.label(std::to_string(i) + "折", 0, 0, w, h, 13, kRed.darker(0.3));
        });
    writer_.write("qy_btn_discount1.png", 130, 42, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 10, kGold.darker(0.3));
        p.roundRect(2, 2, w - 4, h - 4, 9, kButtonOrange);
    });
    // The second button repeats the first with both colours darkened further.
    writer_.write("qy_btn_discount2.png", 130, 42, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 10, kGold.darker(0.4));
        p.roundRect(2, 2, w - 4, h - 4, 9, kButtonOrange.darker(0.2));
    });
    for (int digit = 0; digit <= 9; ++digit)
        writer_.write(named("qy_yellow_font", digit), 12, 18, [digit](Painter& p, double w, double h) {
            // An 18-point digit in a 12-point-wide box; Painter::label shrinks the size by tenths
            // until the text's logical width fits.
            p.label(std::to_string(digit), 0, 0, w, h, 18, kYellow);
        });
    writer_.write("qy_yellow_fontY.png", 14, 18, [](Painter& p, double w, double h) {
        p.label("元", 0, 0, w, h, 13, kYellow);
    });
}
