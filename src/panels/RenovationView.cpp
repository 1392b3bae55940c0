/*
 * Runs the renovation panel: it builds the tab strip, the empty-list label and the table, picks a
 * cell class for each row record, and turns a touched row into a ButtonInfo for the event
 * delegate. Floor previews are kept per template id in floorImagesDic_, loading_ marks kinds whose
 * preview is in flight, and disabledFloors_ records art that is missing ("1") or downloading
 * ("2"). The work runs on the shared serial downloadQueue, and results come back on the run loop
 * through weak panel pointers. After a choice on a locked shop row, updateAfterInited holds
 * touches and plays that row's unlock animation. takeNewList then swaps in the new list and
 * releases touches, and removeFromSuperview and the destructor undo both the hold and the
 * animation.
 */
#include "panels/RenovationView.h"

#include "shell/GuideSeam.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/MusicEngine.h"
#include "shell/QYGlobal.h"
#include "shell/QYLoadingView.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "controller/ButtonInfo.h"
#include "controller/ShopStruct.h"

#include "ui/Application.h"

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The run loop that queue completions are delivered on. The caches and cells are changed there,
// never on the queue itself.
platform::RunLoop& runLoop() {
    return ui::Application::getInstance().runLoop();
}

// "%d_f.png": the template id is the only part of the name.
std::string floorArtName(int sysId) {
    // For template id 305 the name is "305_f.png".
    return std::to_string(sysId) + "_f.png";
}

// Where a kind's art is looked for, read on the main thread for the queue.
struct ArtPlaces {
    // Built by value when a load is queued, so the background task reads these paths and the scale
    // from its own copy rather than from the globals.
    fs::path bundle = fs::path(QYGlobal::bundlePath()) / QYGlobal::kArtFolder;
    fs::path downloads = ImageCache::setup().documentsDir / ImageCache::kDownloadFolder;
    double scale = QYGlobal::scale();
};

// What the queue found for a kind: no art, art that cannot be cut, or the preview.
struct Prepared {
    // found true with a null preview means the art exists but preparePreview refused it; both left
    // at their defaults means no art was found.
    bool found = false;
    ui::ImagePtr preview;
};

// Tries the bundle first, then the downloads folder under the name ImageCache gives for this
// scale. The first file that exists is cut by preparePreview. Errors from exists count as absent,
// since the error_code overload reports them through `error` instead of throwing.
Prepared loadPreview(int sysId, const ArtPlaces& places) {
    std::string name = floorArtName(sysId);
    std::error_code error;
    for (const fs::path& file :
         {places.bundle / name, places.downloads / ImageCache::downloadFileName(name, places.scale)}) {
        bool exists = fs::exists(file, error);
        // On a scale-2 screen the bundle may hold only the "@2x" file.
        if (!exists && places.scale >= 2) {
            fs::path twice = file.parent_path() / (file.stem().string() + "@2x.png");
            exists = fs::exists(twice, error);
        }
        if (!exists) continue;
        return {true, RenovationView::preparePreview(ui::Image::fromFile(file.string(), places.scale))};
    }
    return {};
}

} // namespace

// Detaches the animating cell so its animation cannot call back into a panel being destroyed, and
// ends the touch hold if one is still open.
RenovationView::~RenovationView() {
    if (animateCell_) {
        animateCell_->setDelegate(nullptr);
        animateCell_->cancelAnimation();
    }
    releaseTouches();
}

// A function-local static, so every panel shares one serial queue. Loads and downloads from all
// panels run one at a time, in the order they were queued.
platform::SerialQueue& RenovationView::downloadQueue() {
    static platform::SerialQueue queue("com.vant.renovation.previews");
    return queue;
}

// The cut rectangle is scaled to pixels and must end inside the resized image. At scale 2 it is
// (68, 34, 360, 160), so the resized image needs at least 428 x 194 pixels, or the result is null.
ui::ImagePtr RenovationView::preparePreview(const ui::ImagePtr& art) {
    if (!art) return nullptr;
    double scale = art->scale();
    ui::Size size = art->size();
    ui::ImagePtr small = art->resized({size.width * 0.8, size.height * 0.8}, scale);
    if (!small) return nullptr;
    ui::Rect cut(34 * scale, 17 * scale, 180 * scale, 80 * scale);
    if (cut.origin.x + cut.size.width > small->pixelWidth() ||
        cut.origin.y + cut.size.height > small->pixelHeight())
        return nullptr;
    return small->cropped(cut);
}

