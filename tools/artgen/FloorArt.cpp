/*
 * Paints the tower's floor art through the image writer. It draws a floor picture for each floor
 * kind sysId, a car for each warehouse kind, and a set of shared parts. The constructor fixes the
 * set of kinds once. `writeAll` then visits them, and each `floor` call picks that kind's colour
 * through `assignColour`. That function nudges a colour until no earlier kind uses it, so the
 * colours depend on the order in which kinds are visited. `car` reads the colour stored in
 * `colours_`, so it must run after `floor` for the same sysId.
 */
#include "FloorArt.h"

#include <cmath>
#include <string>

namespace {

// The fractional part of the golden ratio. Stepping the hue by it spreads neighbouring ids around
// the colour wheel: 5001 gets 0.618, 5002 gets 0.236.
constexpr double kGolden = 0.6180339887498949;
// The size in points of each floor picture, with the pixel size that is passed to the writer
// alongside it.
constexpr double kFloorW = 299, kFloorH = 122;
constexpr int kFloorPixelW2x = 596, kFloorPixelH2x = 243;

const Colour kInk = Colour::rgb(40, 36, 48);
const Colour kWhite{1, 1, 1};

// Uses floor rather than truncation, so negative values wrap too: -0.3 gives 0.7.
double fraction(double value) {
    return value - std::floor(value);
}

// The colour of a floor-bar strip by floor type 1 to 6.
Colour stripColour(int type) {
    static const Colour colours[] = {Colour::rgb(200, 160, 60), Colour::rgb(120, 120, 120),
                                     Colour::rgb(220, 130, 40), Colour::rgb(140, 95, 60),
                                     Colour::rgb(60, 150, 120), Colour::rgb(190, 60, 120)};
    // Types 1 to 6 pick entries 0 to 5, and type 7 wraps back to the first.
    return colours[(type - 1) % 6];
}

} // namespace

// The seven built-in kinds are always drawn. Rows from the table add every positive sysId. With no
// table at all, houses 5001–5020 and shops 6001–6040 are assumed instead; a table that is present
// but empty adds nothing.
FloorArt::FloorArt(ImageWriter& writer, const std::optional<std::vector<DataTables::FloorKind>>& tableKinds)
    : writer_(writer) {
    for (int sysId : {1001, 2001, 3001, 4001, 4002, 4003, 10001})
        kinds_.insert(sysId);
    if (tableKinds) {
        for (const auto& kind : *tableKinds) {
            if (kind.sysId > 0) kinds_.insert(kind.sysId);
        }
    } else {
        for (int sysId = 5001; sysId <= 5020; ++sysId)
            kinds_.insert(sysId);
        for (int sysId = 6001; sysId <= 6040; ++sysId)
            kinds_.insert(sysId);
    }
}

// The checks run in order, so 10001, although above 6000, ends up as `Default`. Other unlisted
// ids, such as 3002 or 4000, are also `Default`. The house range starts at 5000, and anything from
// 6000 up is a shop.
FloorArt::Category FloorArt::categoryOf(int sysId) {
    if (sysId == 1001) return Category::Hall;
    if (sysId == 2001) return Category::Rough;
    if (sysId == 3001) return Category::Building;
    if (sysId >= 4001 && sysId <= 4999) return Category::Warehouse;
    if (sysId >= 5000 && sysId <= 5999) return Category::House;
    if (sysId >= 6000 && sysId != 10001) return Category::Shop;
    return Category::Default;
}

