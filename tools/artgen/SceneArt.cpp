/*
 * Paints the scene's fixed images: splash screens, sky, roof and base, top bar pieces, goods bar,
 * status icons, progress rings, opening decorations, small sprites, drop sprite sheets, popup
 * boards and other controls. writeAll runs the sections in a fixed order. Each section calls
 * writer_.write with a file name, a size in points and a lambda that draws on the Painter within
 * that width and height. Recurring shapes (coin, gem, crate, buttons, wooden board) come from the
 * helpers below and share one palette. numbered builds the file names of two-state buttons and
 * animation frames.
 */
#include "SceneArt.h"

#include <cmath>
#include <string>

namespace {

// Shared palette; kWood also frames the boards and popup pieces.
const Colour kInk = Colour::rgb(40, 36, 48);
const Colour kWhite{1, 1, 1};
const Colour kGold = Colour::rgb(245, 195, 50);
const Colour kGem = Colour::rgb(60, 200, 230);
const Colour kGreen = Colour::rgb(90, 190, 80);
const Colour kRed = Colour::rgb(215, 60, 55);
const Colour kBlue = Colour::rgb(60, 130, 220);
const Colour kOrange = Colour::rgb(245, 150, 40);
const Colour kCream = Colour::rgb(252, 236, 190);
const Colour kWood = Colour::rgb(150, 95, 55);

// Joins prefix, number and suffix, left-padding the number with zeros to `digits` characters.
// numbered("animate2_", 3, ".png", 2) gives "animate2_03.png", while the default of 1 adds no
// padding: numbered("btn_menu", 2, ".png") gives "btn_menu2.png".
std::string numbered(const std::string& prefix, int number, const std::string& suffix, int digits = 1) {
    std::string text = std::to_string(number);
    while (static_cast<int>(text.size()) < digits)
        text = "0" + text;
    return prefix + text + suffix;
}

// A coin seen turned by `turn` (0 = face on); its square hole shows face on.
void coin(Painter& p, double cx, double cy, double r, double turn = 0) {
    // The width shrinks by |cos(turn)|, floored at 0.12 so an edge-on coin stays a sliver: turn
    // π/4 gives 0.71 r across, turn π/2 gives 0.12 r.
    const double squeeze = std::max(0.12, std::abs(std::cos(turn)));
    p.ellipse(cx, cy, r * squeeze, r, kGold.darker(0.25));
    // The inner face is 0.8 of the rim's size, leaving a darker rim.
    p.ellipse(cx, cy, r * squeeze * 0.8, r * 0.8, kGold);
    // The square hole is drawn only while squeeze is above 0.5, about 60° from face on, and
    // narrows with the coin.
    if (squeeze > 0.5)
        p.rect(cx - r * 0.22 * squeeze, cy - r * 0.22, r * 0.44 * squeeze, r * 0.44, kGold.darker(0.3));
}

// A cut gem of half-width r: a flat top at cy - r, shoulders at cy - 0.35 r and the point at cy +
// r. The darker triangle forms the lower facets and the lighter one a top-left glint.
void gem(Painter& p, double cx, double cy, double r) {
    p.polygon({{cx - r, cy - r * 0.35},
               {cx - r * 0.5, cy - r},
               {cx + r * 0.5, cy - r},
               {cx + r, cy - r * 0.35},
               {cx, cy + r}},
              kGem);
    p.polygon({{cx - r, cy - r * 0.35}, {cx + r, cy - r * 0.35}, {cx, cy + r}}, kGem.darker(0.2));
    p.polygon({{cx - r * 0.5, cy - r}, {cx, cy - r * 0.35}, {cx - r, cy - r * 0.35}}, kGem.lighter(0.5));
}

// A crate in the box x, y, w, h, with a darker lid band 18% of its height and one diagonal plank.
void crate(Painter& p, double x, double y, double w, double h) {
    p.rect(x, y, w, h, Colour::rgb(195, 145, 85));
    p.rect(x, y, w, h * 0.18, Colour::rgb(160, 110, 60));
    // The plank width scales with the crate but never drops below 1: w 28 gives 2, w 16 about
    // 1.14.
    p.line(x + w * 0.2, y + h * 0.3, x + w * 0.8, y + h * 0.9, std::max(1.0, w / 14),
           Colour::rgb(140, 95, 50));
}

// A rounded button face, pressed when `down`.
void button(Painter& p, double w, double h, const Colour& colour, bool down, double radius) {
    // A pressed button uses a face 20% darker and a weaker highlight.
    const Colour face = down ? colour.darker(0.2) : colour;
    p.roundRect(0, 0, w, h, radius, face.darker(0.3));
    // The face is inset 1.5 at the top and sides but ends 2.5 above the bottom, leaving a thicker
    // dark lip. Each inset also shrinks the radius by one, and callers pass radii of 10 to 14.
    p.roundRect(1.5, 1.5, w - 3, h - 4, radius - 1, face);
    // The highlight covers the upper 40% of the inner height: 13.6 points on a 40-point button.
    p.roundRect(4, 3, w - 8, (h - 6) * 0.4, radius - 2, face.lighter(down ? 0.15 : 0.3));
}

// A round menu button with a word on it.
void roundButton(Painter& p, double w, double h, const Colour& colour, bool down, const std::string& word) {
    const Colour face = down ? colour.darker(0.2) : colour;
    p.circle(w / 2, h / 2, w / 2, face.darker(0.35));
    p.circle(w / 2, h / 2, w / 2 - 2.5, face);
    // The word is fitted in the disc inset by 6, at a size of 0.3 times the width (15 on the
    // 50-point menu buttons), in white with a darker shade of the face as second colour.
    p.label(word, 6, 6, w - 12, h - 12, w * 0.3, kWhite, face.darker(0.5));
}

// A panel with a border, uniform between its corners so any caps stretch it well.
void board(Painter& p, double w, double h, const Colour& fill, double radius) {
    // A 3-point wood frame whose inner corners are 2 tighter than the outer ones.
    p.roundRect(0, 0, w, h, radius, kWood);
    p.roundRect(3, 3, w - 6, h - 6, radius - 2, fill);
}

} // namespace

