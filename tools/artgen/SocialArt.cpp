#include "SocialArt.h"

#include "Painter.h"

#include <string>

namespace {

const Colour kWhite{1, 1, 1};

} // namespace

void SocialArt::writeAll() {
    ranking();
    towers();
    visit();
}

// The ranking's sky (wider than the screen: it moves with the street) and
// the street: grass tiles with the towers' feet, the road below.
void SocialArt::ranking() {
    for (const auto& [name, height] :
         {std::pair{"rank_big_bkg.png", 480.0}, std::pair{"rank_big_bkg_for5.png", 568.0}})
        writer_.write(name, 360, height, [](Painter& p, double w, double h) {
            p.verticalGradient(0, 0, w, h, Colour::rgb(120, 190, 240), Colour::rgb(220, 240, 250));
            for (int i = 0; i < 6; ++i)
                p.ellipse(30 + i * 60, 60 + (i % 3) * 40, 28, 12, Colour{1, 1, 1, 0.8});
        });
    writer_.write("rank_grass.png", 40, 40, [](Painter& p, double w, double h) {
        p.rect(0, 0, w, h, Colour::rgb(90, 170, 70));
        p.rect(0, 0, w, 4, Colour::rgb(60, 140, 50));
    });
    writer_.write("rank_road.png", 40, 30, [](Painter& p, double w, double h) {
        p.rect(0, 0, w, h, Colour::rgb(90, 90, 100));
        p.rect(4, h / 2 - 1, w / 2, 2, Colour::rgb(240, 230, 120));
    });
}

// Tower pieces, 50 points wide: 1 the bottom with a door, 2 and 3 two
// middles (3 with lit windows), 4 the roof. Friends' towers are blue, the
// player's orange.
void SocialArt::towers() {
    const struct {
        const char* prefix;
        Colour wall;
    } kinds[] = {{"rank_floor", Colour::rgb(70, 120, 200)}, {"rank_self_floor", Colour::rgb(235, 140, 40)}};
    for (const auto& kind : kinds) {
        const Colour wall = kind.wall;
        const std::string prefix = kind.prefix;
        writer_.write(prefix + "1.png", 50, 40, [wall](Painter& p, double w, double h) {
            p.rect(0, 0, w, h, wall);
            p.rect(19, h - 18, 12, 18, wall.darker(0.5));
        });
        writer_.write(prefix + "2.png", 50, 15, [wall](Painter& p, double w, double h) {
            p.rect(0, 0, w, h, wall);
            for (int i = 0; i < 4; ++i)
                p.rect(5 + i * 11, 3, 7, 5, Colour::rgb(200, 220, 240));
        });
        writer_.write(prefix + "3.png", 50, 15, [wall](Painter& p, double w, double h) {
            p.rect(0, 0, w, h, wall);
            for (int i = 0; i < 4; ++i)
                p.rect(5 + i * 11, 3, 7, 5, Colour::rgb(255, 230, 110));
        });
        writer_.write(prefix + "4.png", 50, 20, [wall](Painter& p, double w, double h) {
            p.polygon({{0, h}, {w / 2, 0}, {w, h}}, wall.darker(0.3));
        });
    }
    // The invitation column: an empty plot with a sign, and the message icon above it.
    writer_.write("qy_friend_recomand_floor.png", 50, 56, [](Painter& p, double w, double h) {
        p.roundRectOutline(2, 2, w - 4, h - 4, 6, 2, Colour::rgb(150, 150, 150));
        p.label("+", 0, 0, w, h, 30, Colour::rgb(150, 150, 150));
    });
    writer_.write("qy_message_invite.png", 60, 34, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 8, Colour::rgb(90, 190, 90));
        p.label("邀请", 0, 0, w, h, 14, kWhite);
    });
}

// The visit: the go-home button and the friend's title badge (the name
// label sits at (44, 16), the figure at the left).
void SocialArt::visit() {
    writer_.write("qy_go_home1.png", 70, 40, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 10, Colour::rgb(230, 90, 40));
        p.label("回家", 0, 0, w, h, 16, kWhite);
    });
    writer_.write("qy_go_home2.png", 70, 40, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 10, Colour::rgb(180, 60, 20));
        p.label("回家", 0, 0, w, h, 16, kWhite);
    });
    writer_.write("qy_friend_title.png", 130, 44, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 12, Colour::rgb(200, 160, 110));
        p.roundRect(3, 3, w - 6, h - 6, 10, Colour::rgb(252, 240, 210));
    });
}
