#pragma once

#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

class CunstomButton;

// The popup over the whole screen when a floor's build was finished with
// gems: a continue button under the floor (ButtonInfo 8 with the floor
// number) with the gems paid; a touch anywhere else closes it (ButtonInfo 42
// with the popup's tag, 2008).
class BuildCompleteView : public ui::View {
  public:
    static constexpr int kTag = 2008;

    void init(int floorNum);
    void initWithFloorNum(int floorNum) { init(floorNum); }
    void setGemsCount(int gems);
    // Adds the popup to the scene's root view.
    void show();
    void touchesEnded(const ui::Touch& touch) override;

    int floorNum() const { return floorNum_; }
    const std::shared_ptr<CunstomButton>& button() const { return button_; }
    const std::shared_ptr<ui::Label>& gemsCount() const { return gemsCount_; }

  private:
    void onClick();

    int floorNum_ = 0;
    std::shared_ptr<CunstomButton> button_;
    std::shared_ptr<ui::Label> gemsCount_;
};
