#pragma once

#include "ui/Label.h"
#include "ui/TableView.h"

#include <memory>
#include <string>

// One day of the 30-day rewards: the day in a circle, "天" and the reward's text.
class RewardDetailCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "RewardDetailCell";
    static constexpr double kHeight = 44;

    void init();
    void setDay(int day, const std::string& reward);

    const std::shared_ptr<ui::Label>& dayLabel() const { return dayLabel_; }
    const std::shared_ptr<ui::Label>& rewardLabel() const { return rewardLabel_; }

  private:
    std::shared_ptr<ui::Label> dayLabel_;
    std::shared_ptr<ui::Label> rewardLabel_;
};
