#pragma once

#include "panels/PanelKit.h"

#include "shell/PopView.h"

#include "ui/TableView.h"

#include <memory>

// One row of the staff choice list: a shop's name in black, or the no-job row
// in the colour of position 3.
class FloorCell : public ui::TableViewCell {
  public:
    static constexpr double kRowHeight = 40;

    void initCitizenCell();
    void update(const platform::Value& info);

    const platform::Value& info() const { return info_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }

  private:
    platform::Value info_;
    std::shared_ptr<ui::Label> nameLabel_;
};

// The staff choice list (2013): for the manager's, buyer's and seller's tab
// the shops with that position free, after the no-job row. A row sends
// ButtonInfo 16 with the shop's floor id and the tab as type (3 for the
// no-job row) and takes the guide's hint bubble away at once; so does the
// panel leaving the screen.
class FloorList : public PopView, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr int kButtonIndex = 16;
    static constexpr int kNoJobType = 3;

    bool isNeedFullScreen() override;
    void update(const platform::Value& info) override;
    void drawbackGround() override;
    void removeFromSuperview() override;
    void addTopButtons();
    void onTitleClick(int tab);

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    const platform::Value& myDic() const { return myDic_; }
    const platform::Value& floorInfoList() const { return floorInfoList_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<TabStrip>& tabs() const { return tabs_; }
    int currentSelectedType() const { return currentSelectedType_; }

  private:
    static const char* listKey(int tab);
    void dismissHint();

    platform::Value myDic_;
    platform::Value floorInfoList_ = platform::Value::Array{};
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<TabStrip> tabs_;
    int currentSelectedType_ = 0;
};