// Each section writes its own set of files; this list sets the order they are written in.
void SceneArt::writeAll() {
    splash();
    sky();
    roofAndBase();
    menuBar();
    goodsBar();
    statusIcons();
    progress();
    opening();
    sprites();
    drops();
    popups();
    chrome();
}

void SceneArt::splash() {
    // Two splash screens of width 320, 480 and 568 tall, drawn by one lambda that reads the height
    // from h.
    for (const auto& [name, height] :
         {std::pair{"Loading.png", 480.0}, std::pair{"Loading-568h.png", 568.0}}) {
        writer_.write(name, 320, height, [](Painter& p, double w, double h) {
            p.verticalGradient(0, 0, w, h, Colour::rgb(70, 140, 220), Colour::rgb(190, 230, 250));
            p.rect(0, h - 90, w, 90, Colour::rgb(110, 180, 90));
            static const Colour floors[] = {Colour::rgb(232, 200, 120), Colour::rgb(240, 160, 160),
                                            Colour::rgb(160, 210, 240), Colour::rgb(190, 230, 150),
                                            Colour::rgb(250, 210, 110), Colour::rgb(200, 170, 230)};
            // Six floors stack upward from 110 above the bottom, 26 points each; on the 480 screen
            // they span y 240 to 396.
            double y = h - 110;
            for (const auto& colour : floors) {
                p.rect(110, y, 100, 26, colour);
                p.rect(110, y + 22, 100, 4, colour.darker(0.3));
                for (double x : {122.0, 150.0, 178.0})
                    p.rect(x, y + 6, 16, 11, Colour::rgb(230, 245, 255));
                y -= 26;
            }
            // After the loop y is one step above the top floor, so y + 26 is that floor's top and
            // the roof rises 46 points from it: from 240 to 194 on the 480 screen.
            p.polygon({{100, y + 26}, {160, y - 20}, {220, y + 26}}, kRed);
            p.label("TOWER", 40, 80, 240, 60, 44, kWhite, Colour::rgb(40, 80, 140));
        });
    }
    // The loading bar's dark 211-wide track and a separate 24-wide green fill piece with a
    // highlight line.
    writer_.write("qy_loading1.png", 211, 14, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 7, Colour::rgb(40, 50, 70, 0.8));
    });
    writer_.write("qy_loading2.png", 24, 14, [](Painter& p, double w, double h) {
        p.roundRect(1, 1, w - 2, h - 2, 6, kGreen);
        p.roundRect(3, 2, w - 6, 4, 2, kGreen.lighter(0.4));
    });
}

void SceneArt::sky() {
    // A 574-point day sky with two hills and eight building outlines along the bottom.
    writer_.write("qy_bkg1.png", 320, 574, [](Painter& p, double w, double h) {
        p.verticalGradient(0, 0, w, h, Colour::rgb(120, 185, 240), Colour::rgb(205, 235, 250));
        // Far hills and a town at the foot of the sky.
        p.ellipse(60, h - 10, 130, 60, Colour::rgb(150, 200, 150));
        p.ellipse(260, h, 140, 70, Colour::rgb(130, 190, 140));
        for (int i = 0; i < 8; ++i) {
            // Sizes vary by fixed modular steps: building 3 is 22 + 21 % 15 = 28 wide and 30 + 69
            // % 50 = 49 tall, and building i stands at x 40 i + 4.
            const double bw = 22 + (i * 7) % 15, bh = 30 + (i * 23) % 50;
            p.rect(i * 40 + 4, h - bh, bw, bh, Colour::rgb(160, 175, 200, 0.8));
        }
    });
    writer_.write("qy_bkg2.png", 320, 2000, [](Painter& p, double w, double h) {
        // A 2000-point gradient from night blue at the top down to the colour that qy_bkg1 starts
        // with.
        p.verticalGradient(0, 0, w, h, Colour::rgb(20, 30, 80), Colour::rgb(120, 185, 240));
        for (int i = 0; i < 60; ++i) {
            // Sixty stars at fixed spots within the top 700 points: star 5 lands at x 485 % 320 =
            // 165, y 655. Radii cycle through 0.8, 1.2 and 1.6.
            const double x = (i * 97) % 320, y = (i * 131) % 700;
            p.circle(x, y, 0.8 + (i % 3) * 0.4, Colour{1, 1, 0.9, 0.8});
        }
    });
    writer_.write("qy_clouds.png", 200, 60, [](Painter& p, double, double) {
        const Colour cloud{1, 1, 1, 0.9};
        for (const auto& [x, y, r] : {std::tuple{40.0, 38.0, 18.0},
                                      {65.0, 28.0, 22.0},
                                      {92.0, 36.0, 18.0},
                                      {140.0, 40.0, 14.0},
                                      {160.0, 32.0, 17.0},
                                      {180.0, 42.0, 12.0}}) {
            p.circle(x, y, r, cloud);
        }
        // The rectangles fill in under the circles, giving each cloud a flat base.
        p.rect(40, 38, 52, 18, cloud);
        p.rect(140, 40, 40, 14, cloud);
    });
    // A lantern centred on x 20: cord, gold cap, red body with three ribs, lower cap and three
    // tassels.
    writer_.write("qy_lantern.png", 40, 60, [](Painter& p, double w, double) {
        p.line(w / 2, 0, w / 2, 10, 1.5, kInk);
        p.rect(13, 8, 14, 4, kGold);
        p.ellipse(w / 2, 30, 17, 19, kRed);
        for (double x : {12.0, 20.0, 28.0})
            p.line(x, 14, x, 46, 1, kRed.darker(0.3));
        p.rect(13, 47, 14, 4, kGold);
        for (double x : {16.0, 20.0, 24.0})
            p.line(x, 51, x, 59, 1.5, kGold);
    });
}