// Tabs 0-3 map to the record keys of the four lists; any other index falls back to the shop list
// instead of reading past the array.
const char* RenovationView::keyOfTab(int tab) {
    static const char* keys[] = {"shop", "house", "storage", "activeShop"};
    return tab >= 0 && tab <= 3 ? keys[tab] : keys[0];
}

bool RenovationView::isNeedFullScreen() {
    return QYGlobal::isiPhone5();
}

void RenovationView::drawbackGround() {
    PanelBackground::drawWhiteList(*this, QYGlobal::gap());
}

void RenovationView::update(const platform::Value& info) {
    // A record that is not a dictionary becomes empty, so every later lookup finds nothing instead
    // of reading a wrong type.
    myDic_ = info.isDictionary() ? info : platform::Value(platform::Value::Dictionary{});
    int type = myDic_["type"].intValue();
    // The record's type is 1-based: type 4 opens tab 3, and 0 or 7 open tab 0.
    currentSelectedType_ = type >= 1 && type <= 4 ? type - 1 : 0;

    showLabel_ = UILabelCreate::labelWithFrame(ui::Rect(70, 220, 180, 100), {"ArialRoundedMTBold", 16},
                                               ui::Color{1, 0, 0, 1}, ui::TextAlignment::Center);
    showLabel_->setNumberOfLines(0);
    showLabel_->setText(SystemInfo::getInfo(2037));
    ui::Size size = showLabel_->sizeThatFits({180, 100});
    // Sized to its text within 180 x 100 and centred on x 160; for example, a text 120 wide sits
    // at x 100.
    showLabel_->setFrame(ui::Rect(160 - size.width / 2, 220, size.width, size.height));
    showLabel_->setHidden(true);
    setViewTitle(PanelText::upper(SystemInfo::getInfo(1001)));
    addTopButtons();

    tableView_ = PanelList::makeTable(ui::Rect(12, 86, 296, 306), true);
    tableView_->setDataSource(this);
    tableView_->setTableDelegate(this);
    addSubview(tableView_);
    addSubview(showLabel_);

    // During the tutorial, steps up to 3 show guide 4 and steps 4-15 show guide 16. Scrolling is
    // turned off while the guide runs.
    if (GuideSeam::needGuide()) {
        int step = GuideSeam::guideStep();
        if (step <= 3)
            GuideSeam::showGuide(4, 0);
        else if (step <= 15)
            GuideSeam::showGuide(16, 0);
        tableView_->setScrollEnabled(false);
    }
    // This must come after both tabStrip_ and tableView_ exist, because selectList uses both.
    selectList(currentSelectedType_);

    // Started once the table is built; on each tick onTimer reloads the limited-time tab.
    timer_.start(
        shared_from_this(), [this] { onTimer(); }, platform::RunLoopMode::Common);
}

void RenovationView::addTopButtons() {
    TabStrip::Style style = TabStrip::Style::onTitleStrip(2, 79.5, 77.5);
    std::vector<TabStrip::Tab> tabs;
    for (const char* title : {"商 铺", "住 宅", "仓 库", "活 动"})
        tabs.push_back({title, ui::Color::black(), ui::Color::black()});
    std::weak_ptr<View> weak = weak_from_this();
    // The callback holds the panel weakly: the strip is owned by the panel and must not keep it
    // alive.
    tabStrip_ = ui::make<TabStrip>(style, tabs, currentSelectedType_, [weak](int tab) {
        if (auto self = std::static_pointer_cast<RenovationView>(weak.lock())) self->onTitleClick(tab);
    });
    ui::Font font =
        PanelText::prefersEnglish() ? ui::Font{"--unknown-1--", 16} : ui::Font{"ArialRoundedMTBold", 14};
    const auto& buttons = tabStrip_->buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The tab buttons get tags 10000 to 10003 in tab order.
        buttons[i]->setTag(kTabTag + static_cast<int>(i));
        buttons[i]->setTitleFont(font);
    }
    addSubview(tabStrip_);
}

void RenovationView::onTitleClick(int tab) {
    if (GuideSeam::needGuide()) {
        GuideSeam::showGuide(5, 0);
        tableView_->setScrollEnabled(false);
    }
    selectList(tab);
}

