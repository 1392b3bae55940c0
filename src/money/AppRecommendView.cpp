/*
 * Builds the recommended-apps panel: a table whose rows show an app's name, description and icon,
 * with a download button. update keeps the dictionary records of the server list in list_, makes
 * the picture client and lays out the table. cellForRowAtIndexPath fills each cell and calls
 * updateIconImage, which either sets a cached icon or starts at most one fetch per address.
 * iconArrived checks the PNG header size and hands the bytes to a decode; iconDecoded caches the
 * image and sets it on every visible cell whose row has that address. A row tap and a download
 * button both send the row's down_url to the main scene, and removeFromSuperview drops the client,
 * waiting decodes, notes and cached icons.
 */
#include "money/AppRecommendView.h"

#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"
#include "shell/SystemInfo.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "controller/AnswerLists.h"
#include "controller/ButtonInfo.h"

#include "ui/Image.h"

using platform::Value;

namespace {

// Reuse identifier given to new cells by initIconRow and asked for by dequeueReusableCell; the two
// must match, or every row makes a fresh cell.
constexpr const char* kCellIdentifier = "AppRecommendCell";
// The icons' keys in the image cache: this before the address.
constexpr const char* kIconKey = "app icon ";

// The app store address of a record, "" without one.
std::string downloadAddress(const Value& record) {
    return record["down_url"].stringValue();
}

void sendToScene(const ButtonInfoPtr& info) {
    // With no scene made yet, the info goes nowhere and the tap does nothing.
    if (MainView* scene = MainView::instanceIfMade()) scene->btnInfo(info);
}

} // namespace

// --- AppRecommendCell ------------------------------------------------------------------------------------------

void AppRecommendCell::initRecommendCell() {
    initIconRow(kCellIdentifier);
    descriptionLabel_ = UILabelCreate::labelWithFrame(ui::Rect(68, 26, 190, 40), {"ArialRoundedMTBold", 12},
                                                      UIColorCreate::r(102, 102, 102), ui::TextAlignment::Left);
    descriptionLabel_->setNumberOfLines(0);
    contentView()->addSubview(descriptionLabel_);

    ui::ImagePtr normal = ImageCache::loadNamed("qy_btn_download1.png");
    ui::ImagePtr highlighted = ImageCache::loadNamed("qy_btn_download2.png");
    // Width comes from the normal image and height from the highlighted one; a missing image makes
    // that side 0.
    double width = normal ? normal->size().width : 0;
    double height = highlighted ? highlighted->size().height : 0;
    downloadButton_ = ui::make<CunstomButton>(ui::Rect(270, 22, width, height));
    downloadButton_->setBackgroundImage(normal);
    downloadButton_->setBackgroundImage(highlighted, ui::Button::State::Highlighted);
    downloadButton_->btnInfo()->setButtonIndex(kDownload);
    // The button is the cell's subview, so its handler holds the cell only weakly; a strong
    // capture would make the cell and its button keep each other alive.
    std::weak_ptr<ui::View> weak = weak_from_this();
    downloadButton_->setOnTouchUpInside([weak](ui::Button& tapped) {
        if (auto self = std::static_pointer_cast<AppRecommendCell>(weak.lock()))
            self->onClick(static_cast<CunstomButton&>(tapped));
    });
    contentView()->addSubview(downloadButton_);
}

void AppRecommendCell::update(const Value& record) {
    nameLabel()->setText(record["app_name"].stringValue());
    descriptionLabel_->setText(record["description"].stringValue());
    // Set on every update, so a reused cell's button sends its current row's address, not the one
    // it showed before.
    downloadButton_->btnInfo()->setKey(downloadAddress(record));
}

void AppRecommendCell::onClick(CunstomButton& button) {
    // Keeps the cell alive until sendToScene returns, even if the scene's handling removes the
    // panel and its cells.
    auto keep = shared_from_this();
    sendToScene(button.btnInfo());
}

// --- AppRecommendView ------------------------------------------------------------------------------------------

AppRecommendView::~AppRecommendView() = default;

bool AppRecommendView::isNeedFullScreen() {
    return QYGlobal::isiPhone5();
}

void AppRecommendView::update(const Value& info) {
    // Entries that are not dictionaries are skipped, so every row index maps to a dictionary
    // record.
    const Value list = AnswerLists::firstOf(info["list"], kMaxApps, "recommended apps");
    if (list.isArray())
        for (const Value& record : list.array())
            if (record.isDictionary()) list_.append(record);
    // Made before the table loads, because updateIconImage starts no fetch while downloadQueue_ is
    // null.
    downloadQueue_ = IconList::pictureClient();
    tableView_ = IconList::layOut(*this, SystemInfo::getInfo(1218), 270, this, this);
    tableView_->reloadData();
}

void AppRecommendView::drawbackGround() {
    IconList::drawTitleBar(*this);
}

void AppRecommendView::removeFromSuperview() {
    // The client goes with the panel's closing, whoever still holds the panel:
    // its fetches end now, on the run loop that is still there; the decodes
    // still waiting and the icons go too.
    downloadQueue_.reset();
    // Running after the client reset means a decode callback that still fires finds downloadQueue_
    // null and skips iconDecoded.
    IconList::dropPictures(this);
    iconsOnTheirWay_.clear();
    iconsRefused_.clear();
    ImageCache::removePictures(kIconKey);
    PopView::removeFromSuperview();
}