void SceneArt::roofAndBase() {
    // A trapezoid roof over a pale wall, with a dark eave strip from y 96 to 104, a flag and a
    // name board.
    writer_.write("f_roof.png", 316, 161, [](Painter& p, double w, double h) {
        p.rect(8, 90, w - 16, h - 90, Colour::rgb(225, 215, 195));
        p.polygon({{0, 100}, {40, 40}, {w - 40, 40}, {w, 100}}, Colour::rgb(190, 60, 50));
        p.rect(0, 96, w, 8, Colour::rgb(150, 40, 35));
        // The flag stands right of the caption and the price, which the scene writes
        // over the middle of the roof.
        const double pole = w - 76;
        // On the 316 width the pole is centred on x 240, 6 wide, and the flag runs right from its
        // edge to x 273.
        p.rect(pole - 3, 0, 6, 42, kInk);
        p.polygon({{pole + 3, 2}, {pole + 33, 10}, {pole + 3, 18}}, kRed);
        // The board is centred: (316 - 140) / 2 = 88.
        p.roundRect(88, 112, 140, 36, 6, kWood);
        p.roundRect(92, 116, 132, 28, 4, kCream);
        p.label("TOWER", 92, 116, 132, 28, 18, kWood);
    });
    writer_.write("btn_coin.png", 25, 25, [](Painter& p, double w, double h) { coin(p, w / 2, h / 2, 12); });
    // Topsoil: a grass strip with a darker edge over soil and 30 pebbles at fixed spots.
    writer_.write("f_root1.png", 320, 200, [](Painter& p, double w, double h) {
        p.rect(0, 0, w, h, Colour::rgb(140, 100, 65));
        p.rect(0, 0, w, 16, Colour::rgb(100, 170, 70));
        p.rect(0, 16, w, 4, Colour::rgb(80, 140, 55));
        for (int i = 0; i < 30; ++i)
            p.circle((i * 53) % 320, 40 + (i * 37) % 150, 3, Colour::rgb(120, 85, 55));
    });
    writer_.write("f_root2.png", 320, 260, [](Painter& p, double w, double h) {
        const Colour soil = Colour::rgb(125, 88, 58);
        p.rect(0, 0, w, h, soil);
        // Three darker strata, at y 60, 115 and 170; 225 is past the loop bound.
        for (double y = 60; y < 224; y += 55)
            p.rect(0, y, w, 6, soil.darker(0.15));
        for (int i = 0; i < 24; ++i)
            p.circle((i * 71) % 320, 20 + (i * 43) % 190, 4, soil.lighter(0.15));
    });
    // The front of the base: it stands over the hall's lower part, so it is
    // open above a low kerb, with a planter of shrubs at each end.
    writer_.write("f_root3.png", 300, 60, [](Painter& p, double w, double h) {
        const Colour stone = Colour::rgb(170, 165, 160);
        const double kerb = 47; // where the hall's floor ends
        p.rect(0, kerb, w, h - kerb, stone);
        // Six paving slabs across the 300 width, each 48 wide with 1-point gaps, in the 13 points
        // below the kerb line.
        for (double x = 0; x < w; x += 50) p.roundRect(x + 1, kerb + 1, 48, h - kerb - 2, 3, stone.lighter(0.15));
        const Colour leaf = Colour::rgb(70, 150, 80);
        // Planters at x 4 and 248 (4 in from each end), each 48 x 14 on the kerb, with four shrubs
        // 11 apart in alternating shades.
        for (double x : {4.0, w - 52}) {
            p.roundRect(x, kerb - 14, 48, 14, 3, Colour::rgb(150, 100, 70));
            for (int i = 0; i < 4; ++i) p.circle(x + 8 + i * 11, kerb - 18, 8, leaf.lighter(0.08 * (i % 2)));
        }
    });
}

