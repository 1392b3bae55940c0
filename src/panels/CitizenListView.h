#pragma once

#include "panels/PanelKit.h"

#include "shell/PopView.h"

#include "controller/OCCitizenInfo.h"

#include "ui/TableView.h"

#include <memory>
#include <vector>

class CitizenLayer;
namespace ui {
class ImageView;
class Layer;
} // namespace ui

// One resident of the resident list: figure, dream-job star, social mark,
// name, workplace, dream job and the three skill values.
class CitizenCell : public ui::TableViewCell {
  public:
    static constexpr double kRowHeight = 57;

    void initCitizenCell();
    void update(const OCCitizenInfoPtr& info);

    const OCCitizenInfoPtr& citizenInfo() const { return citizenInfo_; }
    const std::shared_ptr<CitizenLayer>& citizenLayer() const { return citizenLayer_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& jobLabel() const { return jobLabel_; }
    const std::shared_ptr<ui::Label>& dreamLabel() const { return dreamLabel_; }
    const std::shared_ptr<ui::Label>& value(int position) const {
        return values_.at(static_cast<std::size_t>(position));
    }
    const std::shared_ptr<ui::Layer>& starView() const { return starView_; }
    const std::shared_ptr<ui::ImageView>& logo() const { return logo_; }

  private:
    OCCitizenInfoPtr citizenInfo_;
    std::shared_ptr<CitizenLayer> citizenLayer_;
    std::shared_ptr<ui::Label> nameLabel_, jobLabel_, dreamLabel_;
    std::array<std::shared_ptr<ui::Label>, 3> values_;
    std::shared_ptr<ui::Layer> starView_;
    std::shared_ptr<ui::ImageView> logo_;
};

// The resident list (2012): every resident, sorted by workplace or by one of
// the three skills. Without a shop name it is the overview, whose rows open
// the resident card; with one it chooses that shop's staff. A row sends
// ButtonInfo 9 with the resident's id. The list is what it was on opening.
class CitizenListView : public PopView, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr int kButtonIndex = 9;

    bool isNeedFullScreen() override;
    void update(const platform::Value& info) override;
    void drawbackGround() override;
    void addTopButtons();
    // Tab 0 by workplace, 1 to 3 by the manager's, buyer's or seller's skill.
    void onTitleClick(int tab);

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    // The residents in the tab's order: a stable sort of the list, so that
    // residents of equal value keep their id order.
    static std::vector<OCCitizenInfoPtr> sorted(std::vector<OCCitizenInfoPtr> list, int tab);

    const platform::Value& myDic() const { return myDic_; }
    const std::vector<OCCitizenInfoPtr>& currentArray() const { return currentArray_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<TabStrip>& tabs() const { return tabs_; }
    int currentSelectedType() const { return currentSelectedType_; }

  private:
    platform::Value myDic_;
    std::vector<OCCitizenInfoPtr> citizens_;
    std::vector<OCCitizenInfoPtr> currentArray_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<TabStrip> tabs_;
    int currentSelectedType_ = 0;
};
