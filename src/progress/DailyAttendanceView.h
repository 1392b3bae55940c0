#pragma once

#include "progress/MarkView.h"

#include "shell/CunstomButton.h"
#include "shell/SceneViewInterfaces.h"
#include "shell/ShowBaseView.h"

#include "ui/Label.h"

#include <memory>

// The 30-day login rewards' attendance panel (view tag 2019): the board
// with its title, "已经连续签到N天", the 30 day marks, today's reward, a
// details button (ButtonInfo 57, the scene opens RewardDetailView) and a
// close button (ButtonInfo 56), which also takes the panel away.
class DailyAttendanceView : public ShowBaseView, public ShowsItself, public CountsDayMarks {
  public:
    static constexpr int kTag = 2019;
    static constexpr int kCloseCode = 56;
    static constexpr int kDetailsCode = 57;

    void init();
    void initDailyAttenanceView() { init(); }
    // Days 1 to `count` reached; today's reward is that of day `count`.
    void setDayMarkCount(int count) override;
    // On `root` (else the window), popping in: scale 0, 1.2, 1.
    void show(const ui::ViewPtr& root) override;

    const std::shared_ptr<MarkView>& markView() const { return markView_; }
    const std::shared_ptr<ui::Label>& dayLabel() const { return dayLabel_; }
    const std::shared_ptr<ui::Label>& rewardLabel() const { return rewardLabel_; }
    const std::shared_ptr<CunstomButton>& closeButton() const { return closeButton_; }
    const std::shared_ptr<CunstomButton>& detailsButton() const { return detailsButton_; }

  private:
    std::shared_ptr<MarkView> markView_;
    std::shared_ptr<ui::Label> dayLabel_;
    std::shared_ptr<ui::Label> rewardLabel_;
    std::shared_ptr<CunstomButton> closeButton_;
    std::shared_ptr<CunstomButton> detailsButton_;
};