void SceneArt::menuBar() {
    // isCoin is copied by an init-capture below because a structured binding cannot be captured
    // directly before C++20.
    for (const auto& [name, isCoin] :
         {std::pair{"qy_coinsCharge.png", true}, std::pair{"qy_gemsCharge.png", false}}) {
        // The bar's count stands in the pill's middle (from x 36 on the coins'
        // side, up to x 80 on the gems' side), so the money's picture and its
        // green "+" sit at the outer end, the "+" on the picture's inner corner.
        writer_.write(name, 120, 44, [isCoin = isCoin](Painter& p, double w, double h) {
            // The pill is 28 tall, centred at y 26 (y 12 to 40), so the badge centred at h - 9 =
            // 35 hangs over its lower edge.
            const double mid = 26;
            p.roundRect(0, mid - 14, w, 28, 14, Colour::rgb(40, 40, 60, 0.85));
            // The money picture sits 16 from the outer end, at x 16 for coins or 104 for gems. The
            // "+" sits 12 further in, at x 28 or 92.
            const double icon = isCoin ? 16 : w - 16;
            if (isCoin)
                coin(p, icon, mid, 14);
            else
                gem(p, icon, mid, 13);
            const double plus = isCoin ? icon + 12 : icon - 12;
            p.circle(plus, h - 9, 8.5, kWhite);
            p.circle(plus, h - 9, 7, kGreen);
            // Two white bars, 9 by 2.5, both centred on (plus, h - 9), form the cross.
            p.rect(plus - 4.5, h - 10.25, 9, 2.5, kWhite);
            p.rect(plus - 1.25, h - 13.5, 2.5, 9, kWhite);
        });
    }
    // State 1 is the normal face and state 2 the pressed one, as in the other two-state loops.
    for (int state = 1; state <= 2; ++state) {
        writer_.write(numbered("btn_menu", state, ".png"), 70, 60, [state](Painter& p, double w, double h) {
            button(p, w, h, kOrange, state == 2, 14);
            for (double y : {18.0, 28.0, 38.0})
                p.roundRect(20, y, 30, 5, 2.5, kWhite);
        });
    }
    for (int frame = 1; frame <= 8; ++frame) {
        writer_.write(numbered("animate1_", frame, ".png"), 40, 40, [frame](Painter& p, double w, double h) {
            // Eight frames of a half turn in steps of π/8. Frame 5 is edge on (π/2) with no hole,
            // and |cos| makes frames 6 to 8 repeat frames 4 to 2.
            coin(p, w / 2, h / 2, 16, (frame - 1) * M_PI / 8);
        });
    }
    for (int frame = 1; frame <= 12; ++frame) {
        // Twelve frames with two-digit names, animate2_01 to animate2_12.
        writer_.write(numbered("animate2_", frame, ".png", 2), 40, 40,
                      [frame](Painter& p, double w, double h) {
                          // grow = sin(frame π/13) stays above 0 for frames 1 to 12, rising from
                          // about 0.24 to nearly 1 at frames 6 and 7, then falling back. It sets
                          // the gem's radius (about 9.4 at frame 1) and the sparkle's size and
                          // opacity, while the sparkle turns 0.2 radians a frame.
                          const double grow = std::sin(frame * M_PI / 13);
                          gem(p, w / 2, h / 2, 8 + 6 * grow);
                          p.star(w / 2 + 10, h / 2 - 10, 6 * grow + 1, 2 * grow + 0.5, 4, frame * 0.2,
                                 Colour{1, 1, 1, grow});
                      });
    }
    // File stems paired with each button's word. colours holds the matching face at the same
    // index, so both arrays must keep the same order and length, six here.
    const std::pair<const char*, const char*> items[] = {{"self", "我"},       {"gems", "宝石"},
                                                         {"citizens", "居民"}, {"friends", "好友"},
                                                         {"stat", "统计"},     {"setting", "设置"}};
    const Colour colours[] = {kBlue,   kGem.darker(0.2),          kGreen,
                              kOrange, Colour::rgb(150, 90, 200), kInk.lighter(0.4)};
    for (std::size_t i = 0; i < std::size(items); ++i) {
        for (int state = 1; state <= 2; ++state) {
            // Names such as qy_btn_menu_self1.png; the lambda takes i and both arrays by
            // reference.
            writer_.write(std::string("qy_btn_menu_") + items[i].first + std::to_string(state) + ".png", 50,
                          50, [&, state](Painter& p, double w, double h) {
                              roundButton(p, w, h, colours[i], state == 2, items[i].second);
                          });
        }
    }
    for (int state = 1; state <= 2; ++state) {
        // A red disc in a 2.5-point white ring, crossed by white strokes 4 wide.
        writer_.write(numbered("qy_btn_close", state, ".png"), 50, 50,
                      [state](Painter& p, double w, double h) {
                          const Colour face = state == 2 ? kRed.darker(0.2) : kRed;
                          p.circle(w / 2, h / 2, 18, kWhite);
                          p.circle(w / 2, h / 2, 15.5, face);
                          p.line(w / 2 - 7, h / 2 - 7, w / 2 + 7, h / 2 + 7, 4, kWhite);
                          p.line(w / 2 + 7, h / 2 - 7, w / 2 - 7, h / 2 + 7, 4, kWhite);
                      });
    }
}

void SceneArt::goodsBar() {
    writer_.write("qy_goods_bar.png", 125, 33, [](Painter& p, double w, double h) {
        // The dark body starts at x 20, so the crate drawn at x 0 overlaps its left end; the black
        // well spans x 31 to 122.
        p.roundRect(20, 4, w - 20, h - 8, 10, Colour::rgb(40, 40, 60, 0.85));
        p.roundRect(31, 7, 91, 19, 8, Colour::rgb(20, 20, 30));
        crate(p, 0, 3, 28, 27);
    });
    const std::pair<const char*, Colour> fills[] = {
        // A deep green: the white goods count stands on it when the bar is full.
        {"qy_goods_progress_green.png", Colour::rgb(45, 145, 55)},
        {"qy_goods_progress_brown.png", Colour::rgb(180, 120, 60)},
        {"qy_goods_progress_red.png", kRed}};
    for (const auto& [name, colour] : fills) {
        // colour is init-captured for the same structured-binding reason as in menuBar.
        writer_.write(name, 12, 18, [colour = colour](Painter& p, double w, double h) {
            p.roundRect(0, 0, w, h, 6, colour);
            // Each 12 x 18 fill piece is one rounded block with a lighter strip near its top.
            p.roundRect(2, 2, w - 4, 5, 2.5, colour.lighter(0.4));
        });
    }
}

