#include "FollowArt.h"

#include "Painter.h"

namespace {

const Colour kWood = Colour::rgb(150, 90, 40);
const Colour kCream = Colour::rgb(255, 244, 214);
const Colour kOrange = Colour::rgb(250, 136, 36);
const Colour kPink = Colour::rgb(255, 110, 160);
const Colour kWhite{1, 1, 1};

} // namespace

void FollowArt::writeAll() {
    // The follow invitation's board (stretched from caps 80 and 100).
    writer_.write("qy_follow_bkg.png", 320, 250, [](Painter& p, double w, double h) {
        p.roundRect(8, 0, w - 16, h, 18, kWood);
        p.roundRect(14, 6, w - 28, h - 12, 14, kCream);
    });
    // The title, drawn on the title plate whose lower edge is 22 points below it.
    writer_.write("qy_sina_follow_title.png", 120, 20, [](Painter& p, double w, double h) {
        p.label("新浪微博", 0, 0, w, h, 17, kWhite, Colour::rgb(230, 60, 50));
    });
    writer_.write("qy_follow_alert_title.png", 218, 44, [](Painter& p, double w, double h) {
        p.polygon({{0, 8}, {w, 8}, {w - 14, h / 2 + 4}, {w, h}, {0, h}, {14, h / 2 + 4}}, kOrange.darker(0.2));
        p.roundRect(20, 0, w - 40, h - 6, 8, kOrange);
        p.label("关注结果", 20, 0, w - 40, h - 6, 18, kWhite);
    });
    writer_.write("qy_follow_text_bkg.png", 40, 30, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 12, Colour::rgb(246, 226, 180));
    });
    // A follower row, normal and selected.
    for (const auto& [name, fill] : {std::pair{"qy_app_recommend1.png", Colour::rgb(255, 255, 255)},
                                     std::pair{"qy_app_recommend2.png", Colour::rgb(255, 236, 200)}})
        writer_.write(name, 320, 70, [fill](Painter& p, double w, double h) {
            p.rect(0, 0, w, h, fill);
            p.rect(0, h - 1, w, 1, Colour::rgb(220, 210, 190));
        });
    // The share editor's board (caps 7) and the text field behind its text (caps 4).
    writer_.write("qy_box_share_bkg.png", 30, 30, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 7, kWood);
        p.roundRect(2, 2, w - 4, h - 4, 5, kCream);
    });
    writer_.write("qy_box_share_textEdit_bkg.png", 12, 12, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 4, Colour::rgb(214, 190, 150));
        p.roundRect(1, 1, w - 2, h - 2, 3, kWhite);
    });
    // The picture a share posts: the tower against the sky with the game's name.
    writer_.write("qy_weibo_shareImage.png", 320, 240, [](Painter& p, double w, double h) {
        p.verticalGradient(0, 0, w, h, Colour::rgb(110, 180, 240), Colour::rgb(200, 232, 255));
        p.circle(w - 50, 50, 26, Colour::rgb(255, 226, 120));
        p.rect(0, h - 30, w, 30, Colour::rgb(120, 180, 90));
        const double towerX = 40, floorH = 28, top = h - 30 - 5 * floorH;
        for (int floor = 0; floor < 5; ++floor) {
            double y = h - 30 - (floor + 1) * floorH;
            p.rect(towerX, y, 100, floorH - 2, floor % 2 ? kCream : Colour::rgb(246, 226, 180));
            for (int window = 0; window < 3; ++window)
                p.rect(towerX + 12 + window * 30, y + 6, 18, 14, Colour::rgb(90, 150, 210));
        }
        p.polygon({{towerX - 8, top}, {towerX + 50, top - 34}, {towerX + 108, top}}, Colour::rgb(200, 70, 50));
        p.label("栖云大楼", 150, 90, w - 160, 60, 36, kWhite, kWood);
    });
    // A contact without a picture: a head and shoulders.
    writer_.write("player_default.png", 50, 50, [](Painter& p, double w, double h) {
        p.rect(0, 0, w, h, Colour::rgb(214, 214, 214));
        p.circle(w / 2, h * 0.38, h * 0.18, kWhite);
        p.roundRect(w * 0.2, h * 0.62, w * 0.6, h * 0.5, h * 0.2, kWhite);
    });
    // What invitations are: a flower and its uses.
    writer_.write("qy_flower_description.png", 270, 290, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 14, kCream.darker(0.05));
        p.star(w / 2, 70, 40, 20, 5, 0, kPink);
        p.circle(w / 2, 70, 14, Colour::rgb(250, 200, 60));
        p.label("请柬用来邀请微博好友关注您", 10, 140, w - 20, 30, 14, kWood);
        p.label("每有一人关注，消耗一个请柬", 10, 180, w - 20, 30, 14, kWood);
    });
}
