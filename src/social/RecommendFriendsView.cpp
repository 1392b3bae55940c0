/*
 * Lists recommended players from info's "list" as a table whose data source and delegate are the
 * view itself. Each row shows a name, a floor count and a follow button. The button's value is its
 * row, and onClick turns that row into button 72 keyed by the player's u_id for the main scene. On
 * the tall screen the table and the board move down and grow by the gap.
 */
#include "social/RecommendFriendsView.h"

#include "social/DetailsButton.h"

#include "panels/PanelKit.h"

#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

// Distinct tags by which a reused cell finds its two labels and button again.
constexpr int kNameTag = 1, kFloorTag = 2, kButtonTag = 3;

} // namespace

bool RecommendFriendsView::isNeedFullScreen() { return QYGlobal::isiPhone5(); }

void RecommendFriendsView::update(const platform::Value& info) {
    setViewTitle("推荐给您的好友");
    double gap = isNeedFullScreen() ? QYGlobal::gap() : 0;
    double down = gap > 0 ? 30 : 0;
    // With a gap, for example 100, the table starts at y 100 and is 398 high; without one it sits
    // at 70 and is 328 high.
    tableView_ = ui::make<ui::TableView>(ui::Rect(17, 70 + down, 286, 328 + (gap > 0 ? gap - 30 : 0)));
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setShowsSeparators(false); // each row draws its own grey line
    tableView_->setShowsScrollIndicators(false);
    tableView_->setDecelerationRate(ui::ScrollView::kDecelerationFast);
    tableView_->setDataSource(this);
    tableView_->setTableDelegate(this);
    addSubview(tableView_);
    updateAfterInited(info);
}

void RecommendFriendsView::updateAfterInited(const platform::Value& info) {
    // The list is rebuilt each time, and entries that are not dictionaries are dropped. A missing
    // or non-array "list" leaves it empty. The reload waits until update has made the table.
    list_ = platform::Value::Array{};
    const platform::Value& players = info["list"];
    if (players.isArray())
        for (const platform::Value& player : players.array())
            if (player.isDictionary()) list_.append(player);
    if (tableView_) tableView_->reloadData();
}

// On the tall screen everything but the bottom strip moves 30 down and the
// board and the fill grow by the rest of the gap.
void RecommendFriendsView::drawbackGround() {
    double gap = isNeedFullScreen() ? QYGlobal::gap() : 0;
    double down = gap > 0 ? 30 : 0;
    // For a gap of 100 the board starts at 86 and is 425 high, the shadow lies at 453, the title
    // at 50 and the bottom strip at 494.
    PanelBackground::Board board{ui::Rect(13, 56 + down, 294, 355 + (gap > 0 ? gap - 30 : 0))};
    board.shadow = needShadow();
    board.shadowY = 353 + gap;
    board.titleY = 20 + down;
    board.bottomY = 394 + gap;
    PanelBackground::drawBoard(*this, board);
}

void RecommendFriendsView::onClick(const ButtonInfoPtr& info) {
    std::size_t row = static_cast<std::size_t>(info->value());
    // The row comes from the button's value set in cellForRowAtIndexPath. A row past the current
    // list, from a stale cell or a negative value cast up, does nothing.
    if (row >= list_.count()) return;
    auto follow = std::make_shared<ButtonInfo>();
    follow->setButtonIndex(72);
    follow->setKey(list_.at(row)["u_id"].stringValue());
    // Holds the view alive until the scene's handler returns, even if that handler closes the
    // panel.
    auto keep = shared_from_this();
    if (const auto& scene = MainView::getInstance()) scene->btnInfo(follow);
}

int RecommendFriendsView::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(list_.count()); }

ui::TableViewCellPtr RecommendFriendsView::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Subviews are built only for a new cell. A reused cell keeps them and only gets new text and
    // a new row.
    ui::TableViewCellPtr cell = table.dequeueReusableCell("RecommendCell");
    if (!cell) {
        cell = ui::make<ui::TableViewCell>("RecommendCell");
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(ui::Color::clear());
        auto line = ui::make<ui::ImageView>(ImageCache::loadNamed("qy_gray_line.png"));
        line->setFrame(ui::Rect(0, 0, 286, 2));
        cell->contentView()->addSubview(line);
        auto name = UILabelCreate::labelWithFrame(ui::Rect(20, 8, 150, 14), {"ArialRoundedMTBold", 14},
                                                  UIColorCreate::lightBrown(), ui::TextAlignment::Left);
        name->setTag(kNameTag);
        cell->contentView()->addSubview(name);
        auto floors = UILabelCreate::labelWithFrame(ui::Rect(20, 30, 150, 14), {"ArialRoundedMTBold", 14},
                                                    UIColorCreate::r(40, 155, 206), ui::TextAlignment::Left);
        floors->setTag(kFloorTag);
        cell->contentView()->addSubview(floors);
        auto button = makeDetailsButton("关注", 14, {187, 12});
        button->setTag(kButtonTag);
        onClickGoesTo(*button, *this);
        cell->contentView()->addSubview(button);
    }
    const platform::Value& player = list_.at(static_cast<std::size_t>(indexPath.row));
    std::static_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kNameTag))->setText(player["name"].stringValue());
    std::static_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kFloorTag))
        ->setText("楼层数：" + player["floor_count"].stringValue());
    // The button's value records this row, so a reused button follows the player now shown.
    std::static_pointer_cast<CunstomButton>(cell->contentView()->viewWithTag(kButtonTag))->btnInfo()->setValue(indexPath.row);
    return cell;
}

double RecommendFriendsView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }
