#pragma once

#include "panels/PanelKit.h"

#include "shell/PopView.h"

#include "ui/TableView.h"

#include <memory>

// One house of the house choice list: its name, its floor id and its empty beds.
class HouseListCell : public ui::TableViewCell {
  public:
    static constexpr double kRowHeight = 58;

    void initHouseCell();
    void update(const platform::Value& info);

    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& floorLabel() const { return floorLabel_; }
    const std::shared_ptr<ui::Label>& sizeLabel() const { return sizeLabel_; }

  private:
    std::shared_ptr<ui::Label> nameLabel_, floorLabel_, sizeLabel_;
};

// The house choice list (2024): the houses with an empty bed; a row sends
// ButtonInfo 71 with the house's floor id.
class HouseListView : public PopView, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr int kButtonIndex = 71;

    bool isNeedFullScreen() override;
    void update(const platform::Value& info) override;
    void drawbackGround() override;

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    const platform::Value& myDic() const { return myDic_; }
    const platform::Value& floorList() const { return floorList_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  private:
    platform::Value myDic_;
    platform::Value floorList_ = platform::Value::Array{};
    std::shared_ptr<ui::TableView> tableView_;
};
