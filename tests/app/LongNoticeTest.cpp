#include "AppTestSupport.h"

#include "progress/NoticeView.h"

#include "ui/BlockLabel.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/TableView.h"
#include "ui/TextLayout.h"

#include "testserver/Notices.h"

#include <cstdlib>

using namespace apptest;

// Long notices on the notice board, opened from its button beside the
// tower and read by dragging the board as a player does, on each screen
// and at each scale.

namespace {

using platform::Value;

Value paragraphs(const std::vector<std::string>& texts) {
    Value content = Value::Array{};
    for (const std::string& text : texts)
        content.append(Value::Dictionary{{"type", 1}, {"content", text}});
    return content;
}

// A signed download address as the game server puts one in a notice: its
// query holds a token of 256 hex digits, 323 bytes in all.
std::string signedAddress() {
    std::string token;
    for (int i = 0; token.size() < 256; ++i)
        token += "0123456789abcdef"[(i * 7 + 3) % 16];
    return "https://dl.example.com/tower/tower-2.3.1.apk?expires=1767225600&sign=" + token;
}

// The same log as one paragraph of 61 lines, 11.6 KB.
std::string logInOneParagraph() {
    const std::vector<std::string> log = testserver::updateLog();
    std::string paragraph = log.front();
    for (std::size_t i = 1; i < log.size(); ++i)
        paragraph += "\n" + log[i];
    return paragraph;
}

struct Screen {
    double height;
    int scale;
};

class LongNoticeTest : public AppTest, public ::testing::WithParamInterface<Screen> {
  protected:
    double height() const override { return GetParam().height; }
    int scale() const override { return GetParam().scale; }

