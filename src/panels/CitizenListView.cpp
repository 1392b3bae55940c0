/*
 * Shows every resident from the panel data in a table, with a tab strip that reorders them by
 * workplace or by one of three skills. update reads and sorts the list, builds the table and the
 * tabs, and reloads. onTitleClick only re-sorts the stored citizens_ into currentArray_ and
 * reloads, so the data source methods read currentArray_ alone. CitizenCell rows are built once by
 * initCitizenCell and refilled by update on each reuse. A tapped row sends the resident's id to
 * the event delegate.
 */
#include "panels/CitizenListView.h"

#include "panels/ResidentKit.h"

#include "shell/CitizenLayer.h"
#include "shell/GuideSeam.h"
#include "shell/ImageCache.h"
#include "shell/MusicEngine.h"
#include "shell/QYGlobal.h"
#include "shell/SystemInfo.h"
#include "shell/UILabelCreate.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

#include <algorithm>

namespace {

// Every row label is 12 points and is added to the given board before it is returned, so callers
// only keep the pointer.
std::shared_ptr<ui::Label> rowLabel(ui::View& board, const ui::Rect& frame, const std::string& font,
                                    ui::TextAlignment alignment,
                                    const ui::Color& colour = ui::Color::black()) {
    auto label = UILabelCreate::labelWithFrame(frame, {font, 12}, colour, alignment);
    board.addSubview(label);
    return label;
}

} // namespace

// Builds the cell's fixed parts once; update afterwards only sets texts, colours and visibility.
// The identifier here must match the one dequeued in cellForRowAtIndexPath for reuse to find this
// cell.
void CitizenCell::initCitizenCell() {
    ui::TableViewCell::init("CitizenCell");
    View::setFrame(ui::Rect(0, 0, 320, kRowHeight));
    residentkit::rowBackgrounds(*this);
    ui::Layer& cellLayer = contentView()->layer();
    // The figure starts with no record and gets one in update; it is placed 9 points above the
    // row's top.
    citizenLayer_ = residentkit::figure(nullptr, {5, -9}, 0.7);
    cellLayer.addSublayer(citizenLayer_);
    starView_ = residentkit::imageLayer("smallStar.png", {39, 36});
    residentkit::scale(*starView_, 0.7);
    cellLayer.addSublayer(starView_);
    logo_ = ui::make<ui::ImageView>(ImageCache::loadNamed("sina_icon.png"));
    logo_->setFrame(ui::Rect(5, 37, 12, 12));
    contentView()->addSubview(logo_);

    auto board = ui::make<ui::ImageView>(QYGlobal::capImageNamed("qy_box_shadow_circle.png", 10, 10));
    board->setFrame(ui::Rect(57, 5, 255, 47));
    contentView()->addSubview(board);
    // Labels are placed in the board's own coordinates, so x = 5 here is x = 62 in the row.
    nameLabel_ = rowLabel(*board, ui::Rect(5, 6, 150, 18), "Arial-BoldMT", ui::TextAlignment::Left);
    // The three skills, up to three digits each (a skill doubles in the
    // dream job), a space apart so that they read as three numbers.
    for (int j = 0; j < 3; ++j)
        values_[static_cast<std::size_t>(j)] =
            rowLabel(*board, ui::Rect(160 + 30 * j, 6, 30, 18), "ArialRoundedMTBold",
                     ui::TextAlignment::Center, SystemInfo::getPositionColor(j));
    jobLabel_ = rowLabel(*board, ui::Rect(5, 26, 120, 18), "ArialMT", ui::TextAlignment::Left);
    dreamLabel_ = rowLabel(*board, ui::Rect(135, 26, 115, 18), "ArialMT", ui::TextAlignment::Right);
}

// A null record is stored, and nothing else is touched.
void CitizenCell::update(const OCCitizenInfoPtr& info) {
    citizenInfo_ = info;
    if (!info) return;
    citizenLayer_->setCitizenInfo(info);
    values_[0]->setText(std::to_string(info->value0()));
    values_[1]->setText(std::to_string(info->value1()));
    values_[2]->setText(std::to_string(info->value2()));
    jobLabel_->setText(info->shopName());
    // The workplace colour follows the resident's position, from the same colour set as the skill
    // columns and the tabs.
    jobLabel_->setTextColor(SystemInfo::getPositionColor(info->position()));
    dreamLabel_->setText(info->dreamName());
    nameLabel_->setText(info->name());
    nameLabel_->setTextColor(SystemInfo::getNameColorOnLight(info->level()));
    // The star and the logo are hidden rather than removed, because the cell is reused for other
    // residents.
    starView_->setHidden(!info->isDreamJob());
    logo_->setHidden(!info->friendId());
    // Without a friend id the logo's image is cleared as well as hidden.
    logo_->setImage(info->friendId() ? socialMarkImage(info->fromType()) : nullptr);
}

bool CitizenListView::isNeedFullScreen() {
    return QYGlobal::isiPhone5();
}

