/*
 * Shows the player's new followers page by page, in a table with one extra last row that shows
 * whether more pages exist and requests the next one when tapped. `update` creates the download
 * client and the table, then `updateAfterInited` appends a page and starts avatar downloads for
 * only that page's entries. Each avatar goes from an HTTP get to a decode, then to `photoArrived`,
 * which stores it in the image cache under "avatar " plus the id and sets it on matching rows.
 * `photoDic_` tracks each id's state, and resetting the client on close or removal stops further
 * arrivals.
 */
#include "social/FollowDetailView.h"

#include "controller/AnswerLists.h"

#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include <charconv>

namespace {

// Shared by every panel; while empty, no avatar address is built and no download starts.
std::string gAvatarService;
// The avatars' keys in the image cache: this before the follower id.
constexpr const char* kAvatarKey = "avatar ";

// A follower id as the server may send it: a number or decimal text; 0 for anything else.
std::int64_t idOf(const platform::Value& value) {
    // Text must parse completely: "123" gives 123, while "12x" and "" give 0.
    if (value.isInteger()) return value.longLongValue();
    std::string text = value.stringValue();
    std::int64_t id = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    return error == std::errc() && end == text.data() + text.size() ? id : 0;
}

std::string idText(const platform::Value& value) {
    // String ids stay as sent, so "007" is keyed "007" while its address uses 7.
    return value.isString() ? value.stringValue() : std::to_string(idOf(value));
}

int intOf(const platform::Value& value) {
    // Text keeps its leading digits and stays 0 on failure: "3x" gives 3, "abc" gives 0.
    if (value.isNumber()) return value.intValue();
    int out = 0;
    std::string text = value.stringValue();
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

} // namespace

// --- FollowDetailCell ------------------------------------------------------------------------------------------

void FollowDetailCell::initFollowDetailCell() {
    initIconRow("FollowDetailCell");
    floorLabel_ = UILabelCreate::labelWithFrame(ui::Rect(68, 40, 150, 16), {"ArialRoundedMTBold", 15},
                                                UIColorCreate::r(102, 102, 102), ui::TextAlignment::Left);
    contentView()->addSubview(floorLabel_);
}

void FollowDetailCell::update(const platform::Value& info, const ui::ImagePtr&) {
    info_ = info;
    nameLabel()->setText(info["name"].stringValue());
    floorLabel_->setText("楼层数:" + info["floor_count"].stringValue());
}

// --- FollowDetailView ------------------------------------------------------------------------------------------

void FollowDetailView::setAvatarService(std::string addressTemplate) { gAvatarService = std::move(addressTemplate); }

std::string FollowDetailView::avatarAddress(std::int64_t id) {
    if (gAvatarService.empty()) return {};
    std::string address = gAvatarService;
    // Picks 1 to 4 even for negative ids: 0 gives 1, 7 gives 4, -1 gives (−1 + 4) % 4 + 1 = 4.
    std::string server = std::to_string((id % 4 + 4) % 4 + 1);
    // Only the first "{n}" is replaced; a template without one is used as it is.
    if (auto at = address.find("{n}"); at != std::string::npos) address.replace(at, 3, server);
    return address + "/" + std::to_string(id) + "/50/12131/1";
}

FollowDetailView::~FollowDetailView() {
    // Cancels pending gets and drops decodes tied to this panel, so no callback reaches a
    // destroyed object.
    if (downloadQueue_) downloadQueue_->cancelAll();
    IconList::dropPictures(this);
}

ui::ImagePtr FollowDetailView::photo(const std::string& key) {
    return ImageCache::findPicture(kAvatarKey + key);
}

bool FollowDetailView::isNeedFullScreen() { return QYGlobal::isiPhone5(); }

void FollowDetailView::update(const platform::Value& info) {
    // The client must exist before `updateAfterInited`, because `downloadPhoto` starts nothing
    // without one.
    downloadQueue_ = IconList::pictureClient();
    tableView_ = IconList::layOut(*this, "关注详情", 271, this, this);
    updateAfterInited(info);
}

void FollowDetailView::updateAfterInited(const platform::Value& info) {
    // A missing page number or total reads as 0, which `nextText` treats as the last page.
    pageNumber_ = intOf(info["page_number"]);
    totalNumber_ = intOf(info["total_page"]);
    const platform::Value page = AnswerLists::firstOf(info["follow_list"], kMaxPerPage, "new followers in a page");
    std::vector<platform::Value> added;
    // Entries that are not dictionaries are skipped, so rows and downloads only see dictionaries.
    if (page.isArray())
        for (const platform::Value& entry : page.array())
            if (entry.isDictionary()) {
                list_.append(entry);
                added.push_back(entry);
            }
    if (tableView_) tableView_->reloadData();
    // Only this page's entries are fetched, so appending a page does not request earlier avatars
    // again.
    for (const platform::Value& entry : added)
        downloadPhoto(entry);
}

void FollowDetailView::drawbackGround() { IconList::drawTitleBar(*this); }

void FollowDetailView::onClose() {
    // The client goes with the panel's closing: its downloads end now, on the
    // run loop that is still there.
    downloadQueue_.reset();
    PopView::onClose();
}

void FollowDetailView::removeFromSuperview() {
    // However the panel goes, its downloads end, the decodes still waiting
    // are dropped and its avatars leave the image cache.
    downloadQueue_.reset();
    IconList::dropPictures(this);
    ImageCache::removePictures(kAvatarKey);
    PopView::removeFromSuperview();
}

// The last page is the one the server says is last; a count of pages below
// the page held (0, missing) promises nothing more either.
std::string FollowDetailView::nextText() const {
    // E.g. page 2 of 5 offers more, while page 5 of 5, or 3 of 0, says there are none.
    return pageNumber_ >= totalNumber_ ? "没有关注了" : "更多...";
}

void FollowDetailView::onLoadNextPage() {
    // Uses the same test as the label, so taps on the last page do nothing.
    if (pageNumber_ >= totalNumber_) return;
    if (nextLabel_) nextLabel_->setText("加载中...");
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(82);
    // Requests the page after the one held, e.g. 1 leads to 2.
    info->setValue(pageNumber_ + 1);
    // Keeps the panel alive while the scene handles the request, even if that handling removes it.
    auto keep = shared_from_this();
    if (const auto& scene = MainView::getInstance()) scene->btnInfo(info);
}

void FollowDetailView::downloadPhoto(const platform::Value& entry) {
    std::int64_t id = idOf(entry["id"]);
    std::string url = avatarAddress(id);
    // Without an address or a client, the id gets no entry in `photoDic_`, so no placeholder is
    // recorded.
    if (url.empty() || !downloadQueue_) return;
    std::string key = idText(entry["id"]);
    photoDic_[key] = false; // the placeholder until it arrives
    std::weak_ptr<View> weak = weak_from_this();
    downloadQueue_->get(url, [this, weak, key](platform::HttpClient::Result result) {
        if (!result.succeeded() || weak.expired()) return;
        IconList::decodePicture(std::move(result.body), IconList::kAvatar, this,
                                [weak, key](ui::ImagePtr image) {
                                    auto self = std::dynamic_pointer_cast<FollowDetailView>(weak.lock());
                                    // Not a picture, or the panel closed meanwhile.
                                    if (self && image && self->downloadQueue_) self->photoArrived(key, image);
                                });
    });
}

void FollowDetailView::photoArrived(const std::string& key, ui::ImagePtr image) {
    photoDic_[key] = true;
    // The cache returns the image it keeps for that key, which is then set on every row of that
    // id.
    image = ImageCache::keepPicture(kAvatarKey + key, std::move(image));
    for (std::size_t row = 0; row < list_.count(); ++row) {
        if (idText(list_.at(row)["id"]) != key) continue;
        auto cell = std::dynamic_pointer_cast<FollowDetailCell>(
            tableView_->cellForRowAtIndexPath({0, static_cast<int>(row)}));
        if (cell) cell->photoView()->setImage(image);
    }
}

// One row more than the followers, for the next-page row.
int FollowDetailView::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(list_.count()) + 1; }