void RenovationView::selectList(int tab) {
    MusicEngine::getInstance()->playAudioClip("buttonClick.wav");
    // Out-of-range tabs are clamped to 0 before they index the button list.
    if (tab < 0 || tab > 3) tab = 0;
    tabStrip_->select(tab);
    selectedButton_ = tabStrip_->buttons()[static_cast<std::size_t>(tab)];
    currentSelectedType_ = tab;
    const platform::Value& list = myDic_[keyOfTab(tab)];
    currentArray_ = list.isArray() ? list : platform::Value(platform::Value::Array{});
    // Emptied whenever a tab change finds more than 10 cached kinds; previews are prepared again
    // on demand.
    if (floorImagesDic_.size() > 10) floorImagesDic_.clear();
    if (viewWithTag(MainView::kHintBubbleTag)) removeHintBubble();
    // Scrolls first, so the reload shows the new list from row 0.
    tableView_->scrollToTop(false);
    tableView_->reloadData();
    showEmptyLabel();
}

void RenovationView::showEmptyLabel() {
    showLabel_->setHidden(currentArray_.count() != 0);
}

// Examples: tab 1 with any lockType gives HouseAndWareHouseCell; tab 0 with lockType 2 gives
// ShopLockedCell; tab 3 with isActive gives ShopActiveCell; lockType 0 on a shop tab gives
// ShopUnlockCell.
std::string RenovationView::cellNameByType(int tab, int lockType, bool isActive) {
    if (tab == 1 || tab == 2) return "HouseAndWareHouseCell";
    if (isActive) return "ShopActiveCell";
    if (lockType >= 1 && lockType <= 3) return "ShopLockedCell";
    return "ShopUnlockCell";
}

int RenovationView::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(currentArray_.count());
}

ui::TableViewCellPtr RenovationView::cellForRowAtIndexPath(ui::TableView& table,
                                                           const ui::IndexPath& indexPath) {
    const platform::Value& record = currentArray_.at(static_cast<std::size_t>(indexPath.row));
    // House and warehouse records give a null shop, so a shop tab treats them as lockType 0 and
    // not active.
    auto shop = record.objectAs<ShopStruct>();
    std::string name =
        cellNameByType(currentSelectedType_, shop ? shop->lockType : 0, shop && shop->isActive);
    // Reuse is keyed by the same string each class returns from className, which is why the static
    // cast is sound. Only new cells need initWithType and the delegate.
    auto cell = std::static_pointer_cast<RenovationCell>(table.dequeueReusableCell(name));
    if (!cell) {
        if (name == "HouseAndWareHouseCell")
            cell = std::make_shared<HouseAndWareHouseCell>();
        else if (name == "ShopActiveCell")
            cell = std::make_shared<ShopActiveCell>();
        else if (name == "ShopLockedCell")
            cell = std::make_shared<ShopLockedCell>();
        else
            cell = std::make_shared<ShopUnlockCell>();
        cell->initWithType(currentSelectedType_);
        cell->setDelegate(this);
    }
    // Set on every use, because a pooled cell may have been built for another tab. shownCell
    // compares this type to drop stale results.
    cell->setType(currentSelectedType_);
    cell->update(record);
    // Comes after update, since sysId reads the record that update stores.
    updateCellFloorImage(indexPath, *cell, cell->sysId());
    setCellDownload(*cell);
    return cell;
}

double RenovationView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

void RenovationView::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    if (auto cell = std::dynamic_pointer_cast<RenovationCell>(table.cellForRowAtIndexPath(indexPath)))
        renovationCellDidSelected(*cell);
}

// Null when the row is off screen or the cell now belongs to another tab. Async results use this
// to skip drawing.
std::shared_ptr<RenovationCell> RenovationView::shownCell(const ui::IndexPath& indexPath) const {
    if (!tableView_) return nullptr;
    auto cell = std::dynamic_pointer_cast<RenovationCell>(tableView_->cellForRowAtIndexPath(indexPath));
    return cell && cell->type() == currentSelectedType_ ? cell : nullptr;
}

std::string RenovationView::disabledFloor(int sysId) const {
    auto it = disabledFloors_.find(std::to_string(sysId));
    return it == disabledFloors_.end() ? "" : it->second;
}

