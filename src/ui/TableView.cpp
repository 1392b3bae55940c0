/*
 * Keeps cells only for rows that overlap the visible part of the content. reloadData asks the data
 * source for the row count and the delegate for each height, caches each row's top and height, and
 * sets the content size. An offset observer then calls layoutRows on every scroll. layoutRows
 * returns cells whose rows left the view to a pool keyed by reuse identifier, and asks the data
 * source for cells of rows that came into view. A shown cell holds a raw back pointer to the
 * table; it is set when the cell is shown, cleared when the cell is recycled or the table is
 * destroyed, and carries a tap to cellTapped.
 */
#include "ui/TableView.h"

#include "ui/Touch.h"

#include <algorithm>

namespace ui {

void TableViewCell::init(const std::string& reuseIdentifier) {
    // Starts as a clear 320 by 44 view with a content view filling it; the table sets the real
    // frame when it shows the cell.
    View::init(Rect(0, 0, 320, TableView::kDefaultRowHeight));
    reuseIdentifier_ = reuseIdentifier;
    setBackgroundColor(Color::clear());
    contentView_ = make<View>(bounds());
    contentView_->setBackgroundColor(Color::clear());
    addSubview(contentView_);
}

void TableViewCell::setBackgroundView(ViewPtr view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts the background behind every other subview, the selected background included.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    layoutBackgrounds();
}

void TableViewCell::setSelectedBackgroundView(ViewPtr view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    if (selectedBackgroundView_) {
        // Just below the content view, and so above a background view at index 0. Its visibility
        // follows the current highlight.
        insertSubviewBelow(selectedBackgroundView_, contentView_.get());
        selectedBackgroundView_->setHidden(!highlighted_);
    }
    layoutBackgrounds();
}

void TableViewCell::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!highlighted);
    // The plain background hides only when there is a selected background to show in its place.
    if (backgroundView_ && selectedBackgroundView_) backgroundView_->setHidden(highlighted);
}

void TableViewCell::layoutBackgrounds() {
    Rect inside(0, 0, frame().size.width, frame().size.height);
    contentView_->setFrame(inside);
    if (backgroundView_) backgroundView_->setFrame(inside);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(inside);
}

void TableViewCell::touchesBegan(const Touch&) {
    if (selectionStyle_ != SelectionStyle::None) setHighlighted(true);
}

void TableViewCell::touchesEnded(const Touch&) {
    // Holds the cell alive because the delegate reached from cellTapped may recycle or release it.
    // The highlight stays until deselectRow or a recycle clears it.
    auto keep = weak_from_this().lock();
    if (table_ != nullptr) {
        table_->cellTapped(*this);
    } else {
        setHighlighted(false);
    }
}

void TableViewCell::touchesCancelled(const Touch&) {
    setHighlighted(false);
}

double TableViewDelegate::heightForRowAtIndexPath(TableView&, const IndexPath&) {
    return TableView::kDefaultRowHeight;
}

// Shown cells may outlive the table, so their back pointers are cleared and a later tap cannot
// reach it. Pooled cells already hold none.
TableView::~TableView() {
    for (auto& [row, cell] : visible_)
        cell->table_ = nullptr;
}

void TableView::init(const Rect& frame) {
    View::init(frame);
    setClipsToBounds(true);
    // Every offset change lays the rows out again.
    observer_ = addOffsetObserver([this](Point) { layoutRows(); });
}

void TableView::setTableDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    setDelegate(delegate);
}

void TableView::reloadData() {
    // Iterates over a copy because recycle erases from visible_. Every cell goes to the pool, so
    // the data source can dequeue them again below.
    for (const auto& [row, cell] : std::map<int, TableViewCellPtr>(visible_))
        recycle(row);
    rowTops_.clear();
    rowHeights_.clear();
    // A negative count is taken as zero rows.
    int rows = dataSource_ != nullptr ? std::max(0, dataSource_->numberOfRowsInSection(*this, 0)) : 0;
    double top = 0;
    // Heights 44, 60 and 44 give tops 0, 44 and 104 and a content height of 148.
    for (int row = 0; row < rows; ++row) {
        double height = tableDelegate_ != nullptr ? tableDelegate_->heightForRowAtIndexPath(*this, {0, row})
                                                  : kDefaultRowHeight;
        rowTops_.push_back(top);
        rowHeights_.push_back(height);
        top += height;
    }
    setContentSize({bounds().size.width, top});
    // A shorter list keeps no offset past its end.
    double maxY = std::max(0.0, top - bounds().size.height);
    // Content 148 tall in a view 100 tall gives maxY 48, so an offset of 200 drops to 48.
    if (contentOffset().y > maxY) setContentOffset({contentOffset().x, maxY});
    layoutRows();
}