    // Starts past the guide with the notices the server holds shown at the
    // start, and opens the board on the first: none when it does not open.
    NoticeView* openTheBoard() {
        server.setData("1048", Value::Dictionary{{"show", "1"}});
        startPastTheGuide();
        closeTaskBanners();
        tapNoticeButton();
        NoticeView* board = panel<NoticeView>(NoticeView::kTag);
        if (board != nullptr) {
            EXPECT_TRUE(waitMeasured(*board));
        }
        return board;
    }
    // A long notice is measured off the main thread: its paragraphs come back a few turns later.
    bool waitMeasured(const NoticeView& board) {
        return waitUntil([&board] { return !board.isMeasuring(); });
    }
    // Opens notice `index` by a tap on its title, below the open notice's
    // end or under the list's top, with `texts` as the server's answer.
    void openNotice(NoticeView& board, int index, const std::vector<std::string>& texts) {
        server.setData("1061",
                       Value::Dictionary{{"id", std::to_string(index + 1)}, {"new", paragraphs(texts)}});
        tapView(board.titleCell(index).get());
        ASSERT_EQ(board.currentIndex(), index);
        ASSERT_TRUE(waitMeasured(board));
    }
    // The paragraphs' labels of the open notice, top to bottom.
    std::vector<const ui::BlockLabel*> labels(const NoticeView& board) {
        std::vector<const ui::BlockLabel*> found;
        if (ui::TableViewCellPtr cell = board.contentCell())
            for (const ui::ViewPtr& view : cell->contentView()->subviews())
                if (const auto* label = dynamic_cast<const ui::BlockLabel*>(view.get()))
                    found.push_back(label);
        return found;
    }
    // The label holds `part` in its lines, one after the other (a line end
    // or nothing between two), each at or below the one before and within
    // the label's height.
    static void expectLinesHold(const ui::BlockLabel& label, const std::string& part) {
        const std::vector<ui::TextLayout::Line>& lines = label.block().lines;
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().start, 0u);
        EXPECT_EQ(lines.back().end, part.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(label.lineText(i),
                      std::string_view(part).substr(lines[i].start, lines[i].end - lines[i].start));
            EXPECT_GT(lines[i].baseline, i > 0 ? lines[i - 1].baseline : 0.0) << "line " << i + 1;
            EXPECT_LE(lines[i].baseline, label.frame().size.height) << "line " << i + 1;
            if (i == 0) continue;
            const std::size_t gap = lines[i].start - lines[i - 1].end;
            EXPECT_LE(gap, 3u) << "line " << i + 1;
            for (std::size_t b = lines[i - 1].end; b < lines[i].start; ++b)
                EXPECT_TRUE(part[b] == '\n' || part[b] == '\r' || static_cast<unsigned char>(part[b]) >= 0x80)
                    << "line " << i + 1;
        }
    }
    // The label drawn whole: every line measured with any ink is laid out
    // and drawn, and none other.
    static void expectEveryLineDrawn(const ui::BlockLabel& label) {
        std::size_t inked = 0;
        for (const ui::TextLayout::Line& line : label.block().lines)
            if (!line.ink.isEmpty()) ++inked;
        ui::Image::draw(label.frame().size, 2, [&label](ui::Canvas& canvas) {
            const_cast<ui::BlockLabel&>(label).drawRect(canvas);
        });
        EXPECT_EQ(label.linesLaidOut(), inked) << label.text();
    }
    // Drags the board up, a finger's sweep at a time, until the open
    // notice's last line stands in the board's list; `shown`: the window
    // drawn after each sweep, as a player sees it.
    void readToTheEnd(const NoticeView& board, bool shown = false) {
        // The list's place in the window (its own origin moves as it scrolls).
        const ui::TableView& table = *board.tableView();
        const ui::Rect list(table.superview()->convertPoint(table.frame().origin, nullptr),
                            table.frame().size);
        auto lastInSight = [&] {
            std::vector<const ui::BlockLabel*> shown = labels(board);
            if (shown.empty()) return false;
            const ui::Rect last = windowFrame(*shown.back());
            return last.maxY() > list.minY() && last.maxY() <= list.maxY();
        };
        // Some 400 points a sweep: a list of 2,600 lines takes a hundred.
        for (int i = 0; i < 250 && !lastInSight(); ++i) {
            host->drag({list.center().x, list.maxY() - 40}, {list.center().x, list.minY() + 40}, 0.3);
            host->advance(1);
            if (shown) host->render();
        }
        ASSERT_TRUE(lastInSight());
    }
    // The open notice shows `texts` whole, one after the other: each
    // paragraph in labels one below the other, each laid out whole and
    // tall enough for all its lines, which hold its text in order (a line
    // end between two of them left out); what follows, `after`.
    void expectShownWhole(const NoticeView& board, const std::vector<std::string>& texts,
                          const std::vector<std::string>& after = {}) {
        const std::vector<const ui::BlockLabel*> shown = labels(board);
        std::size_t next = 0;
        for (std::size_t p = 0; p < texts.size(); ++p) {
            const std::string& text = texts[p];
            std::size_t at = 0;
            const ui::BlockLabel* above = nullptr;
            while (next < shown.size() && (above == nullptr || at < text.size())) {
                const ui::BlockLabel& label = *shown[next];
                if (above != nullptr) {
                    EXPECT_EQ(label.frame().minY(), above->frame().maxY()) << "paragraph " << p + 1;
                    if (text[at] == '\n') ++at;
                }
                const std::string& part = label.text();
                ASSERT_EQ(text.compare(at, part.size(), part), 0) << "paragraph " << p + 1 << " at " << at;
                // Every line of it in the label's bounds, none beyond.
                SCOPED_TRACE("paragraph " + std::to_string(p + 1) + " at " + std::to_string(at));
                expectLinesHold(label, part);
                EXPECT_LE(label.frame().size.height, NoticeView::kMaxLabelHeight);
                at += part.size();
                above = &label;
                ++next;
            }
            ASSERT_EQ(at, text.size()) << "paragraph " << p + 1;
        }
        ASSERT_EQ(shown.size(), next + after.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(shown[next + i]->text(), after[i]);
    }
    void shoot(const std::string& name) {
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR")) {
            host->render();
            host->compositor().writePng(std::string(dir) + "/" + name + "-" +
                                        std::to_string(static_cast<int>(height())) + "x" +
                                        std::to_string(scale()) + ".png");
        }
    }
};

