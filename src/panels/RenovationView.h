#pragma once

#include "panels/PanelKit.h"
#include "panels/RenovationCell.h"

#include "shell/PopView.h"

#include "ui/Label.h"
#include "ui/TableView.h"

#include "platform/SerialQueue.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

// The renovation panel (2005): what a rough floor becomes. Four tabs (0
// shops, 1 houses, 2 the warehouse, 3 limited-time shops), each a list of
// kinds with a preview of the finished floor. A touched row sends
// ButtonInfo 43 with the kind's template id; the model builds, refuses, or
// unlocks a locked shop kind and sends the lists again (the refresh plays
// the row's unlock animation, with touches off until it ends).
//
// Previews are cut from the floor art "%d_f.png" on the download queue and
// cached per template id; art missing on the device is offered for download
// (state "1"), shows a spinner while it comes ("2"), and the row sends
// nothing until its art is there.
class RenovationView : public PopView,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public RenovationCellDidSelectedDelegate {
  public:
    static constexpr int kTag = 2005;
    static constexpr int kButtonIndex = 43;
    static constexpr int kTabTag = 10000;
    static constexpr double kRowHeight = RenovationCell::kRowHeight;
    static constexpr const char* kFloorArtFolder = "Floors";
    static constexpr const char* kDownloadFailed = "图片资源下载失败！";
    static constexpr const char* kDownloadHint = "点击下载图片";

    ~RenovationView() override;

    bool isNeedFullScreen() override;
    void drawbackGround() override;
    void update(const platform::Value& info) override;
    void updateAfterInited(const platform::Value& info) override;
    // Stops the timer and any unlock animation, gives touches back, then closes.
    void removeFromSuperview() override;

    void addTopButtons();
    void onTitleClick(int tab);
    // Shows a tab: click, tab images, its list from the top.
    void selectList(int tab);
    // The cell class of a row: houses and the warehouse on tabs 1 and 2; on
    // the shop tabs limited-time kinds, buyable kinds (lockType 4-6) and
    // locked kinds (1-3); any other lock draws as buyable.
    static std::string cellNameByType(int tab, int lockType, bool isActive);
    // Puts the cached preview into the row, or has it prepared.
    void updateCellFloorImage(const ui::IndexPath& indexPath, RenovationCell& cell, int sysId);
    // Fetches missing floor art from the art server, then prepares its preview.
    void downloadImage(int sysId, const ui::IndexPath& indexPath, std::function<void()> success,
                       std::function<void()> failed);
    // The row's spinner and download hint by the state of its kind.
    void setCellDownload(RenovationCell& cell);
    // Every second: the limited-time tab shows its new times.
    void onTimer();

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    void renovationCellDidSelected(RenovationCell& cell) override;
    void renovationCellUnlockAnimateFinished(RenovationCell& cell) override;

    // The queue previews are prepared and art is downloaded on; its results
    // come back through the run loop.
    static platform::SerialQueue& downloadQueue();
    // A preview: the art redrawn at 0.8 of its size and (34, 17, 180, 80)
    // cut out of it; none when the art cannot be cut.
    static ui::ImagePtr preparePreview(const ui::ImagePtr& art);

    const platform::Value& myDic() const { return myDic_; }
    int currentSelectedType() const { return currentSelectedType_; }
    const platform::Value& currentArray() const { return currentArray_; }
    const std::shared_ptr<ui::Button>& selectedButton() const { return selectedButton_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::map<int, ui::ImagePtr>& floorImagesDic() const { return floorImagesDic_; }
    // The state of a kind's art: "" ready or being looked up, "1" missing, "2" downloading.
    std::string disabledFloor(int sysId) const;
    const std::shared_ptr<ui::Label>& showLabel() const { return showLabel_; }
    const std::shared_ptr<ShopLockedCell>& animateCell() const { return animateCell_; }
    const std::shared_ptr<TabStrip>& tabStrip() const { return tabStrip_; }
    bool timerRunning() const { return timer_.isRunning(); }
    // How many previews were asked of the queue (loads and downloads).
    int previewLoads() const { return previewLoads_; }

  private:
    static const char* keyOfTab(int tab);
    // The cell shown for the row when it still stands for the tab shown.
    std::shared_ptr<RenovationCell> shownCell(const ui::IndexPath& indexPath) const;
    void showEmptyLabel();
    void holdTouches();
    void releaseTouches();
    void sendChoice(int sysId);
    // After an unlock: the tab's new list, shown, and touches back.
    void takeNewList();

    platform::Value myDic_ = platform::Value::Dictionary{};
    int currentSelectedType_ = 0;
    platform::Value currentArray_ = platform::Value::Array{};
    std::shared_ptr<ui::Button> selectedButton_;
    std::shared_ptr<TabStrip> tabStrip_;
    std::shared_ptr<ui::TableView> tableView_;
    std::map<int, ui::ImagePtr> floorImagesDic_;
    std::map<std::string, std::string> disabledFloors_;
    std::set<int> loading_; // kinds whose preview is being prepared
    PanelTimer timer_;
    std::shared_ptr<ui::Label> showLabel_;
    std::shared_ptr<ShopLockedCell> animateCell_;
    int animateSysId_ = 0;
    bool holdsTouches_ = false;
    int previewLoads_ = 0;
};
