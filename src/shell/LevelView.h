#pragma once

#include "ui/Image.h"
#include "ui/View.h"

#include <vector>

// A level badge: the level icon (scaled) followed by the level's digits at their own size.
class LevelView : public ui::View {
  public:
    void init(const ui::Rect& frame = {});

    int level() const { return level_; }
    void setLevel(int level);
    double scale() const { return scale_; }
    void setScale(double scale);

    void drawRect(ui::Canvas& canvas) override;
    bool drawsContent() const override { return true; }

  private:
    ui::ImagePtr levelImage_;
    std::vector<ui::ImagePtr> numberImages_;
    int level_ = 0;
    double scale_ = 1;
};