void RenovationView::updateCellFloorImage(const ui::IndexPath& indexPath, RenovationCell& cell, int sysId) {
    if (auto cached = floorImagesDic_.find(sysId); cached != floorImagesDic_.end()) {
        cell.floorLayer()->setContents(cached->second);
        return;
    }
    // A reused cell drops the picture of the row it showed before.
    cell.floorLayer()->setContents(
        disabledFloor(sysId) == "" ? nullptr : ImageCache::loadCGImageNamed("qy_floor_wait.png"));
    // Only one load per kind runs at a time, and none while that kind's download runs.
    if (loading_.count(sysId) || disabledFloor(sysId) == "2") return;
    loading_.insert(sysId);
    ++previewLoads_;
    std::weak_ptr<View> weak = weak_from_this();
    // ArtPlaces is built here, on the calling thread, before the task is queued.
    downloadQueue().async([sysId, places = ArtPlaces()] { return loadPreview(sysId, places); }, runLoop(),
                          [weak, sysId, indexPath](Prepared prepared) {
                              auto self = std::static_pointer_cast<RenovationView>(weak.lock());
                              if (!self) return; // the panel went: nothing to draw into
                              self->loading_.erase(sysId);
                              std::string key = std::to_string(sysId);
                              // A preview is cached and clears the kind's state. No art marks it
                              // "1". Art that could not be cut leaves the state unchanged.
                              if (prepared.preview) {
                                  self->floorImagesDic_[sysId] = prepared.preview;
                                  self->disabledFloors_.erase(key);
                              } else if (!prepared.found) {
                                  self->disabledFloors_[key] = "1";
                              }
                              // By now the row may have scrolled away or been reused for another
                              // kind; only a cell still showing this kind is drawn into.
                              auto cell = self->shownCell(indexPath);
                              if (!cell || cell->sysId() != sysId) return;
                              if (prepared.preview)
                                  cell->floorLayer()->setContents(prepared.preview);
                              else if (!prepared.found)
                                  cell->floorLayer()->setContents(
                                      ImageCache::loadCGImageNamed("qy_floor_wait.png"));
                              self->setCellDownload(*cell);
                          });
}

// Does not check loading_ or the cache. renovationCellDidSelected sets state "2" before calling
// it, which keeps repeat touches out.
void RenovationView::downloadImage(int sysId, const ui::IndexPath& indexPath, std::function<void()> success,
                                   std::function<void()> failed) {
    ++previewLoads_;
    std::weak_ptr<View> weak = weak_from_this();
    downloadQueue().async(
        [sysId] {
            std::string name = floorArtName(sysId);
            ui::ImagePtr art = ImageCache::downLoadImageFromNet(name, kFloorArtFolder, true);
            ui::ImagePtr preview = preparePreview(art);
            ImageCache::removeImageNamed(name);
            return preview;
        },
        runLoop(),
        [weak, sysId, indexPath, success = std::move(success),
         failed = std::move(failed)](ui::ImagePtr preview) {
            auto self = std::static_pointer_cast<RenovationView>(weak.lock());
            if (!self) return;
            std::string key = std::to_string(sysId);
            // On failure the kind goes back to "1", so the row offers the download hint again.
            if (!preview) {
                self->disabledFloors_[key] = "1";
                if (failed) failed();
                return;
            }
            self->floorImagesDic_[sysId] = preview;
            if (auto cell = self->shownCell(indexPath); cell && cell->sysId() == sysId)
                cell->floorLayer()->setContents(preview);
            // The state is cleared before success runs, so the refresh sees "" and hides both the
            // spinner and the hint.
            self->disabledFloors_.erase(key);
            if (success) success();
        });
}

// "2" shows the running spinner and hides the hint. Otherwise the spinner is stopped, and the hint
// is shown only for "1", so "" hides both.
void RenovationView::setCellDownload(RenovationCell& cell) {
    std::string state = disabledFloor(cell.sysId());
    if (state == "2") {
        cell.loadingView()->setHidden(false);
        cell.loadingView()->startLoading();
        cell.downloadLabel()->setHidden(true);
    } else {
        cell.loadingView()->stopLoading();
        cell.loadingView()->setHidden(true);
        cell.downloadLabel()->setText(kDownloadHint);
        cell.downloadLabel()->setHidden(state != "1");
    }
}

