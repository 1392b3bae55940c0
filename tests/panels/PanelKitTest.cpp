/*
 * Tests the pieces the panels share. It checks by pixel samples the white list background on the
 * 480 and 568 point screens. It checks the tab strip's layout, its images and that it calls back
 * only on a change. It covers the list table's trailing rows, cell reuse while scrolling and
 * telling a drag from a tap, and a timer that stops once its owner view leaves the tree. It also
 * covers the text helpers, the social marks and the opening of the registered panels by tag, each
 * of which reports 42 with its tag on closing.
 */
#include "PanelTestSupport.h"

#include "panels/HouseView.h"
#include "panels/PanelKit.h"
#include "panels/ShopView.h"
#include "panels/StatView.h"
#include "panels/StorageView.h"
#include "panels/RenovationView.h"
#include "panels/DecorationTypeView.h"

#include "shell/QYGlobal.h"

#include "ui/TableView.h"

#include <typeinfo>

namespace {

using paneltest::PanelTest;

// A full-height list panel on the white background.
struct WhiteListPanel : PopView {
    // Only the background and the full-screen choice are overridden, so the pictures show nothing
    // but the shared white list drawing.
    bool isNeedFullScreen() override { return QYGlobal::isiPhone5(); }
    void drawbackGround() override { PanelBackground::drawWhiteList(*this, QYGlobal::gap()); }
};

// A list of `rows` rows of 50 points, then two empty trailing rows.
struct TrailingList : ui::TableViewDataSource, ui::TableViewDelegate {
    // The source shows `rows` rows, then two trailing rows from PanelList.
    int rows = 2;
    std::vector<int> selected;
    // Holds each cell the table handed back from its pool, so a test can find a scrolled-out cell
    // again.
    std::vector<ui::TableViewCellPtr> reused; // cells the pool gave back
    int numberOfRowsInSection(ui::TableView&, int) override { return rows + 2; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
        // Trailing rows come from PanelList; their cells have the reuse identifier "none" and no
        // selection style.
        if (path.row >= rows) return PanelList::trailingCell(table);
        ui::TableViewCellPtr cell = table.dequeueReusableCell("row");
        if (cell)
            reused.push_back(cell);
        else
            cell = ui::make<ui::TableViewCell>("row");
        return cell;
    }
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        // Taps on the trailing rows are dropped here as well.
        if (path.row < rows) selected.push_back(path.row);
    }
};

using PanelKitTest = PanelTest;

TEST_F(PanelKitTest, TheWhiteListBackgroundOnBothScreens) {
    // The tall screen adds a gap of 88 points, which moves the bottom strip and the shade down by
    // that much.
    const struct { double height, gap; } screens[] = {{480, 0}, {568, 88}};
    for (const auto& screen : screens) {
        startPanels(screen.height, 1);
        auto panel = scene ? ui::make<WhiteListPanel>(platform::Value()) : nullptr;
        panel->pop();
        host->advance(1);
        host->render();
        // On the tall screen the title strip and the fill top also sit 30 points lower.
        double down = screen.gap > 0 ? 30 : 0;
        const std::array<int, 3> title{242, 208, 150}, bottom{170, 110, 60}, fill{250, 250, 245};
        EXPECT_EQ(pixel(160, 20 + down + 15), title) << "title strip, " << screen.height;
        EXPECT_EQ(pixel(160, 394 + screen.gap + 15), bottom) << "bottom strip, " << screen.height;
        EXPECT_EQ(pixel(160, 60 + down), fill) << "fill top, " << screen.height;
        EXPECT_EQ(pixel(160, 300 + screen.gap), fill) << "fill above the shade, " << screen.height;
        // The shade fades in from the fill down to the bottom strip.
        std::array<int, 3> start = pixel(160, 303 + screen.gap + 2), end = pixel(160, 390 + screen.gap);
        // The shade's top must be within 3 of the fill in each channel, and its bottom at least 10
        // darker than the fill.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(start[i], fill[i], 3) << "shade top, " << screen.height;
            EXPECT_LT(end[i], fill[i] - 10) << "shade bottom, " << screen.height;
        }
        // Removed before the next screen size starts the scene again.
        panel->removeFromSuperview();
    }
}

