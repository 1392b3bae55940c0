/*
 * Shows the daily rewards as a table, with the view acting as its own data source and delegate.
 * Each row asks QYGlobal for that day's reward and rewardText for its wording. A close button
 * reports its code and then removes the panel.
 */
#include "progress/RewardDetailView.h"

#include "progress/MarkView.h"
#include "progress/RewardDetailCell.h"
#include "progress/RewardPanelParts.h"
#include "progress/RewardText.h"

#include "shell/QYGlobal.h"

#include <string>

void RewardDetailView::init() {
    ShowBaseView::init(ui::Rect(0, 0, QYGlobal::width(), QYGlobal::height()));
    // Half the screen gap moves the board, the table and the button down together.
    double top = QYGlobal::gap() / 2;
    RewardPanelParts::addBoard(*this, ui::Rect(10, 40 + top, 300, 380));
    tableView_ = ui::make<ui::TableView>(ui::Rect(20, 55 + top, 280, 300));
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setShowsSeparators(false);
    tableView_->setDataSource(this);
    tableView_->setTableDelegate(this);
    addSubview(tableView_);
    closeButton_ = RewardPanelParts::addButton(*this, "qy_btn_details1.png", "qy_btn_details2.png", "关闭",
                                               160, 370 + top, kCloseCode,
                                               [](ui::View& panel) { panel.removeFromSuperview(); });
    tableView_->reloadData();
}

int RewardDetailView::numberOfRowsInSection(ui::TableView&, int) {
    return MarkView::kDays;
}

ui::TableViewCellPtr RewardDetailView::cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<RewardDetailCell>(
        table.dequeueReusableCell(RewardDetailCell::kReuseIdentifier));
    // A recycled cell of another class casts to null, and a fresh cell is made instead.
    if (!cell) cell = ui::make<RewardDetailCell>();
    // Rows count from 0 and days from 1, so row 0 is day 1.
    int day = indexPath.row + 1;
    platform::Value reward = QYGlobal::rewardInfoByDay(day);
    cell->setDay(day, rewardText(reward["type"].intValue(), reward["count"].intValue()));
    return cell;
}

double RewardDetailView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return RewardDetailCell::kHeight;
}