ui::ImagePtr AppRecommendView::iconImage(const std::string& url) {
    return ImageCache::findPicture(kIconKey + url);
}

std::string AppRecommendView::iconAddress(int row) const {
    // Rows outside list_ give an empty address.
    if (row < 0 || static_cast<std::size_t>(row) >= list_.count()) return {};
    return list_.at(static_cast<std::size_t>(row))["icon_url"].stringValue();
}

std::shared_ptr<AppRecommendCell> AppRecommendView::shownCell(int row) const {
    // The cell being built in cellForRowAtIndexPath has not yet been returned to the table, so it
    // is answered directly.
    if (making_ && row == makingRow_) return making_;
    if (!tableView_) return nullptr;
    return std::dynamic_pointer_cast<AppRecommendCell>(tableView_->cellForRowAtIndexPath({0, row}));
}

void AppRecommendView::updateIconImage(const ui::IndexPath& indexPath, const std::string& url) {
    if (!IconList::isPictureAddress(url)) {
        // No icon will ever come for this row: show none rather than another app's.
        if (auto cell = shownCell(indexPath.row)) cell->iconView()->setImage(nullptr);
        return;
    }
    // A refused address is treated like no address: the cell is cleared and nothing is fetched.
    if (iconsRefused_.count(url) != 0) {
        if (auto cell = shownCell(indexPath.row)) cell->iconView()->setImage(nullptr);
        return;
    }
    // A second request for the same address is not started; the cell keeps its current image until
    // iconDecoded reaches it.
    if (iconsOnTheirWay_.count(url) != 0) return;
    if (ui::ImagePtr icon = iconImage(url)) {
        if (auto cell = shownCell(indexPath.row)) cell->iconView()->setImage(icon);
        return;
    }
    // After closing the client is gone, so nothing is fetched.
    if (!downloadQueue_) return;
    iconsOnTheirWay_.insert(url);
    platform::HttpClient::Request request = platform::HttpClient::Request::get(url);
    request.followRedirects = true;
    std::weak_ptr<ui::View> weak = weak_from_this();
    // Weak capture: a panel already freed gets no callback.
    downloadQueue_->send(std::move(request), [weak, url](platform::HttpClient::Result result) {
        if (auto self = std::static_pointer_cast<AppRecommendView>(weak.lock()))
            self->iconArrived(url, std::move(result));
    });
}

void AppRecommendView::iconArrived(const std::string& url, platform::HttpClient::Result result) {
    if (!result.succeeded()) {
        iconsOnTheirWay_.erase(url); // the next display of such a row tries again
        return;
    }
    // Its header says whether it is too large; the decode says so in the log.
    std::optional<ui::Image::PixelSize> size = ui::Image::pngPixelSize(result.body);
    // The refusal is noted before decoding, so the row shows no icon and is never fetched again; a
    // body without a readable PNG header is not noted.
    if (size && !IconList::kAppIcon.allows(*size)) iconsRefused_.insert(url);
    std::weak_ptr<ui::View> weak = weak_from_this();
    IconList::decodePicture(std::move(result.body), IconList::kAppIcon, this,
                            [weak, url](ui::ImagePtr image) {
                                auto self = std::static_pointer_cast<AppRecommendView>(weak.lock());
                                if (self && self->downloadQueue_) self->iconDecoded(url, image); // still open
                            });
}

void AppRecommendView::iconDecoded(const std::string& url, ui::ImagePtr image) {
    iconsOnTheirWay_.erase(url); // none (not a picture): the next display of such a row tries again
    if (!image) return;
    // The image the cache hands back is the one set on cells.
    image = ImageCache::keepPicture(kIconKey + url, std::move(image));
    if (!tableView_) return;
    // Several rows can share one address, so every visible cell whose row maps to url gets the
    // icon.
    for (const ui::TableViewCellPtr& cell : tableView_->visibleCells()) {
        std::optional<ui::IndexPath> row = tableView_->indexPathForCell(*cell);
        auto shown = std::dynamic_pointer_cast<AppRecommendCell>(cell);
        if (shown && row && iconAddress(row->row) == url) shown->iconView()->setImage(image);
    }
}

int AppRecommendView::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(list_.count());
}

ui::TableViewCellPtr AppRecommendView::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<AppRecommendCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell) {
        cell = std::make_shared<AppRecommendCell>();
        cell->initRecommendCell();
    }
    // A row past list_ gets a blank cell.
    if (static_cast<std::size_t>(indexPath.row) >= list_.count()) return cell;
    cell->update(list_.at(static_cast<std::size_t>(indexPath.row)));
    // Set only around updateIconImage so shownCell can find this cell, then reset so the panel
    // stops holding it.
    making_ = cell;
    makingRow_ = indexPath.row;
    updateIconImage(indexPath, iconAddress(indexPath.row));
    making_.reset();
    makingRow_ = -1;
    return cell;
}

double AppRecommendView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return AppRecommendCell::kRowHeight;
}

void AppRecommendView::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Deselected with animation, so the row does not stay highlighted.
    table.deselectRow(indexPath, true);
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= list_.count()) return;
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(AppRecommendCell::kDownload);
    info->setKey(downloadAddress(list_.at(static_cast<std::size_t>(indexPath.row))));
    // Keeps the panel alive while the scene handles the info.
    auto keep = shared_from_this();
    sendToScene(info);
}
