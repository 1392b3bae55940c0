#include "ProgressSceneSupport.h"

#include "panels/SocialPanelSupport.h"

#include "progress/NoticeView.h"

#include "shell/ImageCache.h"
#include "shell/QYGlobal.h"
#include "shell/QYLoadingView.h"
#include "shell/ShellTestSupport.h"
#include "shell/UIColorCreate.h"

#include "ui/BlockLabel.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

#include "platform/AtomicFile.h"
#include "platform/LogCapture.h"
#include "platform/UnansweringPort.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <set>

namespace progresstest {
namespace {

namespace fs = std::filesystem;
using platform::Value;

// The board end to end: button 85 through the controller to 1060 on the
// local game server, panel 2041 in the real scene, 1061 for the details and
// the pictures served by the same server.
struct NoticeBoardTest : paneltest::SocialPanelTest {
    void SetUp() override {
        SocialPanelTest::SetUp();
        registerProgressViews();
        resetProgressForTests();
        progress = std::make_unique<ProgressScene>(*scene, *game);
        picture = server.gameHost() + "/pic/a.png";
        server.server().serve("/pic/a.png", testserver::Response::ok(pngBytes(240, 160), "image/png"));
    }
    void TearDown() override {
        NoticeView::imageQueue().waitIdle();
        progress.reset();
        resetProgressForTests();
        SocialPanelTest::TearDown();
    }

    static std::string pngBytes(int width, int height) {
        ui::ImagePtr image = ui::Image::draw(
            {static_cast<double>(width), static_cast<double>(height)}, 1, [](ui::Canvas& canvas) {
                canvas.fillRect(ui::Rect(0, 0, 240, 160), ui::Color{0.2, 0.6, 0.3, 1});
            });
        return image->pngData().value_or("");
    }
    // The board's picture is served once the test lets it go with the
    // promise given (at most kLongestWait later).
    std::shared_ptr<std::promise<void>> holdPicture() {
        auto release = std::make_shared<std::promise<void>>();
        std::shared_future<void> released = release->get_future().share();
        const std::string bytes = pngBytes(240, 160);
        server.server().handle("/pic/a.png", [released, bytes](const testserver::Request&) {
            released.wait_for(kLongestWait);
            return testserver::Response::ok(bytes, "image/png");
        });
        return release;
    }
    static Value notice(Value id, const std::string& title) {
        return Value::Dictionary{{"id", id}, {"title", title}};
    }
    static Value element(int type, const std::string& content) {
        return Value::Dictionary{{"type", type}, {"content", content}};
    }

    // The notice button; the board once the answer has opened it.
    std::shared_ptr<NoticeView> openBoard() {
        auto info = std::make_shared<ButtonInfo>();
        info->setButtonIndex(85);
        info->setValue(1);
        progress->buttonEventDelegate(info);
        EXPECT_TRUE(settle());
        host->advance(PopView::kSlideDuration + 0.01);
        return std::dynamic_pointer_cast<NoticeView>(scene->getViewWithTag(NoticeView::kTag));
    }
    void tapTitle(const NoticeView& board, int index) {
        auto cell = board.titleCell(index);
        ASSERT_TRUE(cell);
        tap(*cell);
        ASSERT_TRUE(settle());
    }
    // Lets the open notice's measuring end and its paragraphs show.
    bool waitMeasured(const NoticeView& board) {
        return waitUntil([&board] { return !board.isMeasuring(); });
    }
    // Holds the notices' text queue until the promise given is kept (at most kLongestWait later).
    static std::shared_ptr<std::promise<void>> holdMeasuring() {
        auto release = std::make_shared<std::promise<void>>();
        std::shared_future<void> released = release->get_future().share();
        NoticeView::textQueue().async([released] { released.wait_for(kLongestWait); });
        return release;
    }
    // The labels of the open notice's paragraphs, top to bottom.
    static std::vector<std::shared_ptr<ui::BlockLabel>> paragraphLabels(const NoticeView& board) {
        std::vector<std::shared_ptr<ui::BlockLabel>> found;
        if (auto cell = board.contentCell())
            for (const ui::ViewPtr& view : cell->contentView()->subviews())
                if (auto label = std::dynamic_pointer_cast<ui::BlockLabel>(view)) found.push_back(label);
        return found;
    }
    // Lets the queued picture loads end and their results arrive, and what they set off run.
    void drainPictures() {
        NoticeView::imageQueue().waitIdle();
        while (host->runLoop().runReady()) {
        }
    }
    static ui::Color titleColour(const NoticeView& board, int index) {
        auto cell = board.titleCell(index);
        auto label =
            cell ? std::dynamic_pointer_cast<ui::Label>(cell->contentView()->subviews().front()) : nullptr;
        return label ? label->textColor() : ui::Color::clear();
    }
    fs::path pictureFile() const {
        return dirs.documents() / "notice_image" / (QYGlobal::MD5(picture) + ".png");
    }
    // The waiting indicators of the open notice's pictures not loaded, as its row shows them.
    static std::vector<std::shared_ptr<QYLoadingView>> indicators(const NoticeView& board) {
        std::vector<std::shared_ptr<QYLoadingView>> found;
        if (auto cell = board.contentCell())
            for (const ui::ViewPtr& view : cell->contentView()->subviews())
                if (auto waiting = std::dynamic_pointer_cast<QYLoadingView>(view)) found.push_back(waiting);
        return found;
    }

