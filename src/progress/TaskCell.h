#pragma once

#include "platform/Value.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <memory>

// A row of the task list: name, description, the reward in gems and, by the
// task's state, its progress ("3/5"), the pulsing reward mark or the finish mark.
class TaskCell : public ui::TableViewCell {
  public:
    static constexpr double kRowHeight = 64;

    void initCell();
    void update(const platform::Value& row);

    const std::shared_ptr<ui::Label>& taskNameLabel() const { return taskNameLabel_; }
    const std::shared_ptr<ui::Label>& taskDesLabel() const { return taskDesLabel_; }
    const std::shared_ptr<ui::Label>& gemsLabel() const { return gemsLabel_; }
    const std::shared_ptr<ui::ImageView>& icon() const { return icon_; }
    const std::shared_ptr<ui::Label>& bottomLabel() const { return bottomLabel_; }
    const std::shared_ptr<ui::ImageView>& bottomIcon() const { return bottomIcon_; }

  protected:
    // The parts both row kinds share; the offer-wall row differs in three sizes.
    struct Layout {
        double descriptionSize = 12;
        double gemsHeight = 15;
        double bottomX = 198;
    };
    void buildRow(const char* identifier, const Layout& layout);
    // The gems label and icon together.
    void showGems(bool shown);

    std::shared_ptr<ui::Label> taskNameLabel_, taskDesLabel_, gemsLabel_, bottomLabel_;
    std::shared_ptr<ui::ImageView> icon_, bottomIcon_;
};

// An offer-wall row: the points waiting there, "领取" to collect them, or
// "获取楼币" in grey when there are none (the wall opens).
class AdWallCell : public TaskCell {
  public:
    void initCell();
    void update(const platform::Value& row);
};
