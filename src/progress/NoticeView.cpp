#include "progress/NoticeView.h"

#include "panels/PanelKit.h"

#include "shell/IconList.h"
#include "shell/ImageCache.h"
#include "shell/QYGlobal.h"
#include "shell/QYLoadingView.h"
#include "shell/UIColorCreate.h"
#include "shell/UILabelCreate.h"

#include "controller/AnswerLists.h"
#include "controller/ControllerSetup.h"
#include "controller/GameConvert.h"
#include "controller/NetCallBackItem.h"
#include "controller/NetManager.h"
#include "controller/ServerActions.h"

#include "ui/Application.h"
#include "ui/BlockLabel.h"
#include "ui/ImageView.h"
#include "ui/TextLayout.h"

#include "platform/AtomicFile.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

namespace {

const char* const kTitleIdentifier = "title";
const char* const kNoticeCellIdentifier = "cell";
constexpr double kRowWidth = 290;
// A paragraph's label: indented 15 in the row, 260 wide.
constexpr double kTextLeft = 15;
constexpr double kTextWidth = 260;
constexpr double kTop = 10;
constexpr double kSpace = 12;
// A picture whose load failed will not come while the board is open: its
// place shows the waiting indicator at rest and faded.
constexpr double kNotLoadedAlpha = 0.35;

void addImage(ui::View& view, const ui::ImagePtr& image, const ui::Rect& frame) {
    auto picture = ui::make<ui::ImageView>(image);
    picture->setFrame(frame);
    view.addSubview(picture);
}

// The pictures' keys in the image cache: this before the key of the address.
constexpr const char* kPictureKey = "notice picture ";

// The bytes of a picture kept earlier; none when there is no such file or it
// is larger than a download may be (not read, with one error line).
std::optional<std::string> readKept(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return std::nullopt;
    if (size > NoticeView::kMaxPictureBytes) {
        platform::Log::error(
            "kept notice picture " + file.filename().string() + " refused unread: " + std::to_string(size) +
            " bytes, more than a notice picture may have (" +
            std::to_string(NoticeView::kMaxPictureBytes >> 20) + " MiB); it loads from its address");
        return std::nullopt;
    }
    return platform::AtomicFile::readFile(file);
}

} // namespace

// Used by the board's loads only, one at a time on imageQueue().
class NoticeView::PictureBudget {
  public:
    // The picture of `key` decoded earlier, while anything still holds it.
    ui::ImagePtr decoded(const std::string& key) const {
        auto it = taken_.find(key);
        return it != taken_.end() ? it->second.image.lock() : nullptr;
    }

    // The picture in `bytes` for `key`, or none (IconList::pictureOf). A
    // picture a notice may show is counted from its header, before its
    // pixels are read, once for its key: past the budget it is refused and
    // `refused` set.
    ui::ImagePtr decode(const std::string& key, const std::string& bytes, bool& refused) {
        std::optional<ui::Image::PixelSize> size = ui::Image::pngPixelSize(bytes);
        // Bytes that are no picture, or one larger than a notice's may be, take
        // nothing; the larger picture is refused for as long as the board is
        // open, not fetched and refused again at each look at its row.
        if (!size || !IconList::kNoticePicture.allows(*size)) {
            ui::ImagePtr image = IconList::pictureOf(bytes, IconList::kNoticePicture);
            if (!image && size) refused = true;
            return image;
        }
        const std::size_t need = static_cast<std::size_t>(size->width) * size->height * 4;
        Taken& taken = taken_[key];
        const std::size_t had = taken.bytes;
        if (need > had) {
            if (bytes_ - had + need > kMaxDecodedPictureBytes) {
                refused = true;
                if (!std::exchange(refusedOnce_, true))
                    platform::Log::error("a notice picture refused: its " + std::to_string(size->width) +
                                         "x" + std::to_string(size->height) +
                                         " pixels would take the board's pictures past " +
                                         std::to_string(kMaxDecodedPictureBytes >> 20) +
                                         " MiB decoded; it and those past it show as not loaded while the "
                                         "board is open");
                return nullptr;
            }
            bytes_ += need - had;
            taken.bytes = need;
        }
        ui::ImagePtr image = IconList::pictureOf(bytes, IconList::kNoticePicture);
        if (image) {
            taken.image = image;
        } else { // it did not decode after all: what it took is free again
            bytes_ -= taken.bytes - had;
            taken.bytes = had;
        }
        return image;
    }

    // Whether this is the board's first picture not kept for its file's size (one line says so).
    bool firstUnkept() { return !std::exchange(unkeptOnce_, true); }

  private:
    struct Taken {
        std::size_t bytes = 0;
        std::weak_ptr<const ui::Image> image;
    };
    std::map<std::string, Taken> taken_;
    std::size_t bytes_ = 0;
    bool refusedOnce_ = false;
    bool unkeptOnce_ = false;
};

namespace {

// Keeps a downloaded picture in its file, unless the file is larger than its
// pixels can need (one line for the board's first) or the kept pictures
// would pass their budget on disk (one line until they find room again).
void keepDownload(const std::filesystem::path& file, const std::string& bytes, const ui::Image& image,
                  NoticeView::PictureBudget& budget) {
    const std::size_t most = NoticeView::mostPictureFileBytes(image.pixelWidth(), image.pixelHeight());
    if (bytes.size() > most) {
        if (budget.firstUnkept())
            platform::Log::error("a notice picture not kept: " + std::to_string(bytes.size()) +
                                 " bytes for " + std::to_string(image.pixelWidth()) + "x" +
                                 std::to_string(image.pixelHeight()) + " pixels, more than they can need (" +
                                 std::to_string(most) +
                                 "); it and such pictures after it on this board show, loaded from their "
                                 "addresses each time");
        return;
    }
    const std::string folder = "Documents " + file.parent_path().filename().string();
    const std::string refusal =
        "notice picture " + file.filename().string() +
        " not kept, nor the notice pictures after it while there is no room: " + folder + " would pass its " +
        std::to_string(NoticeView::kKeptPicturesBudget >> 20) +
        " MiB on disk; they show, loaded from their addresses each time";
    const ImageCache::Room room{folder, file.parent_path(), NoticeView::kKeptPicturesBudget, refusal};
    std::string error;
    if (ImageCache::storeInRoom(room, file, bytes, &error) == ImageCache::Stored::Failed)
        platform::Log::error("cannot keep a notice picture (" + error + "); it loads again next time");
}

// The picture's bytes: the kept file, else a download. An image comes back
// only when the bytes decode as a notice picture may be and the board's
// pictures have room for it; a download that does is kept whole
// (keepDownload). A picture the board decoded before and something still
// holds is not read again. None for a picture refused from its kept file
// (not downloaded then), an address that is no picture's, a server not
// reached, an HTTP error, a download past kMaxPictureBytes, or bytes that
// are no picture.
ui::ImagePtr loadPicture(const std::filesystem::path& file, const std::string& address,
                         const platform::HttpClient::Config& config, const std::string& key,
                         NoticeView::PictureBudget& budget, const NoticeImageItem& item) {
    if (ui::ImagePtr image = budget.decoded(key)) return image;
    if (item.failed.load()) return nullptr;
    bool refused = false;
    if (std::optional<std::string> kept = readKept(file))
        if (ui::ImagePtr image = budget.decode(key, *kept, refused)) return image;
    if (refused || !IconList::isPictureAddress(address)) return nullptr;
    platform::HttpClient::Request request = platform::HttpClient::Request::get(address);
    request.followRedirects = true;
    platform::HttpClient::Result result = platform::HttpClient::fetch(request, config);
    if (!result.succeeded() || result.body.empty()) return nullptr;
    ui::ImagePtr image = budget.decode(key, result.body, refused);
    if (image) keepDownload(file, result.body, *image, budget);
    return image;
}

} // namespace

NoticeView::~NoticeView() {
    imageQueue().cancel(this);
    stopOwnMeasuring();
}

