/*
 * Paints the renovation screens' pictures, each through writer_.write with a file name, a size in
 * points and a lambda that draws with a Painter at that width and height. writeAll runs six groups
 * one after another. A group writes single pieces, loops over a local table of names, words and
 * colours so every entry is drawn the same way, or loops over a frame index. The unnamed
 * namespace's colours and pennant helper are shared by the groups. Animation frames are numbered
 * from 1, and their sizes, widths and alphas are worked out from that index.
 */
#include "RenovationArt.h"

#include "Painter.h"

#include <cmath>
#include <string>

namespace {

const Colour kWhite{1, 1, 1};
const Colour kInk = Colour::rgb(40, 36, 48);

// A flag: a pennant of one flat colour with a word on it.
void pennant(Painter& p, double w, double h, const Colour& colour, const std::string& word) {
    // The right edge cuts in 8 points to a notch at mid-height: an 80 x 24 flag gets its notch at
    // (72, 12).
    p.polygon({{0, 0}, {w, 0}, {w - 8, h / 2}, {w, h}, {0, h}}, colour);
    // The label box ends 10 points short of the right edge (2 to 70 on an 80-wide flag), so the
    // word stays left of the notch.
    p.label(word, 2, 2, w - 12, h - 4, 12, kWhite);
}

} // namespace

void RenovationArt::writeAll() {
    rows();
    flags();
    corners();
    unlockFrames();
    chooser();
    notice();
}

void RenovationArt::rows() {
    // The row background, stretched with caps 10: flat cream inside a brown rim.
    writer_.write("qy_btn_floorBkg1.png", 40, 40, [](Painter& p, double w, double h) {
        // A 2-point rim around a flat cream middle, so repeating the middle when stretched shows
        // one colour.
        p.roundRect(0, 0, w, h, 9, Colour::rgb(190, 140, 90));
        p.roundRect(2, 2, w - 4, h - 4, 8, Colour::rgb(248, 232, 200));
    });
    // The preview of a kind whose art is not on the device yet.
    writer_.write("qy_floor_wait.png", 180, 80, [](Painter& p, double w, double h) {
        p.rect(0, 0, w, h, Colour::rgb(205, 210, 215));
        // The box is centred: on the 180-wide picture it spans x = 75 to 105.
        p.label("?", w / 2 - 15, 8, 30, 36, 28, Colour::rgb(150, 155, 160));
    });
    // Struck through the undiscounted price beside it.
    writer_.write("qy_discount_line.png", 92, 26, [](Painter& p, double w, double h) {
        // A 2-point bar centred on the height: for 26 high it covers y = 12 to 14.
        p.rect(0, h / 2 - 1, w, 2, Colour::rgb(220, 30, 30));
    });
    writer_.write("qy_floor_free.png", 72, 40, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 8, Colour::rgb(40, 190, 90));
        p.label("FREE", 4, 4, w - 8, h - 8, 16, kWhite);
    });
}

void RenovationArt::flags() {
    const struct {
        const char* name;
        const char* word;
        Colour colour;
    } flags[] = {
        {"qy_flag_free.png", "免费", Colour::rgb(60, 180, 80)},
        {"qy_flag_cost.png", "价格", Colour::rgb(230, 150, 40)},
        {"qy_flag_locked.png", "锁定", Colour::rgb(130, 130, 140)},
        {"qy_flag_unlock.png", "解锁", Colour::rgb(60, 130, 220)},
    };
    // Every entry becomes an 80 x 24 pennant with its own colour and word.
    for (const auto& flag : flags)
        writer_.write(flag.name, 80, 24,
                      [&flag](Painter& p, double w, double h) { pennant(p, w, h, flag.colour, flag.word); });
}

void RenovationArt::corners() {
    // Corner frames of the limited-time preview: a translucent ribbon each.
    const struct {
        const char* name;
        double w, h;
        Colour colour;
    } frames[] = {
        {"qy_active_left_top.png", 61, 36, Colour::rgb(250, 200, 40, 0.35)},
        {"qy_active_right_top.png", 61, 36, Colour::rgb(250, 160, 40, 0.35)},
        {"qy_active_left_bottom.png", 61, 36, Colour::rgb(240, 120, 60, 0.35)},
        {"qy_active_right_bottom.png", 61, 36, Colour::rgb(230, 90, 90, 0.35)},
        {"qy_active_middle.png", 61, 36, Colour::rgb(200, 90, 200, 0.35)},
    };
    // A corner's frame is a tinted wedge in its corner of the preview, under
    // the turned mark; the middle one a soft round backing.
    for (const auto& frame : frames)
        writer_.write(frame.name, frame.w, frame.h, [&frame](Painter& p, double w, double h) {
            // The corner is read from the file name, so each table entry's name has to hold
            // "_left_" or "_right_", "_top" or "_bottom", or "middle".
            const std::string name = frame.name;
            bool left = name.find("_left_") != std::string::npos;
            bool top = name.find("_top") != std::string::npos;
            if (name.find("middle") != std::string::npos) {
                // With a radius of half the inner height, 16 for a height of 32, both ends are
                // full semicircles.
                p.roundRect(4, 2, w - 8, h - 4, (h - 4) / 2, frame.colour);
                return;
            }
            // x0 and y0 are the named corner and x1 is 85% of the way across. For left-top on 61 x
            // 36 the wedge is (0, 0), (51.85, 0), (0, 36); for right-bottom it is (61, 36), (9.15,
            // 36), (61, 0).
            const double x0 = left ? 0 : w, x1 = left ? w * 0.85 : w * 0.15;
            const double y0 = top ? 0 : h, y1 = top ? h : 0;
            p.polygon({{x0, y0}, {x1, y0}, {x0, y1}}, frame.colour);
        });
    const struct {
        const char* name;
        const char* word;
        Colour colour;
    } marks[] = {
        {"qy_active_sale.png", "折", Colour::rgb(225, 35, 35)},
        {"qy_active_time_sale.png", "限", Colour::rgb(235, 110, 20)},
        {"qy_active_new.png", "新", Colour::rgb(40, 160, 230)},
        {"qy_active_hot.png", "HOT", Colour::rgb(200, 30, 120)},
        {"qy_active_hot_cn.png", "热", Colour::rgb(160, 30, 160)},
    };
    for (const auto& mark : marks)
        writer_.write(mark.name, 40, 20, [&mark](Painter& p, double w, double h) {
            p.roundRect(0, 0, w, h, 4, mark.colour);
            p.label(mark.word, 2, 1, w - 4, h - 2, 12, kWhite);
        });
}

