#pragma once

#include "ui/ImageView.h"
#include "ui/View.h"

#include <memory>
#include <vector>

// The 30 day marks of the 30-day login rewards, seven to a row: day i + 1
// at (19 + (i mod 7) × 41, 5 + (i div 7) × 28). Days reached show the
// second mark with the stamp over it, the others the first mark; each
// carries its number.
class MarkView : public ui::View {
  public:
    static constexpr int kDays = 30;

    void init(const ui::Rect& frame);
    // Marks days 1 to `count` as reached (0 to 30).
    void setDayMarkCount(int count);

    static ui::Point markOrigin(int index) { return {19.0 + (index % 7) * 41.0, 5.0 + (index / 7) * 28.0}; }
    const std::vector<std::shared_ptr<ui::ImageView>>& marks() const { return marks_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& stamps() const { return stamps_; }

  private:
    std::vector<std::shared_ptr<ui::ImageView>> marks_;
    std::vector<std::shared_ptr<ui::ImageView>> stamps_;
};