void NoticeView::removeFromSuperview() {
    // The loads still waiting are dropped, and the board's pictures leave the image cache.
    picturesDropped_ = true;
    imageQueue().cancel(this);
    stopOwnMeasuring();
    ImageCache::removePictures(kPictureKey);
    PopView::removeFromSuperview();
}

platform::SerialQueue& NoticeView::imageQueue() {
    static platform::SerialQueue queue("com.vant.notice.image");
    return queue;
}

namespace {

// Counts stopMeasuring's calls: a measuring started before the last one stops.
std::atomic<unsigned> measuringGeneration{0};

// Asked on the text queue before each piece measured: the tests' hold.
std::function<void()> beforeEachPiece;

// The paragraphs of a notice measured for its labels; `cut`: a label could
// not show all of a paragraph's text (or the measuring stopped). And the
// line that ends a notice of which anything was left out. `stop` is asked
// before each piece.
struct Measured {
    std::vector<std::vector<ui::TextLayout::Block>> paragraphs;
    bool cut = false;
    std::vector<ui::TextLayout::Block> cutLine;
};

Measured measureTexts(const std::vector<std::string>& texts, const ui::Font& font,
                      ui::TextLayout::Context* context, const std::function<bool()>& stop) {
    Measured measured;
    for (const std::string& text : texts) {
        bool cut = false;
        measured.paragraphs.push_back(
            ui::TextLayout::blocks(text, font, kTextWidth, NoticeView::kMaxLabelHeight, &cut, context, stop));
        measured.cut = measured.cut || cut;
    }
    measured.cutLine = ui::TextLayout::blocks(NoticeView::kCutLine, font, kTextWidth,
                                              NoticeView::kMaxLabelHeight, nullptr, context, stop);
    return measured;
}

} // namespace

platform::SerialQueue& NoticeView::textQueue() {
    static platform::SerialQueue queue("com.vant.notice.text");
    return queue;
}

void NoticeView::stopMeasuring() {
    measuringGeneration.fetch_add(1);
    textQueue().waitIdle();
    beforeEachPiece = nullptr;
}

void NoticeView::setBeforeEachPieceForTests(std::function<void()> hook) {
    textQueue().waitIdle();
    beforeEachPiece = std::move(hook);
}

void NoticeView::stopOwnMeasuring() {
    textQueue().cancel(this);
    if (measuring_) measuring_->stopped->store(true);
    measuring_.reset();
}

void NoticeView::measureOpenNotice() {
    if (newList_->measured || picturesDropped_) return;
    if (measuring_ && measuring_->content == newList_) return;
    // Another notice's measuring, if any, stops: that notice is measured again when it opens again.
    stopOwnMeasuring();
    auto job = std::make_shared<Measuring>();
    job->content = newList_;
    job->generation = measuringGeneration.load();
    measuring_ = job;
    std::weak_ptr<View> weak = weak_from_this();
    textQueue().async(
        this,
        [texts = textsOf(*newList_), font = labelFont_, stopped = job->stopped,
         generation = job->generation] {
            // The queue's one thread lays text out on a context of its own.
            thread_local ui::TextLayout::Context context;
            return measureTexts(texts, font, &context, [&] {
                if (beforeEachPiece) beforeEachPiece();
                return stopped->load() || measuringGeneration.load() != generation;
            });
        },
        ui::Application::getInstance().runLoop(),
        [weak, job](Measured measured) {
            auto self = std::static_pointer_cast<NoticeView>(weak.lock());
            if (!self || self->measuring_ != job || job->stopped->load() ||
                measuringGeneration.load() != job->generation)
                return;
            self->measuring_.reset();
            std::shared_ptr<const Content> content = self->measuredContent(
                *job->content, std::move(measured.paragraphs), measured.cut, std::move(measured.cutLine));
            for (auto& [key, kept] : self->noticeDic_)
                if (kept == job->content) kept = content;
            if (self->newList_ != job->content) return;
            self->newList_ = std::move(content);
            self->reloadViewIndex(self->currentIndex_);
        });
}

bool NoticeView::isNeedFullScreen() {
    return QYGlobal::isiPhone5();
}