    std::unique_ptr<ProgressScene> progress;
    std::string picture;
};

TEST_F(NoticeBoardTest, TitlesOpenAndCloseAndDetailsAreFetchedOnce) {
    server.setData("1060",
                   Value::Dictionary{{"list", Value::Array{notice("11", "新楼开张"), notice(12, "周末活动"),
                                                           notice(13, "维护")}},
                                     {"new", Value::Array{element(2, picture)}}});
    server.setData("1061", Value::Dictionary{{"id", 12}, {"new", Value::Array{element(1, "双倍金币")}}});
    // The picture waits until the test lets it go.
    auto release = holdPicture();
    std::shared_ptr<NoticeView> board = openBoard();
    ASSERT_TRUE(board);
    EXPECT_EQ(board->frame().size.height, 568); // the whole tall screen
    EXPECT_EQ(board->currentIndex(), 0);
    EXPECT_EQ(titleColour(*board, 0), UIColorCreate::r(247, 107, 41));
    EXPECT_EQ(titleColour(*board, 1), UIColorCreate::r(49, 147, 177));
    EXPECT_EQ(board->fixHeightAtIndex(0), 10 + 40 + 12); // the picture is loading
    ASSERT_TRUE(board->contentCell());
    // Looks at the height while the picture is on its way load it no more.
    board->fixHeightAtIndex(0);
    EXPECT_EQ(NoticeView::imageQueue().pendingCount(), 1u);

    release->set_value();
    drainPictures();
    EXPECT_EQ(board->fixHeightAtIndex(0), 10 + 80 + 12); // 240 × 160 pixels, shown at half
    EXPECT_EQ(board->tableView()->rectForRowAtIndexPath({0, 1}).size.height, 102);
    EXPECT_TRUE(fs::exists(pictureFile()));
    host->render();
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->compositor().writePng(std::string(dir) + "/notices.png");

    // The open title closes it; again, it opens without asking the server.
    server.clearRequests();
    tapTitle(*board, 0);
    EXPECT_EQ(board->currentIndex(), ~0);
    EXPECT_EQ(board->tableView()->numberOfRows(), 3);
    tapTitle(*board, 0);
    EXPECT_EQ(board->currentIndex(), 0);
    EXPECT_TRUE(received("1061").empty());

    // A second notice is asked for once (its id a number), then kept.
    tapTitle(*board, 1);
    EXPECT_EQ(board->currentIndex(), 1);
    EXPECT_EQ(received("1061"), std::vector<Value>{Value(Value::Dictionary{{"id", 12}})});
    EXPECT_EQ(board->newList().at(0)["content"].stringValue(), "双倍金币");
    tapTitle(*board, 1);
    tapTitle(*board, 1);
    EXPECT_EQ(board->currentIndex(), 1);
    EXPECT_EQ(received("1061").size(), 1u);

    // A failed request changes nothing.
    server.enqueueFault(testserver::GameFault::statusFalse("出错了"));
    tapTitle(*board, 2);
    EXPECT_EQ(board->currentIndex(), 1);
    EXPECT_EQ(board->newList().at(0)["content"].stringValue(), "双倍金币");
}

TEST_F(NoticeBoardTest, ASecondBoardReadsThePictureFromItsFile) {
    server.setData(
        "1060",
        Value::Dictionary{
            {"list", Value::Array{notice("11", "新楼开张")}},
            {"new", Value::Array{element(1, "欢迎来到栖云大楼！本周末所有商店的销售收入翻倍，快去进货吧。"),
                                 element(2, picture)}}});
    std::shared_ptr<NoticeView> board = openBoard();
    ASSERT_TRUE(board);
    ASSERT_TRUE(waitMeasured(*board)); // its pictures load once its row shows its paragraphs
    drainPictures();
    ASSERT_TRUE(fs::exists(pictureFile()));
    EXPECT_EQ(server.server().requestsFor("/pic/a.png").size(), 1u);
    board->onClose();
    board.reset();

    // A restart: the process forgets everything but the files.
    server.server().clearRequests();
    board = openBoard();
    ASSERT_TRUE(board);
    ASSERT_TRUE(waitMeasured(*board));
    drainPictures();
    EXPECT_EQ(board->noticImageCache().begin()->second->state.load(), NoticeImageItem::kLoaded);
    host->render();
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host->compositor().writePng(std::string(dir) + "/notices-text.png");
    EXPECT_TRUE(server.server().requestsFor("/pic/a.png").empty());
}

// Passes the board's rows on to its table, counting the layouts of the
// open notice's content row.
struct CountedLayouts : ui::TableViewDataSource {
    explicit CountedLayouts(NoticeView& board) : board(board) {}
    int numberOfRowsInSection(ui::TableView& table, int section) override {
        return board.numberOfRowsInSection(table, section);
    }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table,
                                               const ui::IndexPath& indexPath) override {
        if (indexPath.row == board.currentIndex() + 1) ++contentLayouts;
        return board.cellForRowAtIndexPath(table, indexPath);
    }
    NoticeView& board;
    int contentLayouts = 0;
};

// A notice of as many pictures as a notice shows, whose loads all end in
// one turn: on the board's first opening (downloads), and on a second one
// (their kept files, as after a restart). Its row is laid out again once
// for them all, at the next turn, and every picture shows there, though
// together they take more decoded than the image cache keeps of pictures
// no view shows.
TEST_F(NoticeBoardTest, PicturesArrivingInOneTurnLayTheRowOutOnce) {
    constexpr int kSide = 120;
    constexpr std::size_t kCount = NoticeView::kMaxElements;
    ASSERT_GT(kCount * kSide * kSide * 4, ImageCache::kKeptBytes);
    ASSERT_LE(kCount * kSide * kSide * 4, NoticeView::kMaxDecodedPictureBytes);
    const std::string bytes = shelltest::pngBytes(kSide, kSide);
    server.server().setFallback([bytes](const testserver::Request& request) {
        return request.path.rfind("/pic/many", 0) == 0 ? testserver::Response::ok(bytes, "image/png")
                                                       : testserver::Response::error(404);
    });
    Value content = Value::Array{};
    for (std::size_t i = 0; i < kCount; ++i)
        content.append(element(2, server.gameHost() + "/pic/many" + std::to_string(i) + ".png"));
    server.setData("1060",
                   Value::Dictionary{{"list", Value::Array{notice("11", "新楼开张")}}, {"new", content}});
    auto pictureRequests = [this] {
        std::vector<testserver::Request> all = server.server().requests();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [](const testserver::Request& request) {
                return request.path.rfind("/pic/many", 0) == 0;
            }));
    };
    struct Opening {
        const char* what;
        std::size_t downloads;
    };
    for (const Opening& opening : {Opening{"the first opening", kCount}, Opening{"a second opening", 0}}) {
        SCOPED_TRACE(opening.what);
        server.server().clearRequests();
        // The board's loads wait behind this one until it has queued them all.
        auto gate = std::make_shared<std::promise<void>>();
        std::shared_future<void> opened = gate->get_future().share();
        NoticeView::imageQueue().async([opened] { opened.wait_for(kLongestWait); });
        std::shared_ptr<NoticeView> board = openBoard();
        gate->set_value();
        ASSERT_TRUE(board);
        CountedLayouts counted(*board);
        board->tableView()->setDataSource(&counted);
        NoticeView::imageQueue().waitIdle();

        host->runLoop().runReady(); // the turn the pictures come in
        EXPECT_EQ(counted.contentLayouts, 0);
        host->runLoop().runReady();
        EXPECT_EQ(counted.contentLayouts, 1);
        EXPECT_EQ(board->tableView()->rectForRowAtIndexPath({0, 1}).size.height,
                  10 + kCount * (kSide / 2 + 12));
        std::size_t shown = 0;
        if (auto cell = board->contentCell())
            for (const ui::ViewPtr& view : cell->contentView()->subviews())
                shown += std::dynamic_pointer_cast<ui::ImageView>(view) ? 1 : 0;
        EXPECT_EQ(shown, kCount);
        EXPECT_TRUE(indicators(*board).empty());
        // None was let go of before it showed, to be loaded again.
        drainPictures();
        EXPECT_EQ(counted.contentLayouts, 1);
        EXPECT_EQ(pictureRequests(), opening.downloads);
        board->tableView()->setDataSource(board.get());
        board->onClose();
        board.reset();
        host->advance(1);
    }
}