// The update log of 61 paragraphs, the same log as one paragraph of 61
// lines (11.6 KB, some 4,000 points high: in labels one below the other),
// and a notice with a signed download address (one word of 280 bytes in
// its query, wrapped over its lines) are each shown whole, down to their
// last line, which the player reaches by dragging the board.
TEST_P(LongNoticeTest, AnUpdateLogAndASignedAddressAreShownWhole) {
    const std::vector<std::string> log = testserver::updateLog();
    const std::string oneParagraph = logInOneParagraph();
    const std::vector<std::string> download{"云塔 2.3.1 版本已发布，新版本的下载地址：" + signedAddress(),
                                            "下载后请覆盖安装，您的大楼与楼币都会保留。"};
    server.setData(
        "1060",
        Value::Dictionary{{"list", Value::Array{Value::Dictionary{{"id", "1"}, {"title", "更新说明"}},
                                                Value::Dictionary{{"id", "2"}, {"title", "更新说明（一段）"}},
                                                Value::Dictionary{{"id", "3"}, {"title", "新版本下载"}}}},
                          {"new", paragraphs(log)}});
    NoticeView* board = openTheBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->currentIndex(), 0);
    expectShownWhole(*board, log);
    readToTheEnd(*board);
    shoot("notice-update-log-end");

    struct Notice {
        int index;
        std::vector<std::string> texts;
        const char* shot;
    } notices[] = {{1, {oneParagraph}, "notice-one-paragraph-end"}, {2, download, "notice-download-address"}};
    for (const Notice& notice : notices) {
        SCOPED_TRACE(notice.shot);
        openNotice(*board, notice.index, notice.texts);
        expectShownWhole(*board, notice.texts);
        readToTheEnd(*board);
        shoot(notice.shot);
    }
    endGame();
}

// Paragraphs whose lines cost pango most, each one notice: a winners'
// list of 2,600 lines of 24 characters, words just within the longest run
// laid out whole, one-character lines, and letters under three accents
// each, more bytes to a line than most text has (a label of 1000 points
// would hold more than it lays out). Each is
// shown whole, down to its last line, in labels that show all of their
// text, and no layout, of a label or of a piece measured, takes more than a
// few KiB. A line of letters under sixty accents, which no label shows
// whole, ends its notice with the line saying the rest is left out.
TEST_P(LongNoticeTest, ParagraphsOfCostlyShapesAreShownWholeLaidOutInSmallPieces) {
    auto repeated = [](const std::string& unit, std::size_t bytes) {
        std::string text;
        while (text.size() + unit.size() <= bytes)
            text += unit;
        return text;
    };
    const std::size_t runBytes = ui::TextLayout::maxBytesInRun(
        ui::TextLayout::Options::box({260, -1}, 0, ui::TextAlignment::Left, ui::LineBreakMode::WordWrap), 12);
    struct Notice {
        const char* title;
        std::string text;
        const char* shot;
    } notices[] = {
        {"获奖名单", testserver::winnersList(), "notice-winners-end"},
        {"长词", repeated(std::string(runBytes - 10, 'w') + " ", NoticeView::kMaxTextBytes),
         "notice-words-end"},
        {"单字", repeated("字\n", 8192), "notice-lines-end"},
        {"重音", repeated(repeated("e\u0301\u0302\u0303", 100) + " ", 20000), "notice-accents-end"},
    };
    Value titles = Value::Array{};
    for (const Notice& notice : notices)
        titles.append(Value::Dictionary{{"id", std::to_string(titles.count() + 1)}, {"title", notice.title}});
    titles.append(Value::Dictionary{{"id", std::to_string(titles.count() + 1)}, {"title", "叠音"}});
    server.setData("1060", Value::Dictionary{{"list", titles}, {"new", paragraphs({notices[0].text})}});
    ui::TextLayout::resetForTests();
    NoticeView* board = openTheBoard();
    ASSERT_NE(board, nullptr);
    for (int index = 0; index < static_cast<int>(std::size(notices)); ++index) {
        const Notice& notice = notices[index];
        SCOPED_TRACE(notice.title);
        if (index > 0) openNotice(*board, index, {notice.text});
        expectShownWhole(*board, {notice.text});
        readToTheEnd(*board);
        shoot(notice.shot);
    }
    EXPECT_LE(ui::TextLayout::mostBytesLaidOut(), ui::TextLayout::kBlockBytes);

    const std::string heaped = repeated("a" + repeated("\u0301", 120) + " ", 6000);
    openNotice(*board, static_cast<int>(std::size(notices)), {heaped});
    const std::vector<const ui::BlockLabel*> shown = labels(*board);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.back()->text(), NoticeView::kCutLine);
    endGame();
}

