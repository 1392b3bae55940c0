#include "DailyRewardArt.h"

#include "Painter.h"

namespace {

const Colour kWhite{1, 1, 1};
const Colour kCream = Colour::rgb(255, 246, 228);
const Colour kBrown = Colour::rgb(170, 110, 60);
const Colour kOrange = Colour::rgb(245, 130, 40);

// A title plate with a word on it.
void plate(Painter& p, double w, double h, const char* word, const Colour& colour) {
    p.roundRect(0, 0, w, h, h / 2, colour.darker(0.25));
    p.roundRect(2, 2, w - 4, h - 4, h / 2 - 2, colour);
    p.label(word, 4, 2, w - 8, h - 4, h * 0.55, kWhite, colour.darker(0.4));
}

} // namespace

void DailyRewardArt::writeAll() {
    signIn();
    notices();
}

void DailyRewardArt::signIn() {
    // The board, stretched with caps (20, 200): a brown frame over cream.
    writer_.write("qy_reward_details_bkg.png", 60, 420, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 16, kBrown);
        p.roundRect(5, 5, w - 10, h - 10, 12, kCream);
    });
    // The title plate fills the lower 40 points of its picture: the boards
    // centre their titles 41 points below the picture's top (the sign-in and
    // the notices), the follow invitation puts its title 38 points below it.
    writer_.write("qy_rect_title.png", 226, 60, [](Painter& p, double w, double h) {
        p.roundRect(0, 20, w, h - 20, 14, kBrown.darker(0.2));
        p.roundRect(3, 23, w - 6, h - 26, 11, Colour::rgb(250, 200, 90));
    });
    writer_.write("qy_reward_details.png", 120, 30, [](Painter& p, double w, double h) {
        p.label("每日签到", 0, 0, w, h, 20, kWhite, kBrown);
    });
    // Rows, stretched with caps (30, 10): plain days and every fifth day.
    writer_.write("qy_btn_reward1.png", 70, 38, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 10, Colour::rgb(220, 195, 160));
        p.roundRect(2, 2, w - 4, h - 4, 8, Colour::rgb(255, 250, 240));
    });
    writer_.write("qy_btn_reward2.png", 70, 38, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 10, kOrange.darker(0.1));
        p.roundRect(2, 2, w - 4, h - 4, 8, Colour::rgb(255, 225, 150));
    });
    // The day's circle ends 6 points short of the row's "天" (x 68), round its number.
    writer_.write("qy_reward_circle.png", 36, 36, [](Painter& p, double, double h) {
        p.circle(17, h / 2, 15, kOrange.darker(0.2));
        p.circle(17, h / 2, 12.5, kOrange);
    });
    // "领取": the reward waits, on a sign-in day's row and on a task's row,
    // where it pulses to 1.2 times its size within the row.
    writer_.write("qy_get_reward.png", 60, 24,
                  [](Painter& p, double w, double h) { plate(p, w, h, "领取", Colour::rgb(90, 180, 60)); });
    writer_.write("qy_task_accept_icon.png", 30, 28, [](Painter& p, double w, double h) {
        p.circle(w / 2, h / 2, 13, Colour::rgb(70, 170, 70));
        p.line(8, 14, 13, 20, 3.5, kWhite);
        p.line(13, 20, 23, 8, 3.5, kWhite);
    });
}

void DailyRewardArt::notices() {
    // The outer board, stretched with a left cap of 20, and the inner page (caps 20, 20).
    writer_.write("qy_notice_bkg1.png", 60, 60, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 16, Colour::rgb(120, 170, 210));
        p.roundRect(5, 5, w - 10, h - 10, 12, Colour::rgb(200, 225, 245));
    });
    writer_.write("qy_notice_bkg2.png", 60, 60, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 14, Colour::rgb(230, 215, 200));
        p.roundRect(3, 3, w - 6, h - 6, 12, Colour::rgb(252, 248, 242));
    });
    writer_.write("qy_notice_title.png", 100, 30,
                  [](Painter& p, double w, double h) { p.label("公告", 0, 0, w, h, 20, kWhite, kBrown); });
}