void RenovationView::renovationCellDidSelected(RenovationCell& cell) {
    int sysId = cell.sysId();
    std::string state = disabledFloor(sysId);
    // A kind whose art is downloading ignores touches. A missing kind starts its download instead
    // of sending a choice.
    if (state == "2") return;
    if (state == "1") {
        disabledFloors_[std::to_string(sysId)] = "2";
        setCellDownload(cell);
        std::optional<ui::IndexPath> indexPath = tableView_->indexPathForCell(cell);
        // Without a row for the cell, no download starts.
        if (!indexPath) return;
        std::weak_ptr<View> weakCell = cell.weak_from_this();
        std::weak_ptr<View> weakSelf = weak_from_this();
        // Both the panel and the cell are held weakly. setCellDownload reads the cell's current
        // sysId, so a cell reused meanwhile still shows its own state.
        auto refresh = [weakSelf, weakCell] {
            auto self = std::static_pointer_cast<RenovationView>(weakSelf.lock());
            auto shown = std::static_pointer_cast<RenovationCell>(weakCell.lock());
            if (self && shown) self->setCellDownload(*shown);
        };
        downloadImage(sysId, *indexPath, refresh, [refresh] {
            refresh();
            if (const auto& scene = MainView::getInstance()) scene->showNotification(kDownloadFailed);
        });
        return;
    }
    // The locked row and its kind are remembered so that updateAfterInited can check the same row
    // still shows that kind.
    if (auto* locked = dynamic_cast<ShopLockedCell*>(&cell)) {
        animateCell_ = std::static_pointer_cast<ShopLockedCell>(locked->shared_from_this());
        animateSysId_ = sysId;
    }
    sendChoice(sysId);
}

// Sends button index 43 with the template id as its value; nothing is sent without an event
// delegate.
void RenovationView::sendChoice(int sysId) {
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(kButtonIndex);
    info->setValue(sysId);
    if (EventDelegate* delegate = eventDelegate()) delegate->buttonEventDelegate(info);
}

void RenovationView::onTimer() {
    // Only tab 3 carries countdowns, so only that tab is reloaded on each tick.
    if (currentSelectedType_ == 3 && tableView_) tableView_->reloadData();
}

void RenovationView::updateAfterInited(const platform::Value& info) {
    // Touches stay held from here until takeNewList runs, either now or at the end of the
    // animation.
    holdTouches();
    myDic_ = info.isDictionary() ? info : platform::Value(platform::Value::Dictionary{});
    showEmptyLabel();
    // Only a row still showing the unlocked kind plays the animation.
    if (animateCell_ && animateCell_->window() && animateCell_->sysId() == animateSysId_) {
        animateCell_->setDelegate(this);
        animateCell_->startAnimation();
        return;
    }
    takeNewList();
}

void RenovationView::renovationCellUnlockAnimateFinished(RenovationCell&) {
    takeNewList();
}

// Forgets the animating row, reloads the current tab's list from the new record, and then gives
// touches back.
void RenovationView::takeNewList() {
    animateCell_.reset();
    animateSysId_ = 0;
    const platform::Value& list = myDic_[keyOfTab(currentSelectedType_)];
    currentArray_ = list.isArray() ? list : platform::Value(platform::Value::Array{});
    if (tableView_) tableView_->reloadData();
    showEmptyLabel();
    releaseTouches();
}

// The flag keeps begin and end paired, so each release path (takeNewList, removeFromSuperview, the
// destructor) can call releaseTouches freely.
void RenovationView::holdTouches() {
    if (holdsTouches_) return;
    holdsTouches_ = true;
    ui::Application::getInstance().beginIgnoringInteractionEvents();
}

void RenovationView::releaseTouches() {
    if (!holdsTouches_) return;
    holdsTouches_ = false;
    ui::Application::getInstance().endIgnoringInteractionEvents();
}

void RenovationView::removeFromSuperview() {
    // The timer is stopped and the animation cancelled before the view is removed, so neither can
    // act on a closed panel.
    timer_.stop();
    if (animateCell_) {
        animateCell_->cancelAnimation();
        animateCell_->setDelegate(nullptr);
        animateCell_.reset();
    }
    releaseTouches();
    PopView::removeFromSuperview();
}