// The same log as one paragraph again and again, one byte past the
// notice's room: every paragraph shows whole but the last, which loses its
// last character, and the notice ends with the line saying the rest is
// left out.
TEST_P(LongNoticeTest, ANoticeOneBytePastItsRoomEndsWithALine) {
    const std::string oneParagraph = logInOneParagraph();
    std::vector<std::string> texts;
    std::size_t room = NoticeView::kMaxTextBytes;
    while (oneParagraph.size() <= room) {
        texts.push_back(oneParagraph);
        room -= oneParagraph.size();
    }
    // The last: the log's start, and full stops to one byte past the room.
    ASSERT_GT(room, 8u);
    std::string last(ui::TextLayout::startWithin(oneParagraph, room - 8));
    last.append(room + 1 - last.size(), '.');
    texts.push_back(last);
    server.setData(
        "1060", Value::Dictionary{{"list", Value::Array{Value::Dictionary{{"id", "1"}, {"title", "连载"}}}},
                                  {"new", paragraphs(texts)}});
    NoticeView* board = openTheBoard();
    ASSERT_NE(board, nullptr);
    std::vector<std::string> shown = texts;
    shown.back().pop_back();
    expectShownWhole(*board, shown, {NoticeView::kCutLine});
    readToTheEnd(*board);
    shoot("notice-past-its-room-end");
    endGame();
}

// Paragraphs whose lines pango finds of other heights laid out again
// together (an emoji's line after a Latin one, emoji after Chinese, one
// cluster of twenty emoji joined, Thai, Devanagari, Arabic and Korean among
// Chinese) show every line measured for their labels, none cut with "…"
// and none left out, and the notice ends where they end. A notice with a
// word too long to lay out whole still ends with the line saying the rest
// is left out.
TEST_P(LongNoticeTest, EveryLineMeasuredForALabelIsDrawn) {
    std::string party = "新年快乐 ", chain;
    for (int i = 0; i < 18; ++i)
        party += "🎉";
    for (int i = 0; i < 20; ++i)
        chain += std::string(i > 0 ? "\u200D" : "") + (i % 2 ? "👩" : "👨");
    // Words of four scripts among Chinese, in paragraphs of a few hundred bytes.
    const char* const words[] = {"สวัสดีครับ",    "नमस्ते",           "مرحبا بالعالم",
                                 "안녕하세요", "欢迎入住云塔，", "新楼层开放。"};
    std::vector<std::string> mixed(12);
    for (std::size_t i = 0; i < 12 * 40; ++i)
        mixed[i / 40] += std::string(words[(i * 7 + i / 40) % std::size(words)]) + (i % 3 ? " " : "");
    std::vector<std::string> texts{"Hi\n🎉", party, chain};
    texts.insert(texts.end(), mixed.begin(), mixed.end());
    Value titles = Value::Array{Value::Dictionary{{"id", "1"}, {"title", "节日"}},
                                Value::Dictionary{{"id", "2"}, {"title", "长词"}}};
    server.setData("1060", Value::Dictionary{{"list", titles}, {"new", paragraphs(texts)}});
    NoticeView* board = openTheBoard();
    ASSERT_NE(board, nullptr);
    expectShownWhole(*board, texts);
    for (const ui::BlockLabel* label : labels(*board))
        expectEveryLineDrawn(*label);
    const std::vector<const ui::BlockLabel*> shown = labels(*board);
    EXPECT_EQ(shown.at(0)->block().lines.size(), 2u);
    EXPECT_GE(shown.at(1)->block().lines.size(), 2u);
    readToTheEnd(*board);
    shoot("notice-lines-of-other-heights");

    const std::size_t runBytes = ui::TextLayout::maxBytesInRun(
        ui::TextLayout::Options::box({260, -1}, 0, ui::TextAlignment::Left, ui::LineBreakMode::WordWrap), 12);
    openNotice(*board, 1, {"开头 " + std::string(runBytes + 10, 'w')});
    ASSERT_GE(labels(*board).size(), 2u);
    EXPECT_EQ(labels(*board).back()->text(), NoticeView::kCutLine);
    endGame();
}