std::string NoticeView::idKey(const platform::Value& id) {
    return id.stringValue();
}

void NoticeView::update(const platform::Value& info) {
    noticeDic_.clear();
    noticeList_ = AnswerLists::firstOf(info["list"], kMaxNotices, "notices");
    newList_ = takeContent(info["new"]);
    if (noticeList_.count() > 0) noticeDic_[idKey(noticeList_.at(0)["id"])] = newList_;
    noticImageCache_.clear();
    pictureBudget_ = std::make_shared<PictureBudget>();
    currentIndex_ = 0;
    tableView_ = PanelList::makeTable(ui::Rect(15, 62, 290, QYGlobal::height() - 132));
    tableView_->setDataSource(this);
    tableView_->setTableDelegate(this);
    addSubview(tableView_);
    measureOpenNotice();
    tableView_->reloadData();
}

void NoticeView::drawbackGround() {
    double height = frame().size.height;
    auto board = ui::make<ui::ImageView>(QYGlobal::capImageNamed("qy_notice_bkg1.png", 20, 0));
    board->setFrame(ui::Rect(0, 30, 320, height - 83));
    insertSubview(board, 0);
    addImage(*board, QYGlobal::capImageNamed("qy_notice_bkg2.png", 20, 20),
             ui::Rect(8, 30, 304, height - 372));
    ui::ImagePtr rect = ImageCache::loadNamed("qy_rect_title.png");
    // The title plate sits on the panel, above the board's top edge.
    auto plate = ui::make<ui::ImageView>(rect);
    plate->setFrame(ui::Rect({47, -10}, rect ? rect->size() : ui::Size{}));
    insertSubview(plate, 1);
    ui::ImagePtr title = ImageCache::loadNamed("qy_notice_title.png");
    ui::Size size = title ? title->size() : ui::Size{};
    auto word = ui::make<ui::ImageView>(title);
    word->setFrame(ui::Rect((320 - size.width) / 2, 31 - size.height / 2, size.width, size.height));
    insertSubview(word, 2);
}

// --- rows ----------------------------------------------------------------------------------

NoticeView::Row NoticeView::rowAt(int row) const {
    int notices = static_cast<int>(noticeList_.count());
    if (currentIndex_ >= 0 && currentIndex_ < notices && row > currentIndex_)
        return row == currentIndex_ + 1 ? Row{currentIndex_, true} : Row{row - 1, false};
    return Row{row, false};
}

int NoticeView::rowOfTitle(int index) const {
    return currentIndex_ >= 0 && index > currentIndex_ ? index + 1 : index;
}

int NoticeView::numberOfRowsInSection(ui::TableView&, int) {
    int notices = static_cast<int>(noticeList_.count());
    return notices + (currentIndex_ >= 0 && currentIndex_ < notices ? 1 : 0);
}

double NoticeView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    Row row = rowAt(indexPath.row);
    return row.content ? fixHeightAtIndex(row.notice) : kTitleHeight;
}

ui::TableViewCellPtr NoticeView::titleCell(int index) const {
    return tableView_ ? tableView_->cellForRowAtIndexPath({0, rowOfTitle(index)}) : nullptr;
}

ui::TableViewCellPtr NoticeView::contentCell() const {
    if (!tableView_ || currentIndex_ < 0) return nullptr;
    return tableView_->cellForRowAtIndexPath({0, currentIndex_ + 1});
}

ui::TableViewCellPtr NoticeView::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    Row row = rowAt(indexPath.row);
    const char* identifier = row.content ? kNoticeCellIdentifier : kTitleIdentifier;
    ui::TableViewCellPtr cell = table.dequeueReusableCell(identifier);
    if (!cell) {
        cell = ui::make<ui::TableViewCell>(identifier);
        cell->setBackgroundColor(ui::Color::clear());
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    }
    for (const ui::ViewPtr& old : cell->contentView()->subviews())
        old->removeFromSuperview();
    if (row.content) {
        drawContent(*cell->contentView());
        return cell;
    }
    bool open = row.notice == currentIndex_;
    auto title = UILabelCreate::labelWithFrame(
        ui::Rect(0, 0, kRowWidth, kTitleHeight), {"ArialRoundedMTBold", 15},
        open ? UIColorCreate::r(247, 107, 41) : UIColorCreate::r(49, 147, 177), ui::TextAlignment::Center);
    title->setBackgroundColor(UIColorCreate::r(248, 240, 233));
    title->setText(noticeList_.at(static_cast<std::size_t>(row.notice))["title"].stringValue());
    title->setTag(row.notice);
    cell->contentView()->addSubview(title);
    return cell;
}