Colour FloorArt::assignColour(int sysId) {
    Colour colour;
    switch (categoryOf(sysId)) {
    case Category::Hall:
        colour = Colour::rgb(232, 200, 120);
        break;
    case Category::Rough:
        colour = Colour::rgb(150, 150, 150);
        break;
    case Category::Building:
        colour = Colour::rgb(240, 170, 60);
        break;
    case Category::Default:
        colour = Colour::rgb(200, 215, 230);
        break;
    case Category::Warehouse:
        // Value falls by 0.05 per step and repeats every six ids: 4001 gets 0.78, 4003 gets 0.68,
        // and 4007 gets 0.78 again.
        colour = Colour::hsv(0.08, 0.5, 0.78 - 0.05 * ((sysId - 4001) % 6));
        break;
    // Houses pale, shops strong; neighbouring kinds a golden angle apart.
    case Category::House:
        // For example, 5001 gets hue 0.618 at saturation 0.38 and value 0.95.
        colour = Colour::hsv(fraction((sysId - 5000) * kGolden), 0.38, 0.95);
        break;
    case Category::Shop:
        // The 0.31 offset moves shops away from houses with the same last digits: 6001 gets
        // fraction(0.618 + 0.31) = 0.928.
        colour = Colour::hsv(fraction((sysId - 6000) * kGolden + 0.31), 0.68, 0.86);
        break;
    }
    // No two kinds share a colour, so a screenshot tells them apart by one pixel.
    for (int turn = 0; used_.count({colour.red8(), colour.green8(), colour.blue8()}) != 0; ++turn) {
        colour = Colour::rgb(colour.red8(), colour.green8(), (colour.blue8() + 7) % 256);
    }
    used_.insert({colour.red8(), colour.green8(), colour.blue8()});
    // This stored colour is what `car` is given for warehouse kinds.
    colours_[sysId] = colour;
    return colour;
}

void FloorArt::writeAll() {
    for (int sysId : kinds_) {
        floor(sysId);
        // The car takes the colour that `floor` has just assigned for this sysId, so the two calls
        // must stay in this order.
        if (categoryOf(sysId) == Category::Warehouse) car(sysId, colours_[sysId]);
    }
    parts();
}

