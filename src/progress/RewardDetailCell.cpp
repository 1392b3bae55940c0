/*
 * Lays out a fixed cell once in init: the day badge, a unit label and the reward text. setDay then
 * refills only the two stored labels for each row, so it relies on init having made them first.
 */
#include "progress/RewardDetailCell.h"

#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

void RewardDetailCell::init() {
    TableViewCell::init(kReuseIdentifier);
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    const ui::Font font{"ArialRoundedMTBold", 14};
    dayLabel_ = UILabelCreate::labelWithFrame(ui::Rect(12, 8, 28, 28), font, ui::Color::white(),
                                              ui::TextAlignment::Center);
    dayLabel_->setBackgroundColor(UIColorCreate::lightBrown());
    // A radius of 14, half the badge's 28-point side, together with masking turns the badge's
    // background into a circle.
    dayLabel_->layer().setCornerRadius(14);
    dayLabel_->layer().setMasksToBounds(true);
    contentView()->addSubview(dayLabel_);
    auto unit = UILabelCreate::labelWithFrame(ui::Rect(44, 12, 20, 20), font, UIColorCreate::darkBrown(),
                                              ui::TextAlignment::Left);
    // This text is set once; only the day and the reward change from row to row.
    unit->setText("天");
    contentView()->addSubview(unit);
    rewardLabel_ = UILabelCreate::labelWithFrame(ui::Rect(72, 12, 180, 20), font, UIColorCreate::darkBrown(),
                                                 ui::TextAlignment::Left);
    contentView()->addSubview(rewardLabel_);
}

void RewardDetailCell::setDay(int day, const std::string& reward) {
    dayLabel_->setText(std::to_string(day));
    rewardLabel_->setText(reward);
}