void SceneArt::statusIcons() {
    // A crate with a green check badge at its top right.
    writer_.write("goodReach.png", 22, 20, [](Painter& p, double, double) {
        crate(p, 1, 4, 16, 15);
        p.circle(16, 6, 5.5, kGreen);
        p.line(13.5, 6, 15.5, 8, 1.6, kWhite);
        p.line(15.5, 8, 19, 3.5, 1.6, kWhite);
    });
    writer_.write("qy_icon_money.png", 22, 22,
                  [](Painter& p, double w, double h) { coin(p, w / 2, h / 2, 10.5); });
    // The applicants' stamp: as wide as the other bed marks (38), so it
    // stands left of the row's text box (x 72 in the house panel's rows).
    writer_.write("qy_hire_page.png", 40, 40, [](Painter& p, double w, double h) {
        p.roundRect(0, 2, w, h - 4, 5, kRed);
        p.roundRect(2.5, 4.5, w - 5, h - 9, 3, kCream);
        // The words stand in the stamp's left part: the green flag is laid over its right.
        p.label("聘", 3, 5, 20, 15, 12, kRed);
        p.label("用", 3, 20, 20, 15, 12, kRed);
    });
    // A red disc with a white bar across it.
    writer_.write("floorClose.png", 28, 26, [](Painter& p, double w, double h) {
        p.circle(w / 2, h / 2, 12, kRed);
        p.rect(6, h / 2 - 2.5, w - 12, 5, kWhite);
    });
    // A darker triangle, a yellow one inset within it, then an exclamation mark.
    writer_.write("buildingState.png", 28, 26, [](Painter& p, double w, double h) {
        p.polygon({{w / 2, 1}, {w - 1, h - 2}, {1, h - 2}}, kOrange.darker(0.3));
        p.polygon({{w / 2, 4}, {w - 4, h - 4}, {4, h - 4}}, Colour::rgb(250, 210, 60));
        p.rect(w / 2 - 1.5, 9, 3, 8, kInk);
        p.circle(w / 2, 20, 1.6, kInk);
    });
    // A wooden ring around a cream centre.
    writer_.write("waiting_1.png", 36, 34, [](Painter& p, double w, double h) {
        p.circle(w / 2, h / 2, 16.5, kWood);
        p.circle(w / 2, h / 2, 14.5, kCream);
    });
    writer_.write("smallStar.png", 12, 12,
                  [](Painter& p, double w, double h) { p.star(w / 2, h / 2 + 0.5, 6, 2.6, 5, 0, kGold); });
    for (int state = 1; state <= 2; ++state) {
        // 1: a bed taken, 2: a bed free.
        writer_.write(numbered("houseState", state, ".png"), 10, 12, [state](Painter& p, double w, double) {
            const Colour colour = state == 1 ? kBlue : Colour::rgb(190, 190, 200);
            p.circle(w / 2, 3, 2.8, colour);
            p.roundRect(1, 6.5, w - 2, 5.5, 2.5, colour);
        });
    }
    // The shop bar's dark track piece and gold fill piece, 6 x 5 each.
    writer_.write("qy_shopBar_progress1.png", 6, 5, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 2, Colour::rgb(30, 30, 40, 0.8));
    });
    writer_.write("qy_shopBar_progress2.png", 6, 5,
                  [](Painter& p, double w, double h) { p.roundRect(0, 0, w, h, 2, kGold); });
}

void SceneArt::progress() {
    // A dark disc in a wood ring (radius 22.5 in 45 points) for the track, and a 41-point green
    // disc with a light spot up-left for the fill.
    writer_.write("qy_image_progress1.png", 45, 45, [](Painter& p, double w, double h) {
        p.circle(w / 2, h / 2, 22.5, kWood);
        p.circle(w / 2, h / 2, 20, Colour::rgb(60, 50, 40));
    });
    writer_.write("qy_image_progress2.png", 41, 41, [](Painter& p, double w, double h) {
        p.circle(w / 2, h / 2, 20.5, kGreen);
        p.circle(w / 2 - 5, h / 2 - 6, 6, kGreen.lighter(0.35));
    });
    for (int frame = 1; frame <= 9; ++frame) {
        writer_.write(numbered("animate6_", frame, ".png"), 52, 52, [frame](Painter& p, double w, double h) {
            for (int i = 0; i < 8; ++i) {
                // Eight four-point stars on a circle of radius 22, one every π/4. Each frame turns
                // the set by π/4, and opacity rises with i from 1/8 to full, so the brightest star
                // moves one step on per frame.
                const double angle = (i + frame) * M_PI / 4;
                const double fade = (i + 1) / 8.0;
                p.star(w / 2 + 22 * std::cos(angle), h / 2 + 22 * std::sin(angle), 3.5, 1.4, 4, angle,
                       Colour{1, 0.95, 0.5, fade});
            }
        });
    }
}

