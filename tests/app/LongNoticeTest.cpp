#include "AppTestSupport.h"

#include "progress/NoticeView.h"

#include "ui/TableView.h"

#include "testserver/Notices.h"

#include <cstdlib>

using namespace apptest;

// Long notices on the notice board, opened from its button beside the
// tower and read by dragging the board as a player does.

namespace {

using platform::Value;

Value paragraphs(const std::vector<std::string>& texts) {
    Value content = Value::Array{};
    for (const std::string& text : texts)
        content.append(Value::Dictionary{{"type", 1}, {"content", text}});
    return content;
}

struct LongNoticeTest : AppTest {
    // The paragraphs' labels of the open notice, top to bottom.
    std::vector<const ui::Label*> labels(const NoticeView& board) {
        std::vector<const ui::Label*> found;
        if (ui::TableViewCellPtr cell = board.contentCell())
            for (const ui::ViewPtr& view : cell->contentView()->subviews())
                if (const auto* label = dynamic_cast<const ui::Label*>(view.get())) found.push_back(label);
        return found;
    }
    // Drags the board up, a finger's sweep at a time, until the open
    // notice's last label stands whole in the board's list.
    void readToTheEnd(const NoticeView& board) {
        // The list's place in the window (its own origin moves as it scrolls).
        const ui::TableView& table = *board.tableView();
        const ui::Rect list(table.superview()->convertPoint(table.frame().origin, nullptr),
                            table.frame().size);
        auto lastInSight = [&] {
            std::vector<const ui::Label*> shown = labels(board);
            if (shown.empty()) return false;
            const ui::Rect last = windowFrame(*shown.back());
            return last.minY() >= list.minY() && last.maxY() <= list.maxY();
        };
        for (int i = 0; i < 40 && !lastInSight(); ++i) {
            host->drag({list.center().x, list.maxY() - 40}, {list.center().x, list.minY() + 40}, 0.3);
            host->advance(1);
        }
        ASSERT_TRUE(lastInSight());
    }
    void shoot(const std::string& name) {
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR")) {
            host->render();
            host->compositor().writePng(std::string(dir) + "/" + name + ".png");
        }
    }
};

// An update log of 61 paragraphs is shown whole: every paragraph has its
// label, laid out uncut, down to the last, which the player reaches by
// dragging the board. A notice of more text than the board lays out shows
// what fits and ends with a line saying the rest is left out.
TEST_F(LongNoticeTest, AnUpdateLogIsShownWholeAndALongerNoticeEndsWithALine) {
    const std::vector<std::string> log = testserver::updateLog();
    std::string chapter; // a long paragraph, of which a notice's label shows a part
    while (chapter.size() < 20000)
        chapter += "新楼层开放，欢迎入住云塔。";
    const std::vector<std::string> tooLong(6, chapter);
    server.setData("1048", Value::Dictionary{{"show", "1"}});
    server.setData(
        "1060", Value::Dictionary{{"list", Value::Array{Value::Dictionary{{"id", "1"}, {"title", "更新说明"}},
                                                        Value::Dictionary{{"id", "2"}, {"title", "连载"}}}},
                                  {"new", paragraphs(log)}});
    server.setData("1061", Value::Dictionary{{"id", "2"}, {"new", paragraphs(tooLong)}});
    startPastTheGuide();
    closeTaskBanners();

    tapNoticeButton();
    auto* board = panel<NoticeView>(NoticeView::kTag);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->currentIndex(), 0);
    std::vector<const ui::Label*> shown = labels(*board);
    ASSERT_EQ(shown.size(), log.size());
    for (std::size_t i = 0; i < log.size(); ++i)
        EXPECT_EQ(shown[i]->laidOutText(), log[i]) << "paragraph " << i + 1;
    readToTheEnd(*board);
    shoot("notice-update-log-end");

    // The second notice, below the first's end.
    tapView(board->titleCell(1).get());
    ASSERT_EQ(board->currentIndex(), 1);
    readToTheEnd(*board);
    shoot("notice-past-its-room-end");
    shown = labels(*board);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_LT(shown.size(), tooLong.size() + 1) << "some paragraphs are left out";
    EXPECT_EQ(shown.back()->text(), NoticeView::kCutLine);
    for (std::size_t i = 0; i + 1 < shown.size(); ++i)
        EXPECT_TRUE(chapter.starts_with(shown[i]->text())) << "paragraph " << i + 1;
    endGame();
}

} // namespace
