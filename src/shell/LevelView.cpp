/*
 * Draws the level badge. init loads the icon and the digit images once; setLevel and setScale
 * store their value and ask for a redraw; drawRect puts the scaled icon at the left and then the
 * level's digits at their own size after it.
 */
#include "shell/LevelView.h"

#include "shell/ImageCache.h"
#include "shell/QYNumberView.h"

#include "ui/Canvas.h"

#include <string>

void LevelView::init(const ui::Rect& frame) {
    ui::View::init(frame);
    setBackgroundColor(ui::Color::clear());
    levelImage_ = ImageCache::loadNamed("qy_level_icon.png");
    numberImages_ = QYNumberView::digitImages(QYNumberView::kDefaultPrefix);
}

void LevelView::setLevel(int level) {
    level_ = level;
    setNeedsDisplay();
}

void LevelView::setScale(double scale) {
    scale_ = scale;
    setNeedsDisplay();
}

void LevelView::drawRect(ui::Canvas& canvas) {
    double x = 0;
    // Without an icon the digits start at x 0.
    if (levelImage_) {
        ui::Size icon = levelImage_->size();
        canvas.drawImage(*levelImage_, ui::Rect(0, 0, icon.width * scale_, icon.height * scale_));
        x = icon.width * scale_;
    }
    // Level 12 with an icon 20 wide at scale 1.5 draws the icon 30 wide, '1' at x 30 and '2' after
    // the width of '1'. A character with no image is skipped and takes no room.
    for (char c : std::to_string(level_)) {
        const ui::ImagePtr& digit = QYNumberView::digitFor(numberImages_, c);
        if (!digit) continue;
        ui::Size size = digit->size();
        canvas.drawImage(*digit, ui::Rect(x, 1, size.width, size.height));
        x += size.width;
    }
}