void SceneArt::opening() {
    // A red band from y 3 to 11 with a lighter stripe and a faint notch shading its left end.
    writer_.write("openingLine.png", 308, 14, [](Painter& p, double w, double h) {
        p.rect(0, 3, w, h - 6, kRed);
        p.rect(0, 4, w, 2, kRed.lighter(0.35));
        p.polygon({{0, 0}, {8, h / 2}, {0, h}}, Colour{0, 0, 0, 0.15});
    });
    writer_.write("openingFlower.png", 30, 30, [](Painter& p, double w, double h) {
        // Six petals of radius 6.5, one every 60° at distance 8, under a gold centre.
        for (int i = 0; i < 6; ++i) {
            const double angle = i * M_PI / 3;
            p.circle(w / 2 + 8 * std::cos(angle), h / 2 + 8 * std::sin(angle), 6.5, kRed.lighter(0.15));
        }
        p.circle(w / 2, h / 2, 6, kGold);
    });
    const Colour balloons[] = {kRed, kGold, kBlue, kGreen};
    for (int i = 1; i <= 4; ++i) {
        writer_.write(numbered("balloon", i, ".png"), 22, 40, [&, i](Painter& p, double w, double) {
            // balloons has four entries, read at i - 1 for i from 1 to 4.
            const Colour colour = balloons[i - 1];
            // The string runs from the knot at y 26 to the bottom edge, leaning 2 to the right.
            p.line(w / 2, 26, w / 2 + 2, 40, 0.8, kInk);
            p.ellipse(w / 2, 13, 10, 12.5, colour);
            p.polygon({{w / 2 - 2, 27}, {w / 2 + 2, 27}, {w / 2, 24}}, colour.darker(0.2));
            p.ellipse(w / 2 - 4, 8, 2.5, 4, colour.lighter(0.5));
        });
    }
    writer_.write("qy_opening_sparkle.png", 24, 24, [](Painter& p, double w, double h) {
        p.star(w / 2, h / 2, 11, 3, 4, 0, Colour{1, 0.95, 0.6});
        p.circle(w / 2, h / 2, 2.5, kWhite);
    });
}

void SceneArt::sprites() {
    writer_.write("qy_show_coin.png", 20, 20,
                  [](Painter& p, double w, double h) { coin(p, w / 2, h / 2, 9.5); });
    writer_.write("qy_show_gems.png", 20, 20,
                  [](Painter& p, double w, double h) { gem(p, w / 2, h / 2, 9); });
    writer_.write("qy_gems1.png", 20, 20, [](Painter& p, double w, double h) { gem(p, w / 2, h / 2, 8); });
    writer_.write("qy_show_good.png", 20, 20, [](Painter& p, double, double) { crate(p, 2, 2, 16, 16); });
    for (const auto& [name, word, colour] : {std::tuple{"qy_hire_flag.png", "聘", kGreen},
                                             std::tuple{"qy_vip_flag.png", "VIP", kGold.darker(0.15)}}) {
        // word and colour are init-captured copies of the tuple's bindings; both flags share this
        // drawing.
        writer_.write(name, 20, 20, [word = word, colour = colour](Painter& p, double, double) {
            p.rect(2, 1, 1.6, 18, kInk);
            // The pennant's right edge is notched inward at (15, 7.5).
            p.polygon({{3.6, 2}, {19, 2}, {15, 7.5}, {19, 13}, {3.6, 13}}, colour);
            p.label(word, 3.6, 2, 12, 11, 8, kWhite);
        });
    }
    writer_.write("qy_flower.png", 20, 20, [](Painter& p, double w, double h) {
        for (int i = 0; i < 5; ++i) {
            // Five petals 72° apart, the first straight up at -π/2.
            const double angle = i * 2 * M_PI / 5 - M_PI / 2;
            p.circle(w / 2 + 5 * std::cos(angle), h / 2 + 5 * std::sin(angle), 4, Colour::rgb(240, 110, 160));
        }
        p.circle(w / 2, h / 2, 3.2, kGold);
    });
}

void SceneArt::drops() {
    // Sprite sheets of 30 x 30 frames in a row (goods: two rows).
    writer_.write("qy_drop_coins_ani.png", 600, 30, [](Painter& p, double, double) {
        // Twenty frames, each centred in its 30-point cell at x 30 f + 15. The coin bobs 3 points
        // over one sine period and turns π/10 a frame: frame 5 is edge on at y 12.
        for (int frame = 0; frame < 20; ++frame) {
            coin(p, frame * 30 + 15, 15 - 3 * std::sin(frame * M_PI / 10), 11, frame * M_PI / 10);
        }
    });
    writer_.write("qy_drop_gems_ani.png", 720, 30, [](Painter& p, double, double) {
        // Twenty-four frames in 720 points. The gem bobs over one full period, and a sparkle at
        // the cell's upper right grows and fades with |bob|, vanishing at frames 0 and 12.
        for (int frame = 0; frame < 24; ++frame) {
            const double bob = std::sin(frame * M_PI / 12);
            gem(p, frame * 30 + 15, 16 - 3 * bob, 10);
            p.star(frame * 30 + 22, 8, 3 * std::abs(bob) + 0.5, 1, 4, 0, Colour{1, 1, 1, std::abs(bob)});
        }
    });
    writer_.write("qy_drop_goods_ani.png", 540, 60, [](Painter& p, double, double) {
        for (int frame = 0; frame < 36; ++frame) {
            // Thirty-six frames in two rows of 18: frame 20 sits at x 60 in the second row (y 30).
            // The 18 x 18 crate bobs over one 36-frame period.
            const double x = (frame % 18) * 30, y = (frame / 18) * 30;
            const double bob = 3 * std::sin(frame * M_PI / 18);
            crate(p, x + 6, y + 7 - bob, 18, 18);
        }
    });
}