TableViewCellPtr TableView::dequeueReusableCell(const std::string& identifier) {
    auto it = pool_.find(identifier);
    // The last pooled cell is handed out and removed, so the same cell is never given twice.
    if (it == pool_.end() || it->second.empty()) return nullptr;
    TableViewCellPtr cell = it->second.back();
    it->second.pop_back();
    return cell;
}

TableViewCellPtr TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const {
    auto it = visible_.find(indexPath.row);
    return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [row, shown] : visible_)
        if (shown.get() == &cell) return IndexPath{0, row};
    return std::nullopt;
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const {
    // A row outside the cached rows gives an empty rect.
    if (indexPath.row < 0 || indexPath.row >= numberOfRows()) return {};
    auto row = static_cast<std::size_t>(indexPath.row);
    return Rect(0, rowTops_[row], bounds().size.width, rowHeights_[row]);
}

void TableView::deselectRow(const IndexPath& indexPath, bool animated) {
    TableViewCellPtr cell = cellForRowAtIndexPath(indexPath);
    if (!cell) return;
    // Without animation or a selected background, the highlight goes at once.
    if (!animated || !cell->selectedBackgroundView()) {
        cell->setHighlighted(false);
        return;
    }
    // The completion holds only a weak pointer, so a cell released meanwhile is skipped. Alpha
    // goes back to 1 so the next highlight shows.
    std::weak_ptr<View> weak = cell;
    View::animate(
        0.3, [&] { cell->selectedBackgroundView()->setAlpha(0); },
        [weak](bool) {
            auto shown = std::static_pointer_cast<TableViewCell>(weak.lock());
            if (!shown) return;
            shown->setHighlighted(false);
            shown->selectedBackgroundView()->setAlpha(1);
        });
}

void TableView::scrollToTop(bool animated) {
    setContentOffset({contentOffset().x, 0}, animated);
}

std::vector<TableViewCellPtr> TableView::visibleCells() const {
    std::vector<TableViewCellPtr> cells;
    for (const auto& [row, cell] : visible_)
        cells.push_back(cell);
    return cells;
}

void TableView::cellTapped(TableViewCell& cell) {
    std::optional<IndexPath> indexPath = indexPathForCell(cell);
    // A cell that is no longer shown, for example one recycled since the touch began, selects
    // nothing.
    if (!indexPath) return;
    if (cell.selectionStyle() == TableViewCell::SelectionStyle::None) cell.setHighlighted(false);
    if (tableDelegate_ != nullptr) tableDelegate_->didSelectRowAtIndexPath(*this, *indexPath);
}

void TableView::recycle(int row) {
    auto it = visible_.find(row);
    // An unknown row does nothing. Otherwise the cell is unhighlighted, detached from the table
    // and pooled.
    if (it == visible_.end()) return;
    TableViewCellPtr cell = it->second;
    visible_.erase(it);
    cell->table_ = nullptr;
    cell->setHighlighted(false);
    cell->removeFromSuperview();
    pool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::layoutRows() {
    // laying_ makes a nested call during a layout return at once.
    if (laying_ || dataSource_ == nullptr) return;
    laying_ = true;
    double top = contentOffset().y;
    double bottom = top + bounds().size.height;
    int rows = numberOfRows();
    // The copy allows recycle to erase. Rows past the current count, left over after a shorter
    // reload, are recycled too.
    for (const auto& [row, cell] : std::map<int, TableViewCellPtr>(visible_)) {
        Rect r = rectForRowAtIndexPath({0, row});
        if (row >= rows || r.origin.y + r.size.height <= top || r.origin.y >= bottom) recycle(row);
    }
    for (int row = 0; row < rows; ++row) {
        Rect r = rectForRowAtIndexPath({0, row});
        // A row shows when it overlaps [offset, offset + height). At offset 50 in a view 100 tall,
        // the row 0 to 44 is out and the row 104 to 148 is in.
        if (r.origin.y + r.size.height <= top || r.origin.y >= bottom || visible_.count(row)) continue;
        TableViewCellPtr cell = dataSource_->cellForRowAtIndexPath(*this, {0, row});
        // A row given no cell stays empty and is asked for again at the next layout.
        if (!cell) continue;
        cell->View::setFrame(r);
        cell->layoutBackgrounds();
        cell->table_ = this;
        addSubview(cell);
        visible_[row] = cell;
    }
    laying_ = false;
}

} // namespace ui