void NoticeView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    Row row = rowAt(indexPath.row);
    if (!row.content) headerOnClick(row.notice);
}

// --- opening and closing -------------------------------------------------------------------

void NoticeView::reloadViewIndex(int index, int) {
    currentIndex_ = index;
    if (tableView_) tableView_->reloadData();
}

void NoticeView::headerOnClick(int index) {
    if (index < 0 || index >= static_cast<int>(noticeList_.count())) return;
    const platform::Value& id = noticeList_.at(static_cast<std::size_t>(index))["id"];
    std::string key = idKey(id);
    if (auto kept = noticeDic_.find(key); kept != noticeDic_.end()) {
        newList_ = kept->second;
        measureOpenNotice();
        reloadViewIndex(index == currentIndex_ ? ~index : index);
        return;
    }
    // A notice without an id cannot be asked for.
    if (key.empty()) return;
    GameConvert& convert = GameConvert::getInstance();
    convert.showWaiting();
    std::weak_ptr<View> weak = weak_from_this();
    NetManager::getInstance().sendRequest(platform::Value::Dictionary{{"id", id}}, ActionGetNoticeDetail,
                                          [weak, index, key](const platform::Value& answer) {
                                              GameConvert::getInstance().hideWaiting();
                                              if (NetError::isFailure(answer)) return;
                                              if (auto self =
                                                      std::static_pointer_cast<NoticeView>(weak.lock()))
                                                  self->detailArrived(index, key, answer);
                                          });
}

void NoticeView::detailArrived(int index, const std::string& key, const platform::Value& answer) {
    std::string answered = idKey(answer["id"]);
    std::shared_ptr<const Content> content = takeContent(answer["new"]);
    if (!answered.empty()) noticeDic_[answered] = content;
    // An answer about another notice is kept for that one; the tapped one stays as it is.
    if (answered != key || index >= static_cast<int>(noticeList_.count())) return;
    newList_ = std::move(content);
    measureOpenNotice();
    reloadViewIndex(index == currentIndex_ ? ~index : index);
}

// --- content -------------------------------------------------------------------------------

ui::Size NoticeView::getLabelSize(const std::string& text) const {
    double height = 0;
    for (const ui::TextLayout::Block& block :
         ui::TextLayout::blocks(text, labelFont_, kTextWidth, kMaxLabelHeight))
        height += block.height;
    return {kTextWidth, height};
}

ui::Size NoticeView::getImageSize(const ui::ImagePtr& image) {
    if (!image) return {40, 40};
    return {image->pixelWidth() / 2.0, image->pixelHeight() / 2.0};
}

int NoticeView::getHeightWithType(int type, const platform::Value& content) {
    if (type == 1) return static_cast<int>(getLabelSize(content.stringValue()).height);
    if (type != 2) return 0;
    std::string address = content.stringValue();
    std::string key = QYGlobal::MD5(address);
    std::shared_ptr<NoticeImageItem>& item = noticImageCache_[key];
    if (!item) item = std::make_shared<NoticeImageItem>();
    ui::ImagePtr image = item->image.lock();
    // A picture the image cache let go of loads again (from its kept file).
    if (item->state.load() == NoticeImageItem::kLoaded && !image)
        item->state.store(NoticeImageItem::kNotLoaded);
    if (item->state.load() == NoticeImageItem::kNotLoaded && !item->failed.load())
        loadImage(key, address, item);
    return static_cast<int>(getImageSize(image).height);
}