void SceneArt::popups() {
    // A square wooden board with corners of radius 14.
    writer_.write("qy_box_show_board.png", 44, 44,
                  [](Painter& p, double w, double h) { board(p, w, h, kCream, 14); });
    writer_.write("qy_box_shadow_floor.png", 314, 24, [](Painter& p, double w, double h) {
        p.ellipse(w / 2, h / 2, w / 2, h / 2, Colour{0, 0, 0, 0.25});
    });
    // The title strip carries the panels' dark red titles: a light honey
    // plank between dark wood edges, so the title reads at about 4:1.
    writer_.write("qy_box_coment_title.png", 50, 30, [](Painter& p, double w, double h) {
        // Wood shows 2 points at the top and 4 at the bottom of the plank.
        p.rect(0, 0, w, h, kWood);
        p.rect(0, 2, w, h - 6, Colour::rgb(242, 208, 150));
        p.rect(0, 4, w, 3, Colour::rgb(250, 228, 185));
    });
    // The bottom strip carries white and yellow words (the store's balance
    // and its first-purchase note): a darker plank than the title's.
    writer_.write("qy_box_coment_bottom1.png", 50, 30, [](Painter& p, double w, double h) {
        p.rect(0, 0, w, h, kWood);
        // Wood shows 4 points at the top and 2 at the bottom.
        p.rect(0, 4, w, h - 6, Colour::rgb(170, 110, 60));
    });
    // Cream with 3-point wood edges on both sides and none at the top or bottom.
    writer_.write("qy_box_coment_bkg.png", 16, 40, [](Painter& p, double w, double h) {
        p.rect(0, 0, w, h, kCream);
        p.rect(0, 0, 3, h, kWood);
        p.rect(w - 3, 0, 3, h, kWood);
    });
    // The alert's board is open below: its lower piece, under the separator,
    // carries the buttons and closes it.
    writer_.write("qy_alert_bkg_title.png", 44, 44, [](Painter& p, double w, double h) {
        // Both shapes run 14 past the bottom, so only the top corners round and the sides reach
        // the lower edge straight.
        p.roundRect(0, 0, w, h + 14, 14, kWood);
        p.roundRect(3, 3, w - 6, h + 14, 12, kCream);
    });
    writer_.write("qy_alert_bkg_bottom.png", 44, 22, [](Painter& p, double w, double h) {
        // Both shapes start 12 above the image, so only the bottom corners round. The cream ends
        // at h - 3, leaving a 3-point wood base, and is a shade darker than the title piece's.
        p.roundRect(0, -12, w, h + 12, 14, kWood);
        p.roundRect(3, -12, w - 6, h + 9, 12, kCream.darker(0.06));
    });
    writer_.write("qy_seperateLine.png", 268, 2,
                  [](Painter& p, double w, double h) { p.rect(0, 0, w, h, kWood.lighter(0.3)); });
    for (int state = 1; state <= 2; ++state) {
        writer_.write(numbered("qy_btn_disabled", state, ".png"), 110, 40,
                      [state](Painter& p, double w, double h) {
                          button(p, w, h, kButtonGrey, state == 2, 12);
                      });
        writer_.write(numbered("qy_btn_orange_long", state, ".png"), 120, 40,
                      [state](Painter& p, double w, double h) {
                          button(p, w, h, kButtonOrange, state == 2, 14);
                      });
    }
}