TEST_F(PanelKitTest, ATabStripCallsBackOnlyForAnotherTab) {
    std::vector<int> changes;
    TabStrip::Style style;
    // Tab i sits at x0 + i × step: tab 2 is at 20 + 2 × 70 = 160.
    style.x0 = 20;
    style.step = 70;
    style.y = 60;
    style.width = 68;
    style.height = 30;
    auto strip = ui::make<TabStrip>(style, std::vector<TabStrip::Tab>(4), 0,
                                    [&](int index) { changes.push_back(index); });
    scene->controllerView()->addSubview(strip);
    auto selected = QYGlobal::capImageNamed("qy_btn_title_click3.png", 10, 0);
    auto unselected = QYGlobal::capImageNamed("qy_btn_title_click4.png", 10, 0);
    // Tapping the tab already selected calls nothing back and plays no sound.
    tap(*strip->buttons()[0]);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(sound->effects().empty());
    tap(*strip->buttons()[2]);
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(strip->selectedIndex(), 2);
    EXPECT_EQ(strip->buttons()[2]->frame(), ui::Rect(160, 60, 68, 30));
    // The selected tab gets the "click3" image and every other tab gets "click4", both capped 10
    // points at the sides.
    EXPECT_EQ(strip->buttons()[2]->backgroundImage(ui::Button::State::Normal), selected);
    EXPECT_EQ(strip->buttons()[0]->backgroundImage(ui::Button::State::Normal), unselected);

    // fullHeight moves the strip 30 points down: tab 1 of the second strip is at (20 + 70, 60 +
    // 30) = (90, 90).
    style.fullHeight = true; // a full-height panel on the tall screen
    auto lower = ui::make<TabStrip>(style, std::vector<TabStrip::Tab>(2), 1, [](int) {});
    EXPECT_EQ(lower->buttons()[1]->frame(), ui::Rect(90, 90, 68, 30));
    EXPECT_EQ(lower->buttons()[1]->backgroundImage(ui::Button::State::Normal), selected);
}

TEST_F(PanelKitTest, TrailingRowsSendNothingAndCellsComeBackFromThePool) {
    TrailingList list;
    // A 320 by 200 table 100 points down: four 50-point rows fill it.
    auto table = PanelList::makeTable(ui::Rect(0, 100, 320, 200));
    table->setDataSource(&list);
    table->setTableDelegate(&list);
    scene->controllerView()->addSubview(table);
    table->reloadData();
    ASSERT_EQ(table->numberOfRows(), 4);
    tap(*table->cellForRowAtIndexPath({0, 1}));
    tap(*table->cellForRowAtIndexPath({0, 2}));
    tap(*table->cellForRowAtIndexPath({0, 3}));
    // Of the three rows tapped, only row 1 is a data row; rows 2 and 3 are the trailing rows.
    EXPECT_EQ(list.selected, std::vector<int>{1});
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3})->reuseIdentifier(), "none");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3})->selectionStyle(),
              ui::TableViewCell::SelectionStyle::None);

    // Twenty rows: the first scrolls out, and its cell comes back for a row below.
    list.rows = 20;
    table->reloadData();
    ui::TableViewCellPtr first = table->cellForRowAtIndexPath({0, 0});
    table->setContentOffset({0, 120});
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0}));
    EXPECT_NE(std::find(list.reused.begin(), list.reused.end(), first), list.reused.end());
    ASSERT_TRUE(table->indexPathForCell(*first).has_value());
    EXPECT_GE(table->indexPathForCell(*first)->row, 4);

    // A drag scrolls and selects nothing; a tap selects.
    list.selected.clear();
    ui::Point origin = table->convertPoint({0, 0}, nullptr);
    // Dragging 100 points upward in 0.2 s scrolls the content further than 120 and must not count
    // as a tap.
    host->drag({origin.x + 100, origin.y + 150}, {origin.x + 100, origin.y + 50}, 0.2);
    host->advance(2);
    EXPECT_TRUE(list.selected.empty());
    EXPECT_GT(table->contentOffset().y, 120);
    // Without animation the jump to the top is done before the call returns.
    table->scrollToTop(false);
    EXPECT_EQ(table->contentOffset().y, 0);
    tap(*table->cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(list.selected, std::vector<int>{0});
}