// The list is taken by value, so citizens_ keeps its read order. A tab outside 0 to 3 is clamped:
// 7 sorts like tab 3 and -1 like tab 0.
std::vector<OCCitizenInfoPtr> CitizenListView::sorted(std::vector<OCCitizenInfoPtr> list, int tab) {
    using Before = bool (*)(const OCCitizenInfo&, const OCCitizenInfo&);
    static constexpr Before kOrders[] = {OCCitizenInfo::jobBefore, OCCitizenInfo::value0Before,
                                         OCCitizenInfo::value1Before, OCCitizenInfo::value2Before};
    Before before = kOrders[std::clamp(tab, 0, 3)];
    // The list arrives in id order; make sure of it, so that ties read the same every time.
    std::stable_sort(list.begin(), list.end(), [](const OCCitizenInfoPtr& a, const OCCitizenInfoPtr& b) {
        return a->citizenId() < b->citizenId();
    });
    // The second sort is stable too, so equals keep the id order from the first. Two residents
    // with skill 40 and ids 12 and 30 stay as 12, then 30.
    std::stable_sort(
        list.begin(), list.end(),
        [before](const OCCitizenInfoPtr& a, const OCCitizenInfoPtr& b) { return before(*a, *b); });
    return list;
}

void CitizenListView::update(const platform::Value& info) {
    myDic_ = info;
    // Every call starts on tab 0.
    currentSelectedType_ = 0;
    citizens_ = residentkit::residents(info["citizenList"]);
    currentArray_ = sorted(citizens_, 0);

    const platform::Value& shopName = info["shopName"];
    // Without a string shop name, the title counts dream jobs. With one, the title is built from
    // the shop's name and set in a 14-point title font.
    if (!shopName.isString()) {
        setViewTitle(PanelText::upper(SystemInfo::getInfo(1002) + ": " +
                                      std::to_string(residentkit::readInt(info["dreamCount"]))));
    } else {
        setViewTitle(PanelText::replacePercent(SystemInfo::getInfo(1071), shopName.stringValue()));
        viewTitle()->setFont({PanelText::titleFont(), 14});
    }

    tableView_ = PanelList::makeTable(ui::Rect(0, 84, 320, 306), true);
    tableView_->setDataSource(this);
    tableView_->setTableDelegate(this);
    addSubview(tableView_);

    addTopButtons();

    // While a guide is needed, scrolling is off and guide step 22 is shown before the first load.
    if (GuideSeam::needGuide()) {
        tableView_->setScrollEnabled(false);
        GuideSeam::showGuide(22, 0);
    }
    tableView_->reloadData();
}

void CitizenListView::addTopButtons() {
    double size = PanelText::captionSize(14, 11);
    std::weak_ptr<View> weak = weak_from_this();
    // The first tab takes colour position -1; the other three take positions 0 to 2, like the
    // skill columns in each row.
    tabs_ = residentkit::staffTabs(2, 79.5, 78,
                                   {{SystemInfo::getInfo(1038), SystemInfo::getPositionColor(-1)},
                                    {SystemInfo::getInfo(1017), SystemInfo::getPositionColor(0)},
                                    {SystemInfo::getInfo(1018), SystemInfo::getPositionColor(1)},
                                    {SystemInfo::getInfo(1019), SystemInfo::getPositionColor(2)}},
                                   {PanelText::titleFont(), size}, [weak](int tab) {
                                       if (auto self = std::static_pointer_cast<CitizenListView>(weak.lock()))
                                           self->onTitleClick(tab);
                                   });
    addSubview(tabs_);
}

void CitizenListView::onTitleClick(int tab) {
    // Tapping the tab already shown, or a tab out of range, does nothing, not even the click
    // sound.
    if (tab == currentSelectedType_ || tab < 0 || tab > 3) return;
    MusicEngine::getInstance()->playAudioClip("buttonClick.wav");
    // The strip is told to select only when its index differs, so a tap that came from the strip
    // does not select again.
    if (tabs_ && tabs_->selectedIndex() != tab) tabs_->select(tab);
    currentSelectedType_ = tab;
    currentArray_ = sorted(citizens_, tab);
    // The offset goes back to the top because the new order puts other residents there.
    tableView_->setContentOffset({0, 0});
    tableView_->reloadData();
}

int CitizenListView::numberOfRowsInSection(ui::TableView&, int) {
    // Two extra rows follow the residents. With 5 residents the table has 7 rows, and rows 5 and 6
    // are trailing cells.
    return static_cast<int>(currentArray_.size()) + 2;
}

ui::TableViewCellPtr CitizenListView::cellForRowAtIndexPath(ui::TableView& table,
                                                            const ui::IndexPath& indexPath) {
    if (indexPath.row >= static_cast<int>(currentArray_.size())) return PanelList::trailingCell(table);
    auto cell = std::static_pointer_cast<CitizenCell>(table.dequeueReusableCell("CitizenCell"));
    if (!cell) {
        cell = std::make_shared<CitizenCell>();
        cell->initCitizenCell();
    }
    cell->update(currentArray_[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

double CitizenListView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return CitizenCell::kRowHeight;
}

void CitizenListView::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Trailing rows hold no resident and are ignored.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(currentArray_.size())) return;
    auto keep = shared_from_this(); // the answer may close the panel
    table.deselectRow(indexPath, true);
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(kButtonIndex);
    // The info carries the resident's id as its value under index 9.
    info->setValue(currentArray_[static_cast<std::size_t>(indexPath.row)]->citizenId());
    if (EventDelegate* delegate = eventDelegate()) delegate->buttonEventDelegate(info);
}

void CitizenListView::drawbackGround() {
    PanelBackground::drawWhiteList(*this, QYGlobal::gap());
}
