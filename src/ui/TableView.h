#pragma once

#include "ui/ScrollView.h"
#include "ui/View.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class TableView;

// A row of a table: one section, so the row number alone places it.
struct IndexPath {
    int section = 0;
    int row = 0;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
};

// One row of a table. Its own views go into the content view; the
// background view lies behind it and the selected background view replaces
// it while the row is touched (never with selection style None). A cell the
// table no longer shows waits in the table's pool under its identifier.
class TableViewCell : public View {
  public:
    enum class SelectionStyle { Blue, Gray, None };

    void init(const std::string& reuseIdentifier);

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const ViewPtr& contentView() const { return contentView_; }
    const ViewPtr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(ViewPtr view);
    const ViewPtr& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(ViewPtr view);
    SelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(SelectionStyle style) { selectionStyle_ = style; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch&) override {}
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

  private:
    friend class TableView;
    void layoutBackgrounds();

    std::string reuseIdentifier_;
    ViewPtr contentView_;
    ViewPtr backgroundView_;
    ViewPtr selectedBackgroundView_;
    SelectionStyle selectionStyle_ = SelectionStyle::Blue;
    bool highlighted_ = false;
    TableView* table_ = nullptr;
};
using TableViewCellPtr = std::shared_ptr<TableViewCell>;

// Where a table's rows come from.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfRowsInSection(TableView& table, int section) = 0;
    // The cell of a row; ask the table for a pooled one first (dequeueReusableCell).
    virtual TableViewCellPtr cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) = 0;
};

// What a table asks about its rows and tells about taps; every call is optional.
class TableViewDelegate : public ScrollViewDelegate {
  public:
    virtual double heightForRowAtIndexPath(TableView& table, const IndexPath& indexPath);
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
};

// A scrolling list of one section. Only the rows in view have cells; rows
// that leave the view give their cells back to the pool. A tap that stays
// within the scroll slop selects its row; a drag scrolls and selects nothing.
class TableView : public ScrollView {
  public:
    static constexpr double kDefaultRowHeight = 44;

    ~TableView() override;
    void init(const Rect& frame = {});

    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDelegate* tableDelegate() const { return tableDelegate_; }
    // Also the scroll view's delegate.
    void setTableDelegate(TableViewDelegate* delegate);
    // Kept; no separators are drawn.
    bool showsSeparators() const { return showsSeparators_; }
    void setShowsSeparators(bool shows) { showsSeparators_ = shows; }

    // Asks the data source again for everything and lays out the rows in view.
    void reloadData();
    // A pooled cell of that identifier, or none.
    TableViewCellPtr dequeueReusableCell(const std::string& identifier);
    // The cell shown for the row, or none when the row is not in view.
    TableViewCellPtr cellForRowAtIndexPath(const IndexPath& indexPath) const;
    // The row a shown cell stands for.
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // The row's top and height in the content.
    Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    int numberOfRows() const { return static_cast<int>(rowTops_.size()); }
    // Takes the highlight off the row (an animated deselection fades it out).
    void deselectRow(const IndexPath& indexPath, bool animated);
    void scrollToTop(bool animated);
    // The cells in view, top to bottom.
    std::vector<TableViewCellPtr> visibleCells() const;

  private:
    friend class TableViewCell;
    void cellTapped(TableViewCell& cell);
    void layoutRows();
    void recycle(int row);

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    bool showsSeparators_ = true;
    std::vector<double> rowTops_;
    std::vector<double> rowHeights_;
    std::map<int, TableViewCellPtr> visible_;
    std::map<std::string, std::vector<TableViewCellPtr>> pool_;
    int observer_ = 0;
    bool laying_ = false;
};

} // namespace ui
