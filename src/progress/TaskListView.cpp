/*
 * Shows the task list in a table inside the pop-up panel; the panel is the table's own data source
 * and delegate. update builds the table and keeps the list, while updateAfterInited only swaps the
 * list and reloads. Each row picks its cell kind from taskType, and a tap turns the row into a
 * ButtonInfo handed to the main view.
 */
#include "progress/TaskListView.h"

#include "progress/TaskCell.h"

#include "panels/PanelKit.h"

#include "shell/MainView.h"
#include "shell/QYGlobal.h"

bool TaskListView::isNeedFullScreen() {
    return QYGlobal::isiPhone5();
}

void TaskListView::keepList(const platform::Value& info) {
    // A missing or non-array "list" becomes an empty array, so the table shows zero rows.
    list_ = info["list"].isArray() ? info["list"] : platform::Value(platform::Value::Array{});
}

void TaskListView::update(const platform::Value& info) {
    keepList(info);
    setViewTitle("任  务");
    tableView_ = PanelList::makeTable(ui::Rect(30, 70, 260, 330), true);
    tableView_->setDataSource(this);
    tableView_->setTableDelegate(this);
    addSubview(tableView_);
    tableView_->reloadData();
}

void TaskListView::updateAfterInited(const platform::Value& info) {
    keepList(info);
    // The table exists only after update has run; before that only the list is kept.
    if (tableView_) tableView_->reloadData();
}

int TaskListView::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(list_.count());
}

ui::TableViewCellPtr TaskListView::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    const platform::Value& row = list_.at(static_cast<std::size_t>(indexPath.row));
    // The reuse identifiers match the ones buildRow registers for each kind, so a dequeued cell
    // can be cast to the kind asked for.
    if (row["taskType"].stringValue() == "2") {
        auto cell = std::static_pointer_cast<AdWallCell>(table.dequeueReusableCell("AdWallCell"));
        if (!cell) {
            cell = std::make_shared<AdWallCell>();
            cell->initCell();
        }
        cell->update(row);
        return cell;
    }
    auto cell = std::static_pointer_cast<TaskCell>(table.dequeueReusableCell("TaskCell"));
    if (!cell) {
        cell = std::make_shared<TaskCell>();
        cell->initCell();
    }
    cell->update(row);
    return cell;
}

double TaskListView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return TaskCell::kRowHeight;
}

void TaskListView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // An index outside the current list, which updateAfterInited may have replaced, is ignored.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(list_.count())) return;
    const platform::Value& row = list_.at(static_cast<std::size_t>(indexPath.row));
    auto keep = shared_from_this(); // the answer may refresh or close the panel
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(kButtonIndex);
    info->setValue(row["taskId"].intValue());
    info->setType(row["taskType"].intValue());
    info->setValue2(row["add_type"].intValue());
    // Only a MainView delegate receives the info; with any other delegate the tap does nothing.
    if (auto* scene = dynamic_cast<MainView*>(delegate())) scene->btnInfo(info);
}

void TaskListView::drawbackGround() {
    double gap = QYGlobal::gap();
    // With a positive gap the board moves down 30 and grows by gap − 30. For gap 88 that gives a
    // rect at y 86 that is 413 tall.
    double down = gap > 0 ? 30 : 0, grow = gap > 0 ? gap - 30 : 0;
    PanelBackground::drawBoard(
        *this, {ui::Rect(13, 56 + down, 294, 355 + grow), needShadow(), 353 + gap, 20 + down, 394 + gap});
}