TEST_F(NoticeBoardTest, BadAnswersAndPicturesLeaveAUsableBoard) {
    server.server().serve("/pic/huge.png",
                          testserver::Response::ok(std::string(NoticeView::kMaxPictureBytes + 1, 'x')));
    server.server().serve("/pic/text.png",
                          testserver::Response::ok("<html>not a picture</html>", "text/html"));
    server.server().serve("/pic/gone.png", testserver::Response::error(500));
    const std::string host_ = server.gameHost();
    struct Case {
        const char* what;
        Value answer;
        int rows;        // rows of the board as it opens
        int firstHeight; // the open notice's content row (-1: none open)
    };
    const Case cases[] = {
        {"list is no array", Value::Dictionary{{"list", "notices"}, {"new", Value::Array{element(1, "x")}}},
         0, -1},
        {"an empty list", Value::Dictionary{{"list", Value::Array{}}, {"new", Value::Array{}}}, 0, -1},
        {"no new", Value::Dictionary{{"list", Value::Array{notice("1", "甲")}}}, 2, 10},
        {"notices without id or title",
         Value::Dictionary{
             {"list", Value::Array{Value::Dictionary{{"title", "无编号"}}, Value::Dictionary{{"id", "2"}}}},
             {"new", Value::Array{}}},
         3, 10},
        {"elements of unknown kinds",
         Value::Dictionary{{"list", Value::Array{notice("1", "甲")}},
                           {"new", Value::Array{element(7, "?"), Value(5), Value("text")}}},
         2, 10 + 3 * 12},
        {"pictures that never show",
         Value::Dictionary{
             {"list", Value::Array{notice("1", "甲")}},
             {"new", Value::Array{element(2, "ftp://127.0.0.1/a.png"), element(2, "file:///etc/passwd"),
                                  element(2, "../../info.json"), element(2, host_ + "/pic/huge.png"),
                                  element(2, host_ + "/pic/text.png"), element(2, host_ + "/pic/gone.png")}}},
         2, 10 + 6 * (40 + 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.setData("1060", c.answer);
        std::shared_ptr<NoticeView> board = openBoard();
        ASSERT_TRUE(board);
        drainPictures();
        EXPECT_EQ(board->tableView()->numberOfRows(), c.rows);
        if (c.firstHeight >= 0) {
            EXPECT_EQ(board->fixHeightAtIndex(0), c.firstHeight);
            tapTitle(*board, 0); // closes
            EXPECT_LT(board->currentIndex(), 0);
        }
        board->onClose();
        host->advance(1);
    }
    // Nothing was kept: no picture decoded.
    std::set<std::string> kept;
    if (fs::exists(dirs.documents() / "notice_image"))
        for (const auto& entry : fs::directory_iterator(dirs.documents() / "notice_image"))
            kept.insert(entry.path().filename().string());
    EXPECT_TRUE(kept.empty());
}

TEST_F(NoticeBoardTest, AnAnswerAboutAnotherNoticeKeepsItForThatOne) {
    server.setData("1060", Value::Dictionary{{"list", Value::Array{notice("1", "甲"), notice("2", "乙"),
                                                                   notice("3", "丙")}},
                                             {"new", Value::Array{element(1, "一")}}});
    server.setData("1061", Value::Dictionary{{"id", "3"}, {"new", Value::Array{element(1, "三")}}});
    std::shared_ptr<NoticeView> board = openBoard();
    ASSERT_TRUE(board);
    tapTitle(*board, 1);
    EXPECT_EQ(board->currentIndex(), 0);
    EXPECT_EQ(board->newList().at(0)["content"].stringValue(), "一");
    server.clearRequests();
    tapTitle(*board, 2); // already kept: no request
    EXPECT_EQ(board->currentIndex(), 2);
    EXPECT_TRUE(received("1061").empty());
}

// A notice of long paragraphs takes them whole, each in labels of at most
// kMaxLabelHeight, as far as its room holds: the paragraph that goes past
// it is cut there, and a line says the rest is left out. The content is
// measured once, when it comes: drawn, a reload, or the notice opened
// again, lays out only the lines in sight, one at a time, never a label's
// text.
TEST_F(NoticeBoardTest, ALongNoticeIsMeasuredOnceAndTakesItsTextWholeWithinItsRoom) {
    std::string paragraph;
    while (paragraph.size() < 20000)
        paragraph += "新楼层开放，欢迎入住云塔。";
    server.setData("1060", Value::Dictionary{{"list", Value::Array{notice("1", "公告"), notice("2", "活动")}},
                                             {"new", Value::Array{element(1, "一")}}});
    Value paragraphs = Value::Array{};
    for (int i = 0; i < 6; ++i)
        paragraphs.append(element(1, paragraph));
    server.setData("1061", Value::Dictionary{{"id", "2"}, {"new", paragraphs}});
    std::shared_ptr<NoticeView> board = openBoard();
    ASSERT_TRUE(board);
    LogCapture log;
    tapTitle(*board, 1);
    ASSERT_TRUE(waitMeasured(*board));
    ASSERT_EQ(board->currentIndex(), 1);
    ASSERT_EQ(board->newList().count(), 5u);
    EXPECT_EQ(board->newList().at(2)["content"].stringValue(), paragraph);
    const std::size_t rest = NoticeView::kMaxTextBytes - 3 * paragraph.size();
    EXPECT_EQ(board->newList().at(3)["content"].stringValue(), paragraph.substr(0, rest - rest % 3));
    EXPECT_EQ(board->newList().at(4)["content"].stringValue(), NoticeView::kCutLine);
    EXPECT_EQ(
        std::ranges::count(log.warnings.snapshot(),
                           "notice: more than 64 KiB of text; the rest is left out, with a line saying so"),
        1);
    auto shownLabels = [&] { return paragraphLabels(*board); };
    // The labels hold the paragraphs, to the room's last byte, then the line.
    std::string held;
    for (const auto& label : shownLabels()) {
        EXPECT_LE(label->frame().size.height, NoticeView::kMaxLabelHeight);
        held += label->text();
    }
    EXPECT_EQ(held, paragraph + paragraph + paragraph + paragraph.substr(0, rest - rest % 3) +
                        NoticeView::kCutLine);
    EXPECT_GT(shownLabels().size(), 5u);
    // A line of the paragraph: the most one layout takes to draw it.
    const std::size_t line = ui::TextLayout::maxBytesInLine(
        ui::TextLayout::Options::box({260, -1}, 0, ui::TextAlignment::Left, ui::LineBreakMode::WordWrap), 12);

    struct Again {
        const char* what;
        std::function<void()> layOut;
    };
    for (const Again& again : {Again{"the first drawing", [] {}},
                               Again{"a reload", [&] { board->reloadViewIndex(board->currentIndex()); }},
                               Again{"a second opening", [&] {
                                         tapTitle(*board, 1);
                                         tapTitle(*board, 1);
                                     }}}) {
        SCOPED_TRACE(again.what);
        ui::TextLayout::resetForTests();
        again.layOut();
        host->render();
        ASSERT_EQ(board->currentIndex(), 1);
        // The lines the list shows of the first paragraph's label, and the titles.
        const ui::BlockLabel& first = *shownLabels().at(0);
        EXPECT_GT(first.text().size(), 1000u);
        EXPECT_GT(first.linesLaidOut(), 0u);
        EXPECT_LT(first.linesLaidOut(), first.block().lines.size());
        EXPECT_LE(ui::TextLayout::mostBytesLaidOut(), line);
        EXPECT_LE(ui::TextLayout::bytesLaidOut(), first.linesLaidOut() * line + 256);
    }
}

// A notice shows the waiting indicator in its row until its paragraphs
// come from the text queue, a short one too. The measuring of one left for
// another stops, and what it made shows nowhere: the notice is measured
// again when it opens again. A board closed meanwhile is left as it was,
// and its measuring stops before its next piece.
TEST_F(NoticeBoardTest, ALongNoticeShowsTheWaitingIndicatorUntilItIsMeasured) {
    auto lines = [](const std::string& line) {
        std::string text;
        while (text.size() <= 2 * ui::TextLayout::kPieceBytes)
            text += line + "\n";
        return text;
    };
    const std::string first = lines("新楼层开放，欢迎入住云塔。"), second = lines("周末全楼商铺营业额翻倍。");
    server.setData("1060", Value::Dictionary{{"list", Value::Array{notice("1", "公告"), notice("2", "活动"),
                                                                   notice("3", "周末")}},
                                             {"new", Value::Array{element(1, "一")}}});
    auto release = holdMeasuring();
    std::shared_ptr<NoticeView> board = openBoard();
    ASSERT_TRUE(board);
    // One character is measured on the queue too: until then, the indicator.
    EXPECT_TRUE(board->isMeasuring());
    EXPECT_TRUE(paragraphLabels(*board).empty());
    EXPECT_EQ(indicators(*board).size(), 1u);
    release->set_value();
    ASSERT_TRUE(waitMeasured(*board));
    ASSERT_EQ(paragraphLabels(*board).size(), 1u);
    EXPECT_EQ(paragraphLabels(*board).front()->text(), "一");
    EXPECT_TRUE(indicators(*board).empty());
    // The paragraph the open notice shows: its labels' texts, with the line end between two.
    auto shown = [&] {
        std::string text;
        for (const auto& label : paragraphLabels(*board))
            text += (text.empty() ? "" : "\n") + label->text();
        return text;
    };

    release = holdMeasuring();
    server.setData("1061", Value::Dictionary{{"id", "2"}, {"new", Value::Array{element(1, first)}}});
    tapTitle(*board, 1);
    ASSERT_EQ(board->currentIndex(), 1);
    EXPECT_TRUE(board->isMeasuring());
    EXPECT_TRUE(paragraphLabels(*board).empty());
    ASSERT_EQ(indicators(*board).size(), 1u);
    EXPECT_TRUE(indicators(*board).front()->isLoading());
    EXPECT_EQ(board->fixHeightAtIndex(1), 10 + 40 + 12);

    // The third notice, long too, while the second waits: the second's
    // measuring stops and shows nowhere.
    server.setData("1061", Value::Dictionary{{"id", "3"}, {"new", Value::Array{element(1, second)}}});
    tapTitle(*board, 2);
    ASSERT_EQ(board->currentIndex(), 2);
    release->set_value();
    ASSERT_TRUE(waitMeasured(*board));
    EXPECT_TRUE(indicators(*board).empty());
    EXPECT_EQ(shown(), second);
    tapTitle(*board, 1);
    ASSERT_EQ(board->currentIndex(), 1);
    ASSERT_TRUE(waitMeasured(*board));
    EXPECT_EQ(shown(), first);

    // Closed while its first notice is measured, held on the queue before
    // its second piece: the measuring goes no further, and the closed board
    // stays as it was.
    server.setData("1060", Value::Dictionary{{"list", Value::Array{notice("1", "公告")}},
                                             {"new", Value::Array{element(1, first)}}});
    board->onClose();
    std::promise<void> atSecondPiece;
    auto closing = std::make_shared<std::promise<void>>();
    std::shared_future<void> boardClosed = closing->get_future().share();
    std::atomic<int> pieces{0};
    NoticeView::setBeforeEachPieceForTests([&] {
        if (++pieces == 2) {
            atSecondPiece.set_value();
            boardClosed.wait_for(kLongestWait);
        }
    });
    board = openBoard();
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->isMeasuring());
    ASSERT_EQ(atSecondPiece.get_future().wait_for(kLongestWait), std::future_status::ready);
    board->onClose();
    ui::TextLayout::resetForTests();
    closing->set_value();
    NoticeView::textQueue().waitIdle();
    EXPECT_EQ(ui::TextLayout::bytesLaidOut(), 0u) << "pieces were measured after the board closed";
    host->advance(1);
    EXPECT_TRUE(board->isMeasuring());
    EXPECT_TRUE(paragraphLabels(*board).empty());
}

// A load running when its board closes ends after it, with nothing to show
// it in; the loads still waiting go with the board.
TEST_F(NoticeBoardTest, LoadsOfAClosedBoardChangeNothing) {
    const std::string waiting = server.gameHost() + "/pic/b.png";
    server.server().serve("/pic/b.png", testserver::Response::ok(pngBytes(240, 160), "image/png"));
    server.setData("1060",
                   Value::Dictionary{{"list", Value::Array{notice("11", "新楼开张")}},
                                     {"new", Value::Array{element(2, picture), element(2, waiting)}}});
    auto release = holdPicture();
    std::shared_ptr<NoticeView> board = openBoard();
    ASSERT_TRUE(board);
    ASSERT_EQ(server.server().requestsFor("/pic/a.png", 1, kLongestWait).size(), 1u);
    std::weak_ptr<NoticeView> gone = board;
    board->onClose();
    board.reset();
    host->advance(1);
    EXPECT_TRUE(gone.expired());
    release->set_value();
    drainPictures();
    EXPECT_TRUE(fs::exists(pictureFile()));
    EXPECT_TRUE(server.server().requestsFor("/pic/b.png").empty()) << "the waiting load was not dropped";
}

// A notice picture larger than a notice's may be (wider than the board's
// row at half its pixels) is refused from its header and never kept, and a
// download larger than a notice picture may be is refused by the client:
// each place shows a picture that did not load, the indicator at rest, and
// neither is asked for again while the board is open. A kept picture that
// the image cache let go of (another notice open, memory low) loads again
// from its file.
TEST_F(NoticeBoardTest, OversizedPicturesAreRefusedAndALetGoPictureLoadsFromItsFile) {
    const std::string oversized = server.gameHost() + "/pic/wide.png";
    server.server().serve("/pic/wide.png",
                          testserver::Response::ok(shelltest::sparsePngBytes(4096, 4096), "image/png"));
    const std::string heavy = server.gameHost() + "/pic/heavy.png";
    std::string padded = pngBytes(240, 160);
    padded.resize(NoticeView::kMaxPictureBytes + 1, '\0');
    server.server().serve("/pic/heavy.png", testserver::Response::ok(padded, "image/png"));
    server.setData("1060",
                   Value::Dictionary{
                       {"list", Value::Array{notice("11", "新楼开张"), notice("12", "维护")}},
                       {"new", Value::Array{element(2, picture), element(2, oversized), element(2, heavy)}}});
    std::shared_ptr<NoticeView> board = openBoard();
    ASSERT_TRUE(board);
    drainPictures();
    EXPECT_EQ(board->fixHeightAtIndex(0), 10 + 80 + 12 + 2 * (40 + 12));
    EXPECT_FALSE(fs::exists(dirs.documents() / "notice_image" / (QYGlobal::MD5(oversized) + ".png")));
    EXPECT_FALSE(fs::exists(dirs.documents() / "notice_image" / (QYGlobal::MD5(heavy) + ".png")));
    ASSERT_TRUE(fs::exists(pictureFile()));
    std::vector<std::shared_ptr<QYLoadingView>> waiting = indicators(*board);
    ASSERT_EQ(waiting.size(), 2u);
    for (const auto& refused : waiting)
        EXPECT_FALSE(refused->isLoading()) << "a refused picture's indicator turns for good";

    server.setData("1061", Value::Dictionary{{"id", 12}, {"new", Value::Array{element(1, "今晚维护")}}});
    tapTitle(*board, 1); // the other notice opens in its place: nothing shows the picture now
    ImageCache::removeAllImages();
    EXPECT_TRUE(board->noticImageCache().at(QYGlobal::MD5(picture))->image.expired());
    server.server().clearRequests();
    tapTitle(*board, 0);
    drainPictures();
    board->tableView()->reloadData();
    drainPictures();
    EXPECT_EQ(board->fixHeightAtIndex(0), 10 + 80 + 12 + 2 * (40 + 12));
    EXPECT_TRUE(server.server().requestsFor("/pic/a.png").empty());
    EXPECT_TRUE(server.server().requestsFor("/pic/wide.png").empty()) << "refused while the board is open";
    EXPECT_TRUE(server.server().requestsFor("/pic/heavy.png").empty()) << "refused while the board is open";
}

// A picture that does not come, whatever the reason: its server not
// reached, an HTTP error, bytes that are no picture. Once its load has
// ended its place shows a picture that did not load, the indicator at rest
// and faded, and the board does not ask for it again, however often the
// row is laid out. The next board tries again, and shows it when it comes.
TEST_F(NoticeBoardTest, AFailedPictureRestsAsNotLoadedUntilTheNextBoard) {
    struct Case {
        const char* what;
        std::string address;
        std::optional<testserver::Response> served; // none: nothing listens at the address
    };
    const RefusingPort refusing;
    const Case cases[] = {
        {"server not reached", "http://" + refusing.address() + "/pic/a.png", {}},
        {"an HTTP error", picture, testserver::Response::error(500)},
        {"no picture", picture, testserver::Response::ok("<html>维护中</html>", "text/html")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.served) server.server().serve("/pic/a.png", *c.served);
        server.setData("1060", Value::Dictionary{{"list", Value::Array{notice("11", "新楼开张")}},
                                                 {"new", Value::Array{element(2, c.address)}}});
        server.server().clearRequests();
        std::shared_ptr<NoticeView> board = openBoard();
        ASSERT_TRUE(board);
        drainPictures();
        std::vector<std::shared_ptr<QYLoadingView>> waiting = indicators(*board);
        ASSERT_EQ(waiting.size(), 1u);
        EXPECT_FALSE(waiting.front()->isLoading()) << "the indicator turns for good";
        EXPECT_LT(waiting.front()->alpha(), 1);
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"); dir != nullptr && !c.served) {
            host->render();
            host->compositor().writePng(std::string(dir) + "/notices-failed-picture.png");
        }

        for (int reload = 0; reload < 3; ++reload) {
            board->tableView()->reloadData();
            EXPECT_EQ(NoticeView::imageQueue().pendingCount(), 0u) << "asked for again";
            drainPictures();
        }
        EXPECT_EQ(board->fixHeightAtIndex(0), 10 + 40 + 12);
        EXPECT_EQ(board->noticImageCache().begin()->second->state.load(), NoticeImageItem::kNotLoaded);
        if (c.served) {
            EXPECT_EQ(server.server().requestsFor("/pic/a.png").size(), 1u);
        }
        board->onClose();
        board.reset();
        host->advance(1);

        if (!c.served) continue;
        server.server().serve("/pic/a.png", testserver::Response::ok(pngBytes(240, 160), "image/png"));
        board = openBoard();
        ASSERT_TRUE(board);
        drainPictures();
        EXPECT_EQ(board->fixHeightAtIndex(0), 10 + 80 + 12) << "the next board tried again";
        EXPECT_TRUE(indicators(*board).empty());
        board->onClose();
        board.reset();
        host->advance(1);
        fs::remove(pictureFile());
    }
}