ui::TableViewCellPtr FollowDetailView::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= list_.count()) {
        ui::TableViewCellPtr cell = table.dequeueReusableCell("next");
        if (!cell) {
            cell = ui::make<ui::TableViewCell>("next");
            cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
            // The label is made once with its cell; a reused "next" cell keeps the same label.
            nextLabel_ = UILabelCreate::labelWithFrame(ui::Rect(0, 20, 320, 20), {"ArialRoundedMTBold", 14},
                                                       ui::Color::black(), ui::TextAlignment::Center);
            cell->contentView()->addSubview(nextLabel_);
        }
        nextLabel_->setText(nextText());
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<FollowDetailCell>(table.dequeueReusableCell("FollowDetailCell"));
    if (!cell) {
        cell = std::make_shared<FollowDetailCell>();
        cell->initFollowDetailCell();
    }
    const platform::Value& entry = list_.at(row);
    cell->update(entry, nullptr);
    const std::string key = idText(entry["id"]);
    ui::ImagePtr avatar = photo(key);
    cell->photoView()->setImage(avatar);
    // Only an avatar that arrived earlier and is no longer in the cache is fetched again; a
    // pending or failed one is not.
    if (auto found = photoDic_.find(key); found != photoDic_.end() && found->second && !avatar)
        downloadPhoto(entry); // it arrived, and the image cache let it go since
    return cell;
}

double FollowDetailView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    return static_cast<std::size_t>(indexPath.row) >= list_.count() ? kNextRowHeight : FollowDetailCell::kRowHeight;
}

void FollowDetailView::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // The last row loads the next page; other rows only deselect.
    if (static_cast<std::size_t>(indexPath.row) >= list_.count()) {
        onLoadNextPage();
        return;
    }
    table.deselectRow(indexPath, true);
}