// The floor's name stands on its status bar: the picture carries no text,
// only what a visitor of that kind of floor would see.
void FloorArt::floor(int sysId) {
    // Every call registers a new colour, so drawing the same sysId twice would give a shifted
    // second colour.
    const Colour wall = assignColour(sysId);
    const Category category = categoryOf(sysId);
    // The picture is written as "<sysId>_f.png".
    writer_.write(std::to_string(sysId) + "_f.png", kFloorW, kFloorH, kFloorPixelW2x, kFloorPixelH2x,
                  [&](Painter& p, double w, double h) {
                      p.rect(0, 0, w, h, wall);
                      // A darker band, 4 points deep, runs along the top edge.
                      p.rect(0, 0, w, 4, wall.darker(0.25));
                      switch (category) {
                      case Category::Hall:
                          for (double x : {70.0, 230.0})
                              p.rect(x, 4, 12, h - 16, wall.darker(0.15));
                          p.roundRect(190, 70, 80, 36, 4, Colour::rgb(150, 90, 50));
                          p.rect(190, 70, 80, 6, Colour::rgb(190, 130, 80));
                          // A framed landscape over the sofa corner, and a ceiling lamp.
                          p.roundRect(110, 26, 70, 40, 2, Colour::rgb(120, 80, 45));
                          p.rect(114, 30, 62, 32, Colour::rgb(170, 215, 240));
                          p.polygon({{114, 62}, {138, 40}, {156, 56}, {166, 46}, {176, 62}}, Colour::rgb(90, 150, 90));
                          p.line(150, 4, 150, 14, 1.5, kInk);
                          p.circle(150, 18, 6, Colour::rgb(255, 225, 140));
                          break;
                      case Category::Rough:
                          for (int row = 0; row < 6; ++row) {
                              for (int col = 0; col < 10; ++col) {
                                  // Odd rows shift half a brick. Starting at -16 covers the left
                                  // edge, and ten bricks of 32 cover the 299-point width. Six rows
                                  // of 17 from y 8 end at 109, just above the footer, which starts
                                  // at 110.
                                  const double x = col * 32 + (row % 2) * 16 - 16, y = 8 + row * 17;
                                  p.roundRect(x + 1, y + 1, 30, 15, 2,
                                              wall.lighter(0.08 * ((row + col) % 3)));
                              }
                          }
                          p.line(60, 20, 90, 60, 1.5, wall.darker(0.4));
                          p.line(90, 60, 80, 100, 1.5, wall.darker(0.4));
                          break;
                      case Category::Building:
                          for (double x : {40.0, 150.0, 260.0})
                              p.rect(x, 4, 6, h - 16, Colour::rgb(120, 90, 60));
                          for (double y : {40.0, 80.0})
                              p.rect(0, y, w, 5, Colour::rgb(120, 90, 60));
                          // Twenty slanted stripes, 16 apart, span 0 to 320, past the picture's
                          // width.
                          for (int i = 0; i < 20; ++i) {
                              const double x = i * 16.0;
                              p.polygon({{x, 100}, {x + 8, 100}, {x + 16, 110}, {x + 8, 110}}, kInk);
                          }
                          break;
                      case Category::Warehouse:
                          // A pyramid of crates: three, two, one.
                          for (int row = 0; row < 3; ++row) {
                              for (int i = 0; i < 3 - row; ++i) {
                                  const double x = 210 + row * 12 + i * 24, y = 88 - row * 24;
                                  p.rect(x, y, 22, 22, Colour::rgb(190, 140, 80));
                                  p.line(x, y, x + 22, y + 22, 1, Colour::rgb(120, 80, 40));
                              }
                          }
                          // A loading door with its shutter half down.
                          p.rect(96, 30, 84, 80, wall.darker(0.3));
                          // Six slats, 7 apart from y 32, stop at about y 72, roughly halfway down
                          // the door, which runs from 30 to 110.
                          for (int slat = 0; slat < 6; ++slat)
                              p.rect(98, 32 + slat * 7, 80, 5, Colour::rgb(175, 175, 180));
                          break;
                      case Category::House:
                          // Two windows, each with a centre bar at x + 19 and a pale triangle of
                          // glare in its top-left corner.
                          for (double x : {70.0, 196.0}) {
                              p.roundRect(x, 34, 40, 40, 3, wall.darker(0.35));
                              p.rect(x + 3, 37, 34, 34, Colour::rgb(190, 225, 250));
                              p.rect(x + 19, 37, 2, 34, wall.darker(0.35));
                              p.polygon({{x + 3, 37}, {x + 14, 37}, {x + 3, 62}}, wall.lighter(0.5));
                          }
                          // A picture and a potted plant between the windows.
                          p.roundRect(130, 36, 40, 30, 2, wall.darker(0.45));
                          p.rect(133, 39, 34, 24, Colour::rgb(250, 235, 200));
                          p.circle(150, 51, 7, Colour::rgb(230, 140, 90));
                          p.roundRect(142, 92, 16, 14, 2, Colour::rgb(170, 95, 60));
                          p.circle(150, 86, 9, Colour::rgb(80, 160, 90));
                          break;
                      case Category::Shop:
                          // Fifteen scallops, 20 wide, span 300 points and alternate white with
                          // the darkened wall.
                          for (int i = 0; i < 15; ++i) {
                              p.polygon({{i * 20.0, 4},
                                         {i * 20.0 + 20, 4},
                                         {i * 20.0 + 20, 18},
                                         {i * 20.0 + 10, 24},
                                         {i * 20.0, 18}},
                                        i % 2 ? kWhite : wall.darker(0.3));
                          }
                          p.roundRect(200, 76, 84, 30, 3, wall.darker(0.4));
                          p.rect(200, 76, 84, 5, wall.lighter(0.4));
                          // A shelf of goods behind the counter.
                          for (double y : {40.0, 62.0}) {
                              p.rect(60, y, 110, 3, wall.darker(0.45));
                              for (int i = 0; i < 7; ++i)
                                  p.roundRect(64 + i * 15, y - 12, 11, 12, 2,
                                              Colour::hsv(fraction(i * kGolden + sysId * 0.07), 0.55, 0.9));
                          }
                          break;
                      case Category::Default:
                          break;
                      }
                      // The footer is drawn last, so it covers anything a category painted in the
                      // bottom 12 points, and it gets a lighter top edge.
                      p.rect(0, h - 12, w, 12, wall.darker(0.35));
                      p.rect(0, h - 12, w, 2, wall.darker(0.15));
                  });
}

