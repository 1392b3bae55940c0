/*
 * Shows a pop-up table of houses from info["list"], one HouseListCell per house. Two extra
 * trailing rows come from PanelList. update stores the list, then builds and fills the table, so
 * the data-source methods read floorList_. Choosing a house row sends its floor id as ButtonInfo
 * to the scene, but only when the panel's delegate is a MainView.
 */
#include "panels/HouseListView.h"

#include "panels/ResidentKit.h"

#include "shell/MainView.h"
#include "shell/QYGlobal.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "ui/Label.h"

// The cell has a fixed 286-wide frame. Its labels are added once here, and update only changes
// their text, so reused cells keep their layout.
void HouseListCell::initHouseCell() {
    ui::TableViewCell::init("HouseListCell");
    View::setFrame(ui::Rect(0, 0, 286, kRowHeight));
    residentkit::rowBackgrounds(*this);
    nameLabel_ = UILabelCreate::labelWithFrame(ui::Rect(30, 12, 150, 14), {"ArialRoundedMTBold", 16},
                                               UIColorCreate::lightBrown(), ui::TextAlignment::Left);
    floorLabel_ = UILabelCreate::labelWithFrame(ui::Rect(30, 35, 150, 14), {"ArialRoundedMTBold", 14},
                                                UIColorCreate::lightGreen(), ui::TextAlignment::Left);
    sizeLabel_ = UILabelCreate::labelWithFrame(ui::Rect(200, 21, 100, 16), {"Arial-BoldMT", 14},
                                               UIColorCreate::r(41, 156, 206), ui::TextAlignment::Left);
    contentView()->addSubview(nameLabel_);
    contentView()->addSubview(floorLabel_);
    contentView()->addSubview(sizeLabel_);
}

void HouseListCell::update(const platform::Value& info) {
    nameLabel_->setText(info["name"].stringValue());
    // Both numbers go through readInt, so a house row always shows some number even when the field
    // is absent or of another type.
    floorLabel_->setText("楼层：" + std::to_string(residentkit::readInt(info["floorId"])));
    sizeLabel_->setText("空床位：" + std::to_string(residentkit::readInt(info["size"])));
}

bool HouseListView::isNeedFullScreen() {
    return QYGlobal::isiPhone5();
}

void HouseListView::update(const platform::Value& info) {
    myDic_ = info;
    floorList_ = info["list"].isArray() ? info["list"] : platform::Value(platform::Value::Array{});
    setViewTitle("选择住宅");
    tableView_ = PanelList::makeTable(ui::Rect(17, 70, 286, 328), true);
    tableView_->setDataSource(this);
    tableView_->setTableDelegate(this);
    addSubview(tableView_);
    tableView_->reloadData();
}

int HouseListView::numberOfRowsInSection(ui::TableView&, int) {
    // The count is two more than the house count. For example, with 3 houses, rows 0–2 are houses
    // and rows 3–4 are trailing cells.
    return static_cast<int>(floorList_.count()) + 2;
}

ui::TableViewCellPtr HouseListView::cellForRowAtIndexPath(ui::TableView& table,
                                                          const ui::IndexPath& indexPath) {
    // Rows at or past the house count never touch floorList_, so the extra rows cannot index past
    // its end.
    if (indexPath.row >= static_cast<int>(floorList_.count())) return PanelList::trailingCell(table);
    // A cell is made and initialised only when no free "HouseListCell" is waiting. Otherwise a
    // reused cell is just updated.
    auto cell = std::static_pointer_cast<HouseListCell>(table.dequeueReusableCell("HouseListCell"));
    if (!cell) {
        cell = std::make_shared<HouseListCell>();
        cell->initHouseCell();
    }
    cell->update(floorList_.at(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

double HouseListView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return HouseListCell::kRowHeight;
}

void HouseListView::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    // Trailing rows and negative rows are ignored after deselection, so they send nothing.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(floorList_.count())) return;
    auto keep = shared_from_this(); // the answer may close the panel
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(kButtonIndex);
    info->setValue(residentkit::readInt(floorList_.at(static_cast<std::size_t>(indexPath.row))["floorId"]));
    // If the delegate is not a MainView, the selection has no effect beyond the deselect.
    if (auto* scene = dynamic_cast<MainView*>(delegate())) scene->btnInfo(info);
}

void HouseListView::drawbackGround() {
    double gap = QYGlobal::gap();
    // On a taller screen the board moves down 30 and grows by gap−30. For example, gap 88 gives
    // the rect (13, 86, 294, 413).
    double down = gap > 0 ? 30 : 0, grow = gap > 0 ? gap - 30 : 0;
    PanelBackground::drawBoard(
        *this, {ui::Rect(13, 56 + down, 294, 355 + grow), true, 353 + gap, 20 + down, 394 + gap});
}
