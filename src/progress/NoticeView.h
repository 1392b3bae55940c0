#pragma once

#include "progress/NoticeImageItem.h"

#include "shell/PopView.h"

#include "ui/Font.h"
#include "ui/TableView.h"
#include "ui/TextLayout.h"
#include "ui/WebView.h"

#include "platform/SerialQueue.h"
#include "platform/Value.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The notice board (panel 2041): the game server's notices as a list of
// titles, one open at a time with its content below it (paragraphs of text
// and pictures). The board opens with the answer of 1060, whose first notice
// comes with its content and is open; another notice's content is fetched
// with 1061 when its title is tapped and kept while the board is open.
// Pictures load on imageQueue(): read from Documents "notice_image/<md5 of
// the address>.png", else downloaded (http and https only, at most
// kMaxPictureBytes) and kept there once they decode as an image no larger
// than IconList::kNoticePicture, when the file is no larger than its pixels
// can need and the folder keeps within kKeptPicturesBudget (else the
// picture shows but is not kept); a kept file larger than a download may be
// is not read. The image cache holds them, within its budget, while the
// board is open (one it let go of loads again from its file); closing the
// board drops the loads still waiting. The open notice is laid out again
// at the turn after its pictures come, once for all that came in a turn,
// each held by its item until then (reloadSoon). A picture has one load at
// a time. What one board's pictures take decoded stays within
// kMaxDecodedPictureBytes: each picture is counted once, from its header
// before its pixels are read, and one past the budget is refused (one error
// line for the board's first). A picture whose load fails, for whatever
// reason (its server not reached, an HTTP error, bytes that are no picture,
// or refused: a download past kMaxPictureBytes, pixels past
// IconList::kNoticePicture, or past the budget), shows as one that did not
// load, the waiting indicator at rest and faded, and is not loaded again
// while the board is open; the next board tries it again.
//
// A board takes the first kMaxNotices notices of the list and the first
// kMaxElements elements of a notice's content, and refuses the rest with one
// error line: each title is a row, and each element of the open notice is
// laid out at every reload of the table (its paragraphs measured once, on
// textQueue(); a label draws the lines measured for it, each laid out alone
// when it comes into sight). A paragraph shows whole, in labels of at most
// kMaxLabelHeight and TextLayout::kBlockBytes (ui::BlockLabel), every line
// measured drawn where it was measured. A notice shows at most
// kMaxTextBytes of text: one with more shows what fits, then the line
// kCutLine, which also ends a notice of more elements than the board takes,
// with a word too long to lay out whole (TextLayout::maxBytesInRun), cut
// with "…", or with a line that no label can show whole.
//
// A notice's text is measured on textQueue(), in pieces of bounded cost
// (TextLayout::blocks), whatever its length: a few lines of letters that
// need a fallback font cost pango tens of milliseconds. Its row shows the
// waiting indicator until its paragraphs come back. Another
// notice opened meanwhile that is to be measured too, or the board closed,
// stops the measuring before its next piece and drops what it made (the
// notice is measured again when it opens again).
//
// Rows: each notice's title (30 points), and below the open one its content.
class NoticeView : public PopView, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr int kTag = 2041;
    static constexpr double kTitleHeight = 30;
    static constexpr std::size_t kMaxPictureBytes = 4u << 20;
    static constexpr const char* kImageFolder = "notice_image/";
    // What the pictures kept in kImageFolder may take on disk: twice what one
    // board may show (kMaxDecodedPictureBytes) in files that hold its pixels
    // uncompressed at four bytes each. The real server's pictures, a few to a
    // notice and compressed, take a small part of it. Past it, a picture
    // shows but is not kept (ImageCache::Room): it loads from its address
    // each time.
    static constexpr std::size_t kKeptPicturesBudget = 64u << 20;
    // What a kept picture's file may hold besides its pixels, which take at
    // most eight bytes each (16 bits a channel, stored uncompressed). A file
    // larger than that (padded) is not worth keeping: the picture shows but
    // is not kept.
    static constexpr std::size_t kPictureExtraBytes = 64u << 10;
    static constexpr std::size_t mostPictureFileBytes(int width, int height) {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 8 + kPictureExtraBytes;
    }
    // The most notices a board lists and the most elements a notice shows:
    // far more than the game server's notices ever hold.
    static constexpr std::size_t kMaxNotices = 100;
    static constexpr std::size_t kMaxElements = 200;
    // What the pictures of one board may take decoded, at four bytes a
    // pixel: eleven of the largest a notice picture may be, some forty
    // across the board's row (580 × 360 pixels).
    static constexpr std::size_t kMaxDecodedPictureBytes = 32u << 20;
    // The board's account of its pictures' decoded bytes, shared with their
    // loads, and of the lines it says once.
    class PictureBudget;

    ~NoticeView() override;

    bool isNeedFullScreen() override;
    // The answer of 1060: {"list": [{"id", "title"}...], "new": the first notice's content}.
    void update(const platform::Value& info) override;
    void drawbackGround() override;
    void removeFromSuperview() override;

    // The height of the open notice's content row.
    int fixHeightAtIndex(int section);
    // The height of one content element (1 text, 2 picture, else 0); a
    // picture not loaded yet is queued for loading.
    int getHeightWithType(int type, const platform::Value& content);
    // A paragraph taller than this shows in several labels one below the
    // other, each of whole lines of it and at most this high: a label's text
    // is drawn on a picture of its own, which stays a few screens high.
    static constexpr double kMaxLabelHeight = 1000;
    // The most text one notice shows, as much as a web page shows (some
    // 21,000 Chinese characters; an update log of sixty paragraphs holds
    // 11 KB): its paragraphs, each measured whole, lay out no more than
    // that. The paragraph that goes past the room is cut there between two
    // characters, and the notice ends with kCutLine: the elements after it
    // are left out.
    static constexpr std::size_t kMaxTextBytes = ui::WebView::kMaxTextBytes;
    static constexpr const char* kCutLine = "（公告过长，后面的内容没有显示）";
    // A paragraph's size in `labelFont`, wrapped at the width of the labels
    // that show it: their width, and their heights together.
    ui::Size getLabelSize(const std::string& text) const;
    // Half the picture's pixel size, or 40 × 40 without a picture.
    static ui::Size getImageSize(const ui::ImagePtr& image);
    // A tap on the title of notice `index`: opens or closes it.
    void headerOnClick(int index);
    void reloadViewIndex(int index, int offset = 0);
    // Lays the open notice's content into a row's content view.
    void drawContent(ui::View& content);

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    // The open notice, or the bit complement of the last open one when none is.
    int currentIndex() const { return currentIndex_; }
    const platform::Value& noticeList() const { return noticeList_; }
    // The open notice's content: its elements as the board took them (takeContent).
    const platform::Value& newList() const { return newList_->elements; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // The title row of a notice and the content row, as the table shows them; none when not in view.
    ui::TableViewCellPtr titleCell(int index) const;
    ui::TableViewCellPtr contentCell() const;
    const std::map<std::string, std::shared_ptr<NoticeImageItem>>& noticImageCache() const {
        return noticImageCache_;
    }

    // The queue every notice picture loads on; results come back through the run loop.
    static platform::SerialQueue& imageQueue();
    // The queue the notices are measured on, over a pango context of its
    // own; their paragraphs come back through the run loop.
    static platform::SerialQueue& textQueue();
    // Stops the measuring under way at its next piece, drops what waits and
    // waits for it: the game's end, and the tests' reset (which also takes
    // away the hook below).
    static void stopMeasuring();
    // Calls `hook` on textQueue() before each piece of a notice is measured.
    static void setBeforeEachPieceForTests(std::function<void()> hook);
    // The open notice's paragraphs are still being measured: its row shows
    // the waiting indicator.
    bool isMeasuring() const { return !newList_->measured; }

  private:
    struct Row {
        int notice = 0;
        bool content = false;
    };
    Row rowAt(int row) const;
    int rowOfTitle(int index) const;
    // The key a notice's content is kept under: the text form of its id.
    static std::string idKey(const platform::Value& id);
    void loadImage(const std::string& key, const std::string& address,
                   const std::shared_ptr<NoticeImageItem>& item);
    // The answer of 1061 for notice `index`.
    void detailArrived(int index, const std::string& key, const platform::Value& answer);
    // A notice's content as the board takes it from an answer, once: the
    // first kMaxElements elements, within kMaxTextBytes of text (a paragraph
    // of kCutLine ends a content of which anything was left out), each
    // paragraph measured and split into its labels, so that the table, which
    // asks for the row's height and lays it out at every reload, measures
    // nothing again.
    struct Content {
        platform::Value elements = platform::Value::Array{};
        // The labels that show each element as a paragraph, top to bottom;
        // none for the other elements.
        std::vector<std::vector<ui::TextLayout::Block>> paragraphs;
        // Something was left out before measuring: kCutLine ends it once measured.
        bool leftOut = false;
        // Its paragraphs are measured (and kCutLine there when anything was
        // left out); until then the row shows the waiting indicator.
        bool measured = true;
    };
    std::shared_ptr<const Content> takeContent(const platform::Value& list) const;
    // The paragraphs' texts of a content as taken, in order.
    static std::vector<std::string> textsOf(const Content& content);
    // A content as taken, with its paragraphs as measured (`cut`: a label
    // could not show all of its text) and kCutLine at its end, as measured
    // (`cutLine`), when anything was left out.
    std::shared_ptr<const Content> measuredContent(const Content& taken,
                                                   std::vector<std::vector<ui::TextLayout::Block>> paragraphs,
                                                   bool cut,
                                                   std::vector<ui::TextLayout::Block> cutLine) const;
    // Starts measuring the open notice on textQueue() when it is not
    // measured yet, stopping the measuring of another.
    void measureOpenNotice();
    // The measuring under way, for `content`.
    struct Measuring {
        std::shared_ptr<const Content> content;
        std::shared_ptr<std::atomic<bool>> stopped = std::make_shared<std::atomic<bool>>(false);
        unsigned generation = 0; // stopMeasuring's count when it started
    };
    void stopOwnMeasuring();
    // Lays the open notice out again at the next turn, once for all the
    // pictures whose results came in this one (the pictures that came held
    // by their items until then), then lets go of those pictures.
    void reloadSoon();

    platform::Value noticeList_ = platform::Value::Array{};
    // The contents taken, kept for their notices; the open one's is shared with them.
    std::map<std::string, std::shared_ptr<const Content>> noticeDic_;
    std::shared_ptr<const Content> newList_ = std::make_shared<const Content>();
    int currentIndex_ = 0;
    std::map<std::string, std::shared_ptr<NoticeImageItem>> noticImageCache_;
    ui::Font labelFont_{"ArialRoundedMTBold", 12};
    std::shared_ptr<ui::TableView> tableView_;
    bool picturesDropped_ = false; // closed: its pictures are no longer kept
    bool reloadPosted_ = false;
    std::shared_ptr<PictureBudget> pictureBudget_;
    std::shared_ptr<Measuring> measuring_;
};