TEST_F(PanelKitTest, APanelTimerStopsWithItsOwner) {
    // The timer ticks once a second, so two seconds give two ticks.
    int ticks = 0;
    auto owner = ui::make<ui::View>(ui::Rect(0, 0, 10, 10));
    scene->controllerView()->addSubview(owner);
    PanelTimer timer;
    timer.start(owner, [&] { ++ticks; });
    host->advance(2.0);
    EXPECT_EQ(ticks, 2);
    // Hidden views keep their timer; only leaving the view tree stops it.
    owner->setHidden(true); // hidden under another panel: it keeps counting
    host->advance(1.0);
    EXPECT_EQ(ticks, 3);
    // The tick after removal finds no owner on screen, so it stops the timer without calling back.
    owner->removeFromSuperview(); // closed: the next tick stops it
    host->advance(1.0);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer.isRunning());

    // A view removed and freed before its first tick never calls back.
    auto freed = ui::make<ui::View>(ui::Rect(0, 0, 10, 10));
    scene->controllerView()->addSubview(freed);
    timer.start(freed, [&] { ++ticks; });
    freed->removeFromSuperview();
    freed.reset();
    host->advance(2.0);
    EXPECT_EQ(ticks, 3);
}

TEST_F(PanelKitTest, TextsAndMarks) {
    // Every "%" is replaced, not only the first.
    EXPECT_EQ(PanelText::replacePercent("a%b%", "12"), "a12b12");
    EXPECT_EQ(PanelText::upper("Shop 便利店 abc"), "SHOP 便利店 ABC");
    // The title font and caption size follow the first of AppleLanguages. English gives the font
    // name "--unknown-1--", and Chinese and German give ArialRoundedMTBold. German alone gets the
    // smaller size, 11.
    for (const auto& [language, font, size] :
         {std::tuple{"en", "--unknown-1--", 14.0}, std::tuple{"zh-Hans", "ArialRoundedMTBold", 14.0},
          std::tuple{"de", "ArialRoundedMTBold", 11.0}}) {
        QYGlobal::setUserDefaultsObject(platform::Value::Array{language}, "AppleLanguages");
        EXPECT_EQ(PanelText::titleFont(), font) << language;
        EXPECT_EQ(PanelText::captionSize(14, 11), size) << language;
    }
    // fromType 1 to 3 name the marks; 0 gives an empty name and 4 gives no image.
    EXPECT_EQ(socialMarkName(1), "sina_icon.png");
    EXPECT_EQ(socialMarkName(2), "qy_tc_icon.png");
    EXPECT_EQ(socialMarkName(3), "qy_renren_icon.png");
    EXPECT_EQ(socialMarkName(0), "");
    EXPECT_FALSE(socialMarkImage(4));
}

TEST_F(PanelKitTest, TheRegisteredPanelsOpenByTagAndReportTheirClose) {
    const struct {
        int tag;
        const std::type_info& type;
    } panels[] = {{2004, typeid(HouseView)},
                  {2006, typeid(ShopView)},
                  {2007, typeid(StorageView)},
                  {2032, typeid(StatView)},
                  {2005, typeid(RenovationView)},
                  {2029, typeid(DecorationTypeView)}};
    for (const auto& p : panels) {
        // With null info each panel must still open, with empty forms.
        scene->showBoxWithInfo(platform::Value(), p.tag); // no data at all: empty forms
        ui::ViewPtr view = scene->getViewWithTag(p.tag);
        ASSERT_TRUE(view) << p.tag;
        // typeid on the dereferenced view gives its dynamic type, so each tag must build exactly
        // its own panel class.
        EXPECT_EQ(typeid(*view), p.type);
        scene->closeViewByTag(p.tag);
    }
    // Closing each panel reports code 42 with its tag, in the order the panels were closed.
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{
                          {42, 2004}, {42, 2006}, {42, 2007}, {42, 2032}, {42, 2005}, {42, 2029}}));
    // Tag 2018 opens no panel here.
    scene->showBoxWithInfo(platform::Value(), 2018); // never opens
    EXPECT_FALSE(scene->getViewWithTag(2018));
}

} // namespace
