/*
 * Draws the 30 day marks once in init and reskins them in setDayMarkCount. marks_ holds one view
 * per day in day order, and setDayMarkCount indexes it, so init must run first. The stamps are
 * separate views on MarkView itself, and they are rebuilt on each call.
 */
#include "progress/MarkView.h"

#include "shell/ImageCache.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include <algorithm>
#include <string>

void MarkView::init(const ui::Rect& frame) {
    View::init(frame);
    setBackgroundColor(ui::Color::clear());
    ui::ImagePtr plain = ImageCache::loadNamed("qy_mark1.png");
    // If the image is missing, the marks and their number labels still get a 36×26 frame.
    ui::Size size = plain ? plain->size() : ui::Size{36, 26};
    for (int i = 0; i < kDays; ++i) {
        auto mark = ui::make<ui::ImageView>(plain);
        mark->setFrame(ui::Rect(markOrigin(i), size));
        auto number = UILabelCreate::labelWithFrame(ui::Rect({0, 0}, size), {"ArialRoundedMTBold", 14},
                                                    UIColorCreate::lightBrown(), ui::TextAlignment::Center);
        number->setText(std::to_string(i + 1));
        mark->addSubview(number);
        addSubview(mark);
        marks_.push_back(mark);
    }
}

void MarkView::setDayMarkCount(int count) {
    // Clamped so that out-of-range counts stay in range: -5 shows no day reached, 45 shows all 30.
    count = std::clamp(count, 0, kDays);
    // The previous stamps are removed first, so repeated calls never pile stamps over a mark.
    for (const auto& stamp : stamps_)
        stamp->removeFromSuperview();
    stamps_.clear();
    ui::ImagePtr plain = ImageCache::loadNamed("qy_mark1.png");
    ui::ImagePtr reached = ImageCache::loadNamed("qy_mark2.png");
    ui::ImagePtr stampArt = ImageCache::loadNamed("qy_mark3.png");
    for (int i = 0; i < kDays; ++i) {
        const auto& mark = marks_[static_cast<std::size_t>(i)];
        mark->setImage(i < count ? reached : plain);
        if (i >= count) continue;
        ui::Point origin = markOrigin(i);
        auto stamp = ui::make<ui::ImageView>(stampArt);
        // Each stamp sits 13 right of and 4 above its mark: for day 8 (i 7), the mark is at (19,
        // 33) and the stamp at (32, 29).
        stamp->setFrame(ui::Rect({origin.x + 13, origin.y - 4}, stampArt ? stampArt->size() : ui::Size{}));
        addSubview(stamp);
        stamps_.push_back(stamp);
    }
}