std::shared_ptr<const NoticeView::Content> NoticeView::takeContent(const platform::Value& list) const {
    auto content = std::make_shared<Content>();
    if (!list.isArray()) return content;
    const platform::Value::Array& all = list.array();
    content->leftOut = all.size() > kMaxElements;
    if (content->leftOut) AnswerLists::refuseTheRest(all.size(), kMaxElements, "elements of a notice");
    platform::Value::Array& elements = *content->elements.mutableArray();
    elements.reserve(std::min(all.size(), kMaxElements) + 1);
    std::size_t room = kMaxTextBytes;
    for (const platform::Value& element : all) {
        if (elements.size() == kMaxElements) break;
        if (element["type"].intValue() != 1) {
            elements.push_back(element);
            continue;
        }
        const std::string& text = element["content"].stringValue();
        if (text.size() <= room) {
            room -= text.size();
            elements.push_back(element);
            continue;
        }
        // Past the room: what fits of this paragraph, then the line.
        platform::Log::warning("notice: more than " + std::to_string(kMaxTextBytes / 1024) +
                               " KiB of text; the rest is left out, with a line saying so");
        std::string part(ui::TextLayout::startWithin(text, room));
        if (!part.empty())
            elements.push_back(
                platform::Value::Dictionary{{"type", element["type"]}, {"content", std::move(part)}});
        content->leftOut = true;
        break;
    }
    // Its paragraphs are measured on the text queue; a content with none to
    // measure is whole as it is.
    if (!textsOf(*content).empty() || content->leftOut) content->measured = false;
    return content;
}

std::vector<std::string> NoticeView::textsOf(const Content& content) {
    std::vector<std::string> texts;
    for (const platform::Value& element : content.elements.array())
        if (element["type"].intValue() == 1) texts.push_back(element["content"].stringValue());
    return texts;
}

std::shared_ptr<const NoticeView::Content>
NoticeView::measuredContent(const Content& taken, std::vector<std::vector<ui::TextLayout::Block>> paragraphs,
                            bool cut, std::vector<ui::TextLayout::Block> cutLine) const {
    auto content = std::make_shared<Content>();
    content->elements = taken.elements;
    content->leftOut = taken.leftOut;
    std::size_t next = 0;
    for (const platform::Value& element : taken.elements.array()) {
        if (element["type"].intValue() == 1 && next < paragraphs.size())
            content->paragraphs.push_back(std::move(paragraphs[next++]));
        else
            content->paragraphs.emplace_back();
    }
    if (taken.leftOut || cut) {
        content->elements.append(platform::Value::Dictionary{{"type", 1}, {"content", kCutLine}});
        content->paragraphs.push_back(std::move(cutLine));
    }
    return content;
}

int NoticeView::fixHeightAtIndex(int) {
    // Being measured: the waiting indicator, where a picture waits.
    if (!newList_->measured) return static_cast<int>(kTop + getImageSize(nullptr).height + kSpace);
    const platform::Value::Array& elements = newList_->elements.array();
    double height = kTop;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        int type = elements[i]["type"].intValue();
        if (type == 1) {
            for (const ui::TextLayout::Block& block : newList_->paragraphs[i])
                height += block.height;
            height += kSpace;
            continue;
        }
        height += getHeightWithType(type, elements[i]["content"]) + kSpace;
    }
    return static_cast<int>(height);
}

