#include "TaskArt.h"

#include "Painter.h"

namespace {

const Colour kWhite{1, 1, 1};
const Colour kRed = Colour::rgb(227, 43, 48);

} // namespace

void TaskArt::writeAll() {
    // A task row's yellow plate (stretched, caps 20).
    writer_.write("qy_btn_corder_yellow.png", 60, 60, [](Painter& p, double w, double h) {
        p.roundRect(0, 0, w, h, 14, Colour::rgb(225, 170, 60));
        p.roundRect(3, 3, w - 6, h - 6, 12, Colour::rgb(255, 236, 160));
    });
    // The finished mark: a green stamp with a tick.
    writer_.write("qy_task_finish_icon.png", 52, 44, [](Painter& p, double w, double h) {
        const Colour green = Colour::rgb(60, 160, 70);
        p.ring(w / 2, h / 2, h / 2 - 2, 3, green);
        p.line(w / 2 - 12, h / 2, w / 2 - 3, h / 2 + 9, 5, green);
        p.line(w / 2 - 3, h / 2 + 9, w / 2 + 14, h / 2 - 10, 5, green);
    });
    // The banner's board: a cream card under a ribbon that holds the flying
    // mark (drawn over it at the ribbon's middle), the text in its lower half.
    writer_.write("qy_misson_finishied_bkg.png", 260, 176, [](Painter& p, double w, double h) {
        p.roundRect(0, 20, w, h - 20, 18, Colour::rgb(190, 120, 50));
        p.roundRect(5, 25, w - 10, h - 30, 14, Colour::rgb(255, 244, 214));
        p.roundRect(40, 0, w - 80, 44, 12, kRed.darker(0.2));
        p.roundRect(43, 3, w - 86, 38, 10, kRed);
        p.star(62, 22, 9, 4, 5, 0, kWhite);
        p.star(w - 62, 22, 9, 4, 5, 0, kWhite);
    });
    // The mark that flies to the menu bar: a gold star.
    writer_.write("qy_misson_finishied_icon.png", 46, 46, [](Painter& p, double w, double h) {
        p.circle(w / 2, h / 2, w / 2, Colour::rgb(240, 170, 30));
        p.star(w / 2, h / 2, w / 2 - 5, w / 5, 5, 0, Colour::rgb(255, 240, 120));
    });
}