// A notice naming more pictures, each as large as a notice picture may be,
// than one board may hold decoded: those within the board's budget show, in
// their order; the rest are refused from their header with one line in
// all, show as pictures that did not load, are never kept and not asked
// for again.
TEST_F(NoticeBoardTest, ABoardsPicturesStayWithinItsBudget) {
    const std::string largest = shelltest::pngBytes(640, 1136);
    const std::size_t decoded = 640 * 1136 * 4;
    const std::size_t shown = NoticeView::kMaxDecodedPictureBytes / decoded;
    std::vector<std::string> paths;
    Value content = Value::Array{};
    for (std::size_t i = 0; i < shown + 2; ++i) {
        paths.push_back("/pic/large" + std::to_string(i) + ".png");
        server.server().serve(paths.back(), testserver::Response::ok(largest, "image/png"));
        content.append(element(2, server.gameHost() + paths.back()));
    }
    server.setData("1060",
                   Value::Dictionary{{"list", Value::Array{notice("11", "新楼开张")}}, {"new", content}});
    LogCapture log;
    std::shared_ptr<NoticeView> board = openBoard();
    ASSERT_TRUE(board);
    drainPictures();

    std::size_t held = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string address = server.gameHost() + paths[i];
        const NoticeImageItem& item = *board->noticImageCache().at(QYGlobal::MD5(address));
        const bool kept = fs::exists(dirs.documents() / "notice_image" / (QYGlobal::MD5(address) + ".png"));
        if (ui::ImagePtr image = item.image.lock()) held += image->pixelWidth() * image->pixelHeight() * 4;
        EXPECT_EQ(item.state.load() == NoticeImageItem::kLoaded, i < shown) << paths[i];
        EXPECT_EQ(kept, i < shown) << paths[i];
    }
    EXPECT_LE(held, NoticeView::kMaxDecodedPictureBytes);
    EXPECT_EQ(board->fixHeightAtIndex(0), 10 + static_cast<int>(shown) * (568 + 12) + 2 * (40 + 12));
    EXPECT_EQ(std::ranges::count_if(
                  log.errors.snapshot(),
                  [](const std::string& line) { return line.find("a notice picture refused") == 0; }),
              1);
    std::vector<std::shared_ptr<QYLoadingView>> waiting = indicators(*board);
    ASSERT_EQ(waiting.size(), 2u);
    for (const auto& refused : waiting)
        EXPECT_FALSE(refused->isLoading());
    if (const char* dir =
            std::getenv("TOWER_SCREENSHOT_DIR")) { // the last picture shown, the refused below it
        ui::TableView& table = *board->tableView();
        table.setContentOffset({0, table.contentSize().height - table.bounds().size.height});
        host->render();
        host->compositor().writePng(std::string(dir) + "/notices-past-budget.png");
    }

    board->tableView()->reloadData();
    drainPictures();
    for (const std::string& path : paths)
        EXPECT_EQ(server.server().requestsFor(path).size(), 1u) << path;
}

