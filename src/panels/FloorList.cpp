/*
 * Lists shops under three staff tabs; each tab reads its own array from the update's info, under
 * the key listKey gives. The table shows those entries as FloorCells and adds two trailing rows.
 * Choosing a row sends ButtonInfo with the shop id, and with the tab or the no-job type, to the
 * event delegate. It then takes down the guide bubble standing on the panel, and the same removal
 * runs when the panel itself is removed.
 */
#include "panels/FloorList.h"

#include "panels/ResidentKit.h"

#include "shell/AlertGuideView.h"
#include "shell/MainView.h"
#include "shell/MusicEngine.h"
#include "shell/PopViewHost.h"
#include "shell/QYGlobal.h"
#include "shell/SystemInfo.h"
#include "shell/UILabelCreate.h"

#include "ui/Label.h"

void FloorCell::initCitizenCell() {
    ui::TableViewCell::init("FloorCell");
    // Every cell is 320 points wide and kRowHeight tall.
    View::setFrame(ui::Rect(0, 0, 320, kRowHeight));
    residentkit::rowBackgrounds(*this);
    nameLabel_ = UILabelCreate::labelWithFrame(ui::Rect(10, 13, 300, 17), {"ArialRoundedMTBold", 16},
                                               ui::Color::black(), ui::TextAlignment::Center);
    contentView()->addSubview(nameLabel_);
}

void FloorCell::update(const platform::Value& info) {
    info_ = info;
    nameLabel_->setText(info["shopName"].stringValue());
    // A shopId of 0 marks a row without a job, shown in position colour 3; any other row is black.
    bool noJob = residentkit::readInt(info["shopId"]) == 0;
    nameLabel_->setTextColor(noJob ? SystemInfo::getPositionColor(3) : ui::Color::black());
}

bool FloorList::isNeedFullScreen() {
    return QYGlobal::isiPhone5();
}

const char* FloorList::listKey(int tab) {
    static constexpr const char* kKeys[] = {"manager", "buyer", "seller"};
    // A tab outside 0 to 2 falls back to the key for tab 0.
    return kKeys[tab < 0 || tab > 2 ? 0 : tab];
}

void FloorList::update(const platform::Value& info) {
    myDic_ = info;
    currentSelectedType_ = 0;
    // A missing or non-array list becomes empty, leaving only the two trailing rows.
    floorInfoList_ =
        info[listKey(0)].isArray() ? info[listKey(0)] : platform::Value(platform::Value::Array{});
    setViewTitle(PanelText::upper(SystemInfo::getInfo(1007)));

    tableView_ = PanelList::makeTable(ui::Rect(0, 84, 320, 306), true);
    tableView_->setDataSource(this);
    tableView_->setTableDelegate(this);
    addSubview(tableView_);
    addTopButtons();
    tableView_->reloadData();
}

void FloorList::addTopButtons() {
    // The font depends on whether PanelText prefers English.
    ui::Font font =
        PanelText::prefersEnglish() ? ui::Font{"--unknown-1--", 16} : ui::Font{"ArialRoundedMTBold", 14};
    std::weak_ptr<View> weak = weak_from_this();
    tabs_ = residentkit::staffTabs(2, 106, 104,
                                   {{SystemInfo::getInfo(1017), SystemInfo::getPositionColor(0)},
                                    {SystemInfo::getInfo(1018), SystemInfo::getPositionColor(1)},
                                    {SystemInfo::getInfo(1019), SystemInfo::getPositionColor(2)}},
                                   font, [weak](int tab) {
                                       if (auto self = std::static_pointer_cast<FloorList>(weak.lock()))
                                           self->onTitleClick(tab);
                                   });
    addSubview(tabs_);
}

void FloorList::onTitleClick(int tab) {
    // Tapping the current tab again, or a tab outside 0 to 2, plays no sound and does not reload.
    if (tab == currentSelectedType_ || tab < 0 || tab > 2) return;
    MusicEngine::getInstance()->playAudioClip("buttonClick.wav");
    // Selects on the strip only when it does not already show the tab.
    if (tabs_ && tabs_->selectedIndex() != tab) tabs_->select(tab);
    currentSelectedType_ = tab;
    const platform::Value& list = myDic_[listKey(tab)];
    floorInfoList_ = list.isArray() ? list : platform::Value(platform::Value::Array{});
    // Scrolls back to the top, so the new list starts at its first row.
    tableView_->setContentOffset({0, 0});
    tableView_->reloadData();
}

int FloorList::numberOfRowsInSection(ui::TableView&, int) {
    // Two rows beyond the data: five shops give seven rows, and rows 5 and 6 come from
    // PanelList::trailingCell.
    return static_cast<int>(floorInfoList_.count()) + 2;
}

ui::TableViewCellPtr FloorList::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    if (indexPath.row >= static_cast<int>(floorInfoList_.count())) return PanelList::trailingCell(table);
    // Reuses a queued cell; a new one is built only when none is available.
    auto cell = std::static_pointer_cast<FloorCell>(table.dequeueReusableCell("FloorCell"));
    if (!cell) {
        cell = std::make_shared<FloorCell>();
        cell->initCitizenCell();
    }
    cell->update(floorInfoList_.at(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

double FloorList::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return FloorCell::kRowHeight;
}

void FloorList::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Trailing rows and negative rows send nothing.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(floorInfoList_.count())) return;
    auto keep = shared_from_this(); // the answer may close the panel
    table.deselectRow(indexPath, true);
    int shopId = residentkit::readInt(floorInfoList_.at(static_cast<std::size_t>(indexPath.row))["shopId"]);
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(kButtonIndex);
    info->setValue(shopId);
    // A shopId of 0 sends kNoJobType whatever the tab. Any other shop sends the tab, 0 to 2.
    info->setType(shopId == 0 ? kNoJobType : currentSelectedType_);
    if (EventDelegate* delegate = eventDelegate()) delegate->buttonEventDelegate(info);
    dismissHint();
}

void FloorList::dismissHint() {
    // scene is null when the host is not a MainView; the bubble is then removed directly.
    auto* scene = dynamic_cast<MainView*>(PopViewHost::getInstance());
    for (const ui::ViewPtr& view : subviews()) {
        if (!std::dynamic_pointer_cast<AlertGuideView>(view)) continue;
        // Only the first AlertGuideView is handled. If it is the scene's current guide alert, the
        // scene removes it.
        if (scene != nullptr && scene->guideAlert() == view)
            scene->removeAlertMessageAtOnce(); // no removal left pending for a later hint
        else
            view->removeFromSuperview();
        break;
    }
}

void FloorList::removeFromSuperview() {
    // The bubble stands on this panel: it goes before the panel does.
    dismissHint();
    PopView::removeFromSuperview();
}

void FloorList::drawbackGround() {
    PanelBackground::drawWhiteList(*this, QYGlobal::gap());
}