// A notice of 64 KB, 25 paragraphs of some 2.5 KB each, opened from its title
// and read to its end with the window drawn at every sweep: the labels
// together keep a few screens of lines laid out (each with its picture),
// not every line read, and the lines in sight are drawn; the game ended,
// none are kept.
TEST_P(LongNoticeTest, ABoardKeepsAFewScreensOfLinesLaidOut) {
    const std::vector<std::string> log = testserver::updateLog();
    std::vector<std::string> texts;
    std::size_t all = 0;
    for (std::size_t p = 0; p < 25; ++p) {
        std::string text;
        for (std::size_t i = 0; text.size() < 2400; ++i)
            text += log[(i + p) % log.size()];
        texts.push_back(text);
        all += text.size();
    }
    ASSERT_LE(all, NoticeView::kMaxTextBytes); // shown whole
    server.setData(
        "1060", Value::Dictionary{{"list", Value::Array{Value::Dictionary{{"id", "1"}, {"title", "活动"}},
                                                        Value::Dictionary{{"id", "2"}, {"title", "连载"}}}},
                                  {"new", paragraphs({"节日期间，所有装修主题八折出售。"})}});
    NoticeView* board = openTheBoard();
    ASSERT_NE(board, nullptr);
    host->render();
    EXPECT_GT(ui::BlockLabel::linesKept(), 0u);
    auto laidOut = [&] {
        std::size_t lines = 0;
        for (const ui::BlockLabel* label : labels(*board))
            lines += label->linesLaidOut();
        return lines;
    };
    auto measured = [&] {
        std::size_t lines = 0;
        for (const ui::BlockLabel* label : labels(*board))
            lines += label->block().lines.size();
        return lines;
    };
    openNotice(*board, 1, texts);
    expectShownWhole(*board, texts);
    readToTheEnd(*board, true);
    ASSERT_GT(measured(), 3 * ui::BlockLabel::kKeptLines);
    EXPECT_LE(laidOut(), ui::BlockLabel::kKeptLines);
    EXPECT_LE(ui::BlockLabel::linesKept(), ui::BlockLabel::kKeptLines);
    // The last label's lines in the list's sight are laid out and drawn.
    EXPECT_GT(labels(*board).back()->linesLaidOut(), 0u);
    shoot("notice-read-to-its-end");
    endGame();
    EXPECT_EQ(ui::BlockLabel::linesKept(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Screens, LongNoticeTest, ::testing::Values(Screen{568, 1}, Screen{480, 2}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.height)) + "x" +
                                    std::to_string(info.param.scale);
                         });

} // namespace