void NoticeView::drawContent(ui::View& content) {
    if (!newList_->measured) {
        auto waiting = ui::make<QYLoadingView>(1);
        ui::Size size = waiting->frame().size;
        waiting->setFrame(ui::Rect((kRowWidth - size.width) / 2, kTop, size.width, size.height));
        content.addSubview(waiting);
        waiting->startLoading();
        return;
    }
    const platform::Value::Array& elements = newList_->elements.array();
    double y = kTop;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const platform::Value& element = elements[i];
        int type = element["type"].intValue();
        if (type == 1) {
            // Each block's label draws the lines measured for it, where they were measured.
            for (const ui::TextLayout::Block& block : newList_->paragraphs[i]) {
                content.addSubview(ui::make<ui::BlockLabel>(ui::Rect(kTextLeft, y, kTextWidth, block.height),
                                                            block, labelFont_,
                                                            UIColorCreate::r(239, 100, 152)));
                y += block.height;
            }
        } else if (type == 2) {
            auto found = noticImageCache_.find(QYGlobal::MD5(element["content"].stringValue()));
            ui::ImagePtr image = found != noticImageCache_.end() ? found->second->image.lock() : nullptr;
            if (image) {
                ui::Size size = getImageSize(image);
                addImage(content, image, ui::Rect((kRowWidth - size.width) / 2, y, size.width, size.height));
                y += size.height;
            } else {
                auto waiting = ui::make<QYLoadingView>(1);
                ui::Size size = waiting->frame().size;
                waiting->setFrame(ui::Rect((kRowWidth - size.width) / 2, y, size.width, size.height));
                content.addSubview(waiting);
                if (found != noticImageCache_.end() && found->second->failed.load())
                    waiting->setAlpha(kNotLoadedAlpha);
                else
                    waiting->startLoading();
                y += size.height;
            }
        }
        y += kSpace;
    }
}

// --- pictures ------------------------------------------------------------------------------

void NoticeView::loadImage(const std::string& key, const std::string& address,
                           const std::shared_ptr<NoticeImageItem>& item) {
    std::string folder = QYGlobal::fileApendDocumentsCreateIfNotExist(kImageFolder);
    if (folder.empty()) {
        item->failed.store(true); // nowhere to keep it: it shows as a picture that did not load
        return;
    }
    // Looks at the row's height while it is on its way queue no other load.
    item->state.store(NoticeImageItem::kLoading);
    // The file name is the hash of the address, never a name from the answer.
    std::filesystem::path file = std::filesystem::path(folder) / (key + ".png");
    platform::HttpClient::Config config =
        platform::HttpClient::Config::fromSettings(ControllerSetup::current().settings);
    config.maxBodyBytes = kMaxPictureBytes;
    if (!pictureBudget_) pictureBudget_ = std::make_shared<PictureBudget>();
    std::weak_ptr<View> weak = weak_from_this();
    int remembered = currentIndex_;
    imageQueue().async(
        this,
        [file, address, config, key, budget = pictureBudget_, item] {
            return loadPicture(file, address, config, key, *budget, *item);
        },
        ui::Application::getInstance().runLoop(),
        [weak, item, remembered, key](ui::ImagePtr image) {
            if (!image) {
                // Whatever the reason, it would most likely fail again: it
                // rests as not loaded while the board is open.
                item->failed.store(true);
                item->state.store(NoticeImageItem::kNotLoaded);
            }
            auto self = std::static_pointer_cast<NoticeView>(weak.lock());
            if (!self || self->picturesDropped_) return; // the board's pictures left with it
            if (image) {
                item->state.store(NoticeImageItem::kLoaded);
                ui::ImagePtr kept = ImageCache::keepPicture(kPictureKey + key, image);
                item->image = kept;
                if (remembered == self->currentIndex_) {
                    // It shows at the next turn, once for the pictures of this one; held until then.
                    item->arrived = std::move(kept);
                    self->reloadSoon();
                }
            } else if (remembered == self->currentIndex_) {
                // Its place shows a picture that did not load, at the same reload.
                self->reloadSoon();
            }
        });
}

void NoticeView::reloadSoon() {
    if (std::exchange(reloadPosted_, true)) return;
    std::weak_ptr<View> weak = weak_from_this();
    ui::Application::getInstance().runLoop().post([weak] {
        auto self = std::static_pointer_cast<NoticeView>(weak.lock());
        if (!self) return;
        self->reloadPosted_ = false;
        if (!self->picturesDropped_) self->reloadViewIndex(self->currentIndex_);
        // The row holds the pictures it shows now; the image cache, within
        // its budget, those it does not.
        for (const auto& [key, item] : self->noticImageCache_)
            item->arrived.reset();
    });
}