// The body is 20% darker than the floor's wall. The label shows the sysId modulo 1000, so 4002
// reads "2".
void FloorArt::car(int sysId, const Colour& colour) {
    const Colour paint = colour.darker(0.2);
    writer_.write(std::to_string(sysId) + "_car.png", 60, 45, [&](Painter& p, double, double) {
        p.rect(0, 4, 4, 40, Colour::rgb(90, 90, 100));
        p.rect(20, 6, 3, 22, kInk);
        p.rect(46, 6, 3, 22, kInk);
        p.rect(20, 4, 29, 4, kInk);
        p.roundRect(6, 26, 52, 16, 4, paint);
        p.roundRect(44, 20, 14, 12, 3, paint.darker(0.2));
        p.roundRect(28, 18, 8, 9, 2, Colour::rgb(60, 60, 70));
        p.label(std::to_string(sysId % 1000), 10, 28, 30, 12, 9, kWhite);
    });
}

// These parts are shared by all floors and are written once per run.
void FloorArt::parts() {
    writer_.write("qy_car_cha.png", 24, 6, [](Painter& p, double w, double h) {
        p.rect(0, h - 3, w, 3, Colour::rgb(90, 90, 100));
        p.rect(w - 3, 0, 3, h, Colour::rgb(90, 90, 100));
    });
    writer_.write("qy_car_wheel.png", 12, 12, [](Painter& p, double, double) {
        p.circle(6, 6, 6, kInk);
        p.circle(6, 6, 3, Colour::rgb(180, 180, 190));
        p.rect(5.2, 1, 1.6, 10, Colour::rgb(180, 180, 190));
    });
    writer_.write("f_right.png", 27, 150, [](Painter& p, double w, double h) {
        const Colour stone = Colour::rgb(215, 205, 185);
        p.rect(0, 0, w, h, stone);
        for (double y = 10; y < h; y += 12)
            p.rect(0, y, w, 1, stone.darker(0.15));
        p.rect(0, 0, 3, h, stone.darker(0.25));
        p.rect(w - 2, 0, 2, h, stone.lighter(0.4));
    });
    writer_.write("floorNum.png", 34, 24, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 5, Colour::rgb(120, 75, 40));
        p.roundRect(2, 2, w - 4, h - 4, 4, Colour::rgb(235, 200, 140));
    });
    writer_.write("elevator_glass.png", 52, 110, [](Painter& p, double w, double h) {
        p.rect(0, 0, w, h, Colour::rgb(170, 215, 240, 0.45));
        p.line(10, h - 10, 30, 10, 3, Colour{1, 1, 1, 0.5});
        p.line(24, h - 10, 42, 30, 2, Colour{1, 1, 1, 0.4});
        p.rect(0, 0, 3, h, Colour::rgb(130, 140, 155));
        p.rect(w - 3, 0, 3, h, Colour::rgb(130, 140, 155));
    });
    // Writes one strip per floor type, as "f_line_1.png" to "f_line_6.png", each 310×70, in the
    // colour given by `stripColour`.
    for (int type = 1; type <= 6; ++type) {
        const Colour colour = stripColour(type);
        writer_.write("f_line_" + std::to_string(type) + ".png", 310, 70, [&](Painter& p, double w, double) {
            p.roundRect(0, 40, w, 24, 10, colour.darker(0.35).withAlpha(0.9));
            p.roundRect(4, 43, 46, 18, 8, colour);
            p.rect(50, 62, w - 60, 2, colour.lighter(0.3));
        });
    }
    writer_.write("elevator3.png", 49, 142, [](Painter& p, double w, double h) {
        const Colour metal = Colour::rgb(160, 165, 178);
        p.line(w / 2, 0, w / 2, 12, 2, kInk);
        p.roundRect(0, 10, w, h - 10, 5, metal);
        p.roundRect(4, 24, w - 8, h - 30, 2, Colour::rgb(205, 210, 222));
        p.rect(w / 2 - 0.5, 24, 1, h - 30, metal.darker(0.3));
        p.roundRect(14, 13, w - 28, 8, 3, kInk);
        p.circle(w / 2, 17, 2.5, Colour::rgb(250, 200, 60));
        p.rect(4, h - 14, w - 8, 3, metal.darker(0.2));
    });
}
