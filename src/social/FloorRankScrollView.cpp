/*
 * Sizes the scroll content and the drawing view together from the row count, then hands the rows
 * on to the drawing view.
 */
#include "social/FloorRankScrollView.h"

#include "social/DrawFloorView.h"

#include "shell/QYGlobal.h"

#include <utility>

namespace {

constexpr double kDrawViewX = -200;
constexpr double kDrawViewExtra = 420;

} // namespace

void FloorRankScrollView::init(const ui::Rect& frame) {
    ScrollView::init(frame);
    setBackgroundColor(ui::Color::clear());
    setShowsScrollIndicators(false);
    const double height = QYGlobal::height();
    setContentSize({kMinimumWidth, height});
    drawView_ = ui::make<DrawFloorView>(ui::Rect(kDrawViewX, 0, kMinimumWidth + kDrawViewExtra, height));
    addSubview(drawView_);
}

void FloorRankScrollView::update(std::shared_ptr<const platform::Value> rows) {
    // For example, 3 rows give 260, which is raised to 321; 6 rows give 440.
    double width = static_cast<double>(rows ? rows->count() : 0) * DrawFloorView::kColumnWidth + 80;
    if (width <= kMinimumWidth) width = kMinimumWidth;
    const double height = QYGlobal::height();
    setContentSize({width, height});
    // The drawing view stays 420 points wider than the content, as it was at init.
    drawView_->setFrame(ui::Rect(kDrawViewX, 0, width + kDrawViewExtra, height));
    drawView_->update(std::move(rows));
}