void SceneArt::chrome() {
    for (int state = 1; state <= 2; ++state) {
        // The to-do tab at the right edge: narrow enough to stay right of the
        // floors' status bar texts ("等级N" ends near x 276), its count centred
        // at 23 right of a small list.
        writer_.write(numbered("todoButton", state, ".png"), 44, 40, [state](Painter& p, double w, double h) {
            button(p, w, h, kGold, state == 2, 10);
            p.roundRect(4, 10, 9, 20, 2, kWhite);
            for (double y : {14.0, 19.0, 24.0})
                p.rect(5.5, y, 6, 1.5, kInk);
        });
        // A 24-point red disc, darker when pressed, with a white cross inset 7.
        writer_.write(numbered("qy_btn_taskClose", state, ".png"), 24, 24,
                      [state](Painter& p, double w, double h) {
                          p.circle(w / 2, h / 2, 11.5, state == 2 ? kRed.darker(0.2) : kRed);
                          p.line(7, 7, w - 7, h - 7, 2.5, kWhite);
                          p.line(w - 7, 7, 7, h - 7, 2.5, kWhite);
                      });
    }
    for (int state = 1; state <= 4; ++state) {
        // 1 and 2: residents waiting; 3 and 4: a visitor.
        writer_.write(numbered("qy_btn_message", state, ".png"), 60, 40,
                      [state](Painter& p, double w, double h) {
                          // States 1 and 2 are blue, 3 and 4 green; the even states are the
                          // pressed ones.
                          button(p, w, h, state <= 2 ? kBlue : kGreen, state % 2 == 0, 10);
                          p.roundRect(20, 9, 28, 18, 5, kWhite);
                          // The triangle under the white rectangle makes a speech bubble's tail.
                          p.polygon({{26, 26}, {32, 26}, {24, 32}}, kWhite);
                      });
    }
    writer_.write("qy_alert_board.png", 40, 35,
                  [](Painter& p, double w, double h) { board(p, w, h, kCream, 8); });
    // A white card with a red top band and the character below the band.
    writer_.write("qy_local_day_mark.png", 30, 30, [](Painter& p, double w, double) {
        p.roundRect(2, 4, w - 4, 24, 3, kWhite);
        p.rect(2, 4, w - 4, 7, kRed);
        p.label("签", 2, 11, w - 4, 17, 12, kRed);
    });
    writer_.write("qy_task_icon.png", 30, 30, [](Painter& p, double w, double h) {
        p.roundRect(5, 2, w - 10, h - 4, 3, Colour::rgb(240, 230, 200));
        for (double y : {9.0, 15.0, 21.0})
            p.rect(9, y, w - 18, 2, kWood);
    });
    writer_.write("qy_message_icon.png", 30, 30, [](Painter& p, double w, double) {
        p.roundRect(2, 6, w - 4, 19, 3, kWhite);
        p.polygon({{2, 7}, {w / 2, 17}, {w - 2, 7}}, Colour::rgb(200, 210, 230));
    });
    writer_.write("qy_icon_sale.png", 30, 30, [](Painter& p, double w, double h) {
        // Twelve points with an inner radius of 11 against an outer 15 give a serrated seal.
        p.star(w / 2, h / 2, 15, 11, 12, 0, kRed);
        p.label("SALE", 4, 8, w - 8, 14, 8, kWhite);
    });
    writer_.write("qy_button_mark.png", 36, 36, [](Painter& p, double w, double h) {
        roundButton(p, w, h, kOrange, false, "签");
        // A red dot at the top right of the round button.
        p.circle(w - 6, 6, 5, kRed);
    });
    writer_.write("qy_arrow_animation.png", 16, 14, [](Painter& p, double, double h) {
        // An arrow pointing left: its tip is at (0, h/2) and its shaft is 6 tall, from y 4 to 10.
        p.polygon({{0, h / 2}, {9, 0}, {9, 4}, {16, 4}, {16, 10}, {9, 10}, {9, h}}, kRed);
    });
    // The hint bubble (stretched with caps of 15) and its arrow, which points right as drawn.
    writer_.write("qy_alert2.png", 40, 40, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 12, kWood);
        p.roundRect(2.5, 2.5, w - 5, h - 5, 10, Colour::rgb(255, 250, 225));
    });
    writer_.write("qy_alert_arrow.png", 24, 20, [](Painter& p, double w, double h) {
        p.polygon({{0, 1}, {w, h / 2}, {0, h - 1}}, kWood);
        // The cream triangle is inset 3 at the top and bottom and stops 6 short of the tip,
        // leaving a wood outline.
        p.polygon({{0, 4}, {w - 6, h / 2}, {0, h - 4}}, Colour::rgb(255, 250, 225));
    });
    writer_.write("qy_notification.png", 40, 56, [](Painter& p, double w, double h) {
        p.roundRect(0, 4, w, h - 8, 14, Colour::rgb(30, 30, 50, 0.85));
        p.roundRect(2, 6, w - 4, h - 12, 12, Colour::rgb(60, 60, 90, 0.85));
    });
    writer_.write("qy_icon_citizen.png", 56, 56, [](Painter& p, double w, double) {
        p.circle(w / 2, 20, 12, Colour::rgb(255, 220, 185));
        p.ellipse(w / 2 + 2, 12, 12, 6, Colour::rgb(60, 40, 30));
        p.roundRect(14, 32, 28, 22, 8, kBlue);
    });
    // The bubble body and, in textBubble2, its tail, both outlined in ink.
    writer_.write("textBubble1.png", 30, 24, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 10, kInk);
        p.roundRect(1.5, 1.5, w - 3, h - 3, 9, kWhite);
    });
    writer_.write("textBubble2.png", 12, 10, [](Painter& p, double w, double) {
        p.polygon({{0, 0}, {w, 0}, {2, 10}}, kInk);
        p.polygon({{1.5, 0}, {w - 2, 0}, {3, 7}}, kWhite);
    });
    writer_.write("qy_show_wait_big.png", 40, 40, [](Painter& p, double w, double h) {
        for (int i = 0; i < 12; ++i) {
            const double angle = i * M_PI / 6;
            // Twelve spokes from radius 9 to 17, with opacity rising from 0.25 at i = 0 to 1 at i
            // = 11.
            p.line(w / 2 + 9 * std::cos(angle), h / 2 + 9 * std::sin(angle), w / 2 + 17 * std::cos(angle),
                   h / 2 + 17 * std::sin(angle), 3, Colour{1, 1, 1, 0.25 + 0.75 * i / 11});
        }
    });
    for (int digit = 0; digit <= 9; ++digit) {
        // Digit images qy_number_0 to qy_number_9, named without padding.
        writer_.write(numbered("qy_number_", digit, ".png"), 14, 20, [digit](Painter& p, double w, double h) {
            p.label(std::to_string(digit), 0, 0, w, h, 20, kGold, kWood.darker(0.3));
        });
    }
    writer_.write("qy_level_icon.png", 24, 24, [](Painter& p, double w, double h) {
        // A gold star with "Lv" written over it.
        p.star(w / 2, h / 2 + 1, 12, 6, 5, 0, kGold);
        p.label("Lv", 5, 8, w - 10, 10, 8, kWood.darker(0.3));
    });
}