// A kept picture larger than a download may be is not read: the picture
// loads from its address, and the download takes its place.
TEST_F(NoticeBoardTest, AKeptPictureLargerThanADownloadIsNotRead) {
    const std::string served = pngBytes(240, 160);
    const std::string planted = served + std::string(NoticeView::kMaxPictureBytes, '\0');
    fs::create_directories(pictureFile().parent_path());
    ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(pictureFile(), planted));
    server.setData("1060", Value::Dictionary{{"list", Value::Array{notice("11", "新楼开张")}},
                                             {"new", Value::Array{element(2, picture)}}});
    LogCapture log;
    std::shared_ptr<NoticeView> board = openBoard();
    ASSERT_TRUE(board);
    drainPictures();
    EXPECT_EQ(board->fixHeightAtIndex(0), 10 + 80 + 12);
    EXPECT_EQ(server.server().requestsFor("/pic/a.png").size(), 1u);
    EXPECT_TRUE(platform::AtomicFile::readFile(pictureFile()) == served)
        << "the download did not take its place";
    EXPECT_EQ(log.errors.size(), 1u);
}

// Documents "notice_image" keeps within its budget on disk. While the
// pictures kept earlier leave no room, the board's pictures show but are not
// kept, with one line naming the folder for them all; with room again, they are kept.
TEST_F(NoticeBoardTest, KeptPicturesStayWithinTheirBudgetOnDisk) {
    const std::string second = server.gameHost() + "/pic/b.png";
    server.server().serve("/pic/b.png", testserver::Response::ok(pngBytes(240, 160), "image/png"));
    server.setData("1060", Value::Dictionary{{"list", Value::Array{notice("11", "新楼开张")}},
                                             {"new", Value::Array{element(2, picture), element(2, second)}}});
    const fs::path folder = dirs.documents() / "notice_image";
    const fs::path secondFile = folder / (QYGlobal::MD5(second) + ".png");
    // A file as large as the budget stands for the pictures kept earlier (its bytes are never written).
    const fs::path earlier = folder / (QYGlobal::MD5("earlier") + ".png");
    fs::create_directories(folder);
    std::ofstream(earlier).close();
    fs::resize_file(earlier, NoticeView::kKeptPicturesBudget);
    LogCapture log;
    std::shared_ptr<NoticeView> board = openBoard();
    ASSERT_TRUE(board);
    drainPictures();
    EXPECT_EQ(board->fixHeightAtIndex(0), 10 + 2 * (80 + 12)) << "the pictures do not show";
    EXPECT_FALSE(fs::exists(pictureFile()));
    EXPECT_FALSE(fs::exists(secondFile));
    EXPECT_EQ(std::ranges::count_if(log.errors.snapshot(),
                                    [](const std::string& line) {
                                        return line.find("notice_image") != std::string::npos &&
                                               line.find("MiB on disk") != std::string::npos;
                                    }),
              1)
        << log.allText();
    board->onClose();
    board.reset();
    host->advance(1);

    fs::remove(earlier);
    board = openBoard();
    ASSERT_TRUE(board);
    drainPictures();
    EXPECT_EQ(board->fixHeightAtIndex(0), 10 + 2 * (80 + 12));
    EXPECT_TRUE(fs::exists(pictureFile()));
    EXPECT_TRUE(fs::exists(secondFile));
}

} // namespace
} // namespace progresstest