void RenovationArt::unlockFrames() {
    // Step 1: a glow around the row, two pulses of its rim.
    for (int i = 1; i <= 2; ++i)
        writer_.write("qy_animate_11_" + std::to_string(i) + ".png", 120, 110,
                      [i](Painter& p, double w, double h) {
                          // Width and alpha rise with the pulse: width 12 and alpha 0.65 for frame
                          // 1, width 16 and alpha 0.85 for frame 2.
                          p.roundRectOutline(6, 6, w - 12, h - 12, 18, 8 + 4 * i,
                                             Colour::rgb(255, 230, 110, 0.45 + 0.2 * i));
                      });
    // Step 2: a burst growing over seven frames.
    for (int i = 1; i <= 7; ++i)
        writer_.write("qy_animate_10_" + std::to_string(i) + ".png", 116, 87,
                      [i](Painter& p, double w, double h) {
                          // The star grows and fades: outer radius 11.5 to 44.5, inner 5.5 to
                          // 20.5, turn 0.1 to 0.7 and alpha 0.9 down to 0.3 over frames 1 to 7.
                          p.star(w / 2, h / 2, 6 + 5.5 * i, 3 + 2.5 * i, 8, 0.1 * i,
                                 Colour::rgb(255, 220, 80, 1 - 0.1 * i));
                      });
    // Step 3 and the lock shown on locked rows: a padlock opening over six frames.
    for (int i = 1; i <= 6; ++i)
        writer_.write("qy_animate_12_" + std::to_string(i) + ".png", 39, 46,
                      [i](Painter& p, double w, double h) {
                          // The shackle rises 3 points a frame, from 0 at frame 1 to 15 at frame
                          // 6.
                          const double lift = 3.0 * (i - 1);
                          p.ring(w / 2, 14 - lift, 10, 4, Colour::rgb(200, 200, 210));
                          // Drawn after the ring, so the body hides the shackle's lower part below
                          // y = 18.
                          p.roundRect(3, 18, w - 6, h - 20, 5, Colour::rgb(240, 190, 40));
                          p.circle(w / 2, 30, 4, kInk);
                      });
}

void RenovationArt::chooser() {
    writer_.write("qy_btn_decoration_type.png", 280, 70, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 14, Colour::rgb(120, 80, 50));
        p.roundRect(3, 3, w - 6, h - 6, 12, Colour::rgb(250, 236, 200));
    });
    const Colour pictures[] = {Colour::rgb(220, 80, 60), Colour::rgb(70, 120, 200), Colour::rgb(90, 170, 80),
                               Colour::rgb(220, 100, 180)};
    for (int i = 1; i <= 4; ++i) {
        // Files are numbered from 1, so picture i takes colour i - 1.
        const Colour colour = pictures[i - 1];
        writer_.write("qy_decoration" + std::to_string(i) + ".png", 120, 80,
                      [colour](Painter& p, double w, double h) {
                          p.rect(6, 14, w - 12, h - 14, colour);
                          // The roof's base at y = 16 overlaps the wall, which starts at y = 14,
                          // so no gap shows between them.
                          p.polygon({{0, 16}, {w / 2, 0}, {w, 16}}, colour.darker(0.25));
                          // Four windows at x = 16, 40, 64 and 88. The last one ends at 102,
                          // inside the wall's right edge at 114.
                          for (int col = 0; col < 4; ++col)
                              p.rect(16 + col * 24, 30, 14, 14, Colour::rgb(250, 240, 190));
                      });
    }
}

void RenovationArt::notice() {
    // As high as the board it makes: it stretches only sideways.
    writer_.write("qy_box_floor_notify_bkg.png", 60, 360, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 14, Colour::rgb(140, 90, 50));
        p.roundRect(4, 4, w - 8, h - 8, 11, Colour::rgb(250, 240, 215));
    });
    writer_.write("qy_box_floor_notify_title.png", 160, 50, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 12, Colour::rgb(230, 80, 60));
        // The label box sits 8 points in from each side and 6 from the top and bottom.
        p.label("新楼层", 8, 6, w - 16, h - 12, 22, kWhite);
    });
}
