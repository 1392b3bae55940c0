/*
 * Drives the renovation panel through the RenovationTest fixture: each test opens the panel with a
 * built data dictionary, then checks the tabs, the cells, the once-a-second reload, the preview
 * art and its download, and the unlock animation. Time moves only through second() and
 * host->advance(), and background work finishes only on drain(), so each step's effects are
 * checked in a fixed order. Table-driven tests close the panel by RenovationView::kTag at the end
 * of each case so the next openRenovation starts fresh. The last group runs against the real model
 * (General, FloorInfo, DecorationFloorBox) instead of hand-built rows.
 */
#include "RenovationSupport.h"

#include "panels/DecorationTypeView.h"

#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/NotifyView.h"
#include "shell/QYLoadingView.h"
#include "shell/SystemInfo.h"

#include "model/DecorationFloorBox.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/General.h"

#include "ui/Application.h"

#include "testserver/TestServer.h"

#include <algorithm>
#include <cmath>
#include <future>

namespace {

using paneltest::RenovationTest;
using V = platform::Value;

// Fixture shared by every test below; it adds two helpers to the panel harness.
struct RenovationViewTest : RenovationTest {
    // Offer start time for active(): the fixture clock as a whole number, so a countdown built
    // from it starts at its full length.
    std::int64_t now() const { return static_cast<std::int64_t>(clock.now()); }
    // Tabs are compared by their Normal-state title only.
    static std::string title(const ui::Button& button) { return button.title(ui::Button::State::Normal); }
};

// ---- Tabs and guide

TEST_F(RenovationViewTest, TheTypeChoosesTheFirstTab) {
    // Each case pairs the incoming "type" value with the tab it should select. Types 1, 3 and 4
    // select tabs 0, 2 and 3; a missing type, 7 and 0 all fall back to tab 0.
    const struct {
        V type;
        int tab;
        const char* what;
    } cases[] = {{3, 2, "storage"},   {4, 3, "limited time"}, {1, 0, "shops"},
                 {V(), 0, "no type"}, {7, 0, "out of range"}, {0, 0, "zero"}};
    for (const auto& c : cases) {
        // One row goes into each of the four lists, so whichever tab is chosen, the table must
        // show exactly one row.
        V info =
            data(1, V::Array{shop(6001, 5, 0, 800)}, V::Array{house(5001, 0, 800)},
                 V::Array{warehouse(12000)}, V::Array{active(6502, 999, 30, 3600, now(), V::Dictionary{})});
        info.set("type", c.type);
        auto panel = openRenovation(info);
        ASSERT_TRUE(panel) << c.what;
        EXPECT_EQ(panel->currentSelectedType(), c.tab) << c.what;
        // Tab buttons are tagged kTabTag plus their index, so the selected button also proves
        // which tab was picked.
        EXPECT_EQ(panel->selectedButton()->tag(), RenovationView::kTabTag + c.tab) << c.what;
        EXPECT_EQ(panel->tableView()->numberOfRows(), 1) << c.what;
        // Closing inside the loop frees the tag so the next case opens a fresh panel.
        scene->closeViewByTag(RenovationView::kTag);
    }
}

TEST_F(RenovationViewTest, LayoutOnTheTallScreen) {
    auto panel = openRenovation(data(1, V::Array{shop(6001, 4)}));
    ASSERT_TRUE(panel);
    // The tall screen is 568 points high; the tab offsets and table frame below are laid out for
    // that height.
    EXPECT_EQ(panel->frame().size.height, 568);
    EXPECT_EQ(panel->viewTitle()->text(), "装修");
    const auto& tabs = panel->tabStrip()->buttons();
    ASSERT_EQ(tabs.size(), 4u);
    const char* titles[] = {"商 铺", "住 宅", "仓 库", "活 动"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(title(*tabs[i]), titles[i]);
        // Tabs sit 79.5 points apart starting at x 2, so they land at 2, 81.5, 161 and 240.5.
        EXPECT_DOUBLE_EQ(tabs[i]->frame().origin.x, 2 + 79.5 * i);
        EXPECT_DOUBLE_EQ(tabs[i]->frame().origin.y, 80);
    }
    // The table starts at y 116, just under the tabs at y 80, and its height is 306 + 58 = 364.
    EXPECT_EQ(panel->tableView()->frame(), ui::Rect(12, 116, 296, 306 + 58));
}

TEST_F(RenovationViewTest, ATapOnTheShownTabDoesNothing) {
    auto panel = openRenovation(data(1, V::Array{shop(6001, 4)}, V::Array{house(5001, 0, 0)}));
    ASSERT_TRUE(panel);
    // Opening the panel plays the click sound once, so later counts are measured from this
    // baseline.
    long clicks = plays("buttonClick.wav");
    EXPECT_EQ(clicks, 1) << "the first show clicks";
    tap(*panel->tabStrip()->buttons()[0]);
    // Tapping the tab already shown plays no sound and does nothing else.
    EXPECT_EQ(plays("buttonClick.wav"), clicks);
    tap(*panel->tabStrip()->buttons()[1]);
    EXPECT_EQ(plays("buttonClick.wav"), clicks + 1);
    EXPECT_EQ(panel->currentSelectedType(), 1);
    // The house tab uses HouseAndWareHouseCell rather than a shop cell.
    EXPECT_TRUE(cell<HouseAndWareHouseCell>(*panel, 0));
    // The guide is not running here, so no guide step is shown.
    EXPECT_TRUE(guide.shown.empty());
}

TEST_F(RenovationViewTest, TheGuideShowsItsStepsAndFreezesTheList) {
    // The guide shows the step after its current one on opening (3 gives 4, 15 gives 16); moving
    // to the house tab always shows step 5.
    const struct { int step, shown; } cases[] = {{3, 4}, {15, 16}};
    for (const auto& c : cases) {
        guide.running = true;
        guide.step = c.step;
        guide.shown.clear();
        auto panel = openRenovation(data(1, V::Array{shop(6001, 4)}, V::Array{house(5001, 0, 0)}));
        ASSERT_TRUE(panel);
        EXPECT_EQ(guide.shown, std::vector<int>{c.shown});
        // While the guide runs, the list cannot scroll, both before and after the tab change.
        EXPECT_FALSE(panel->tableView()->isScrollEnabled());
        tap(*panel->tabStrip()->buttons()[1]);
        EXPECT_EQ(guide.shown, (std::vector<int>{c.shown, 5}));
        EXPECT_FALSE(panel->tableView()->isScrollEnabled());
        scene->closeViewByTag(RenovationView::kTag);
    }
}

TEST_F(RenovationViewTest, AnEmptyTabShowsItsText) {
    // The dictionary has type 1 (shops) but no shop list, so the first tab is empty while the
    // house tab has a row.
    auto panel = openRenovation(V::Dictionary{{"type", 1}, {"house", V::Array{house(5001, 0, 0)}}});
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->tableView()->numberOfRows(), 0);
    const auto& label = panel->showLabel();
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), "暂时没有可以建造的楼层");
    // The empty-state label sits at y 220, is centred at x 160 and is at most 180 points wide.
    EXPECT_DOUBLE_EQ(label->frame().origin.y, 220);
    EXPECT_NEAR(label->frame().center().x, 160, 0.01);
    EXPECT_LE(label->frame().size.width, 180);
    tap(*panel->tabStrip()->buttons()[1]);
    // The label is hidden as soon as a tab that has rows is shown.
    EXPECT_TRUE(label->isHidden());
}

TEST_F(RenovationViewTest, TheLimitedTimeTabReloadsEverySecondAlsoWhileDragged) {
    V sale = V::Dictionary{{"1", "1"}};
    auto panel =
        openRenovation(data(4, V::Array{}, {}, {}, V::Array{active(6502, 999, 30, 3600, now(), sale)}));
    ASSERT_TRUE(panel);
    auto row = cell<ShopActiveCell>(*panel, 0);
    ASSERT_TRUE(row);
    // A 3600 s offer reads 01:00:00; each second() tick takes one second off the text.
    EXPECT_EQ(row->timeLabel()->text(), "剩余时间 01:00:00");
    second();
    EXPECT_EQ(row->timeLabel()->text(), "剩余时间 00:59:59");
    // Tracking is the run-loop mode used while the list is dragged. The timer must still fire in
    // it, which is why the text reaches 00:59:58 after this tick.
    host->runLoop().setMode(platform::RunLoopMode::Tracking);
    second();
    host->runLoop().setMode(platform::RunLoopMode::Default);
    // The cell is fetched again because the reload may have rebuilt it.
    EXPECT_EQ(cell<ShopActiveCell>(*panel, 0)->timeLabel()->text(), "剩余时间 00:59:58");
    // Other tabs stand still.
    tap(*panel->tabStrip()->buttons()[0]);
    // The timer keeps running after leaving the limited-time tab; closing the panel is what stops
    // it.
    EXPECT_TRUE(panel->timerRunning());
    scene->closeViewByTag(RenovationView::kTag);
    EXPECT_FALSE(panel->timerRunning());
}

// ---- Rows

TEST_F(RenovationViewTest, RowsByLockType) {
    // One case per lock type: cell class, condition text (locked cells only), flag image, currency
    // icon and price text. An empty string means the element has no image or text.
    const struct {
        V row;
        const char* cellName;
        const char* condition; // locked rows
        const char* flag;
        const char* icon; // "" none
        const char* price;
    } cases[] = {
        {shop(6003, 1, 12), "ShopLockedCell", "需要楼层: 12", "qy_flag_locked.png", "", ""},
        {shop(6003, 2, 3, 5), "ShopLockedCell", "理想工作: 3", "qy_flag_unlock.png", "qy_show_gems.png", "5"},
        {shop(6003, 3, 15000, 7), "ShopLockedCell", "货物容量: 1.5万", "qy_flag_unlock.png",
         "qy_show_gems.png", "7"},
        {shop(6003, 4), "ShopUnlockCell", "", "qy_flag_free.png", "", ""},
        {shop(6003, 5, 0, 12000), "ShopUnlockCell", "", "qy_flag_cost.png", "qy_show_coin.png", "1.2万"},
        {shop(6003, 6, 0, 20), "ShopUnlockCell", "", "qy_flag_cost.png", "qy_show_gems.png", "20"},
        {shop(6003, 9, 0, 20), "ShopUnlockCell", "", "", "", ""},
    };
    for (const auto& c : cases) {
        auto panel = openRenovation(data(1, V::Array{c.row}));
        ASSERT_TRUE(panel);
        auto row = cell(*panel, 0);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->className(), c.cellName);
        EXPECT_EQ(row->titleLabel()->text(), "便利店");
        // Icons are compared as layer contents (loadCGImageNamed) and flags as image-view images
        // (loadNamed). An empty name expects nullptr.
        ui::ImagePtr icon = *c.icon ? ImageCache::loadCGImageNamed(c.icon) : nullptr;
        ui::ImagePtr flag = *c.flag ? ImageCache::loadNamed(c.flag) : nullptr;
        const ShopYieldLine* yield = nullptr;
        if (auto locked = std::dynamic_pointer_cast<ShopLockedCell>(row)) {
            EXPECT_EQ(locked->conditionLabel()->text(), c.condition);
            EXPECT_EQ(locked->flagImageView()->image(), flag) << c.condition;
            // A locked row hides both its money text and its money flag exactly when it has no
            // price.
            bool priced = *c.price != 0;
            EXPECT_EQ(locked->moneyText()->isHidden(), !priced) << c.condition;
            EXPECT_EQ(locked->moneyFlagLayer()->isHidden(), !priced) << c.condition;
            if (priced) {
                EXPECT_EQ(locked->moneyText()->string(), c.price);
            }
            yield = &locked->yieldLine();
        } else if (auto buyable = std::dynamic_pointer_cast<ShopUnlockCell>(row)) {
            EXPECT_EQ(buyable->flagImageView()->image(), flag) << c.flag;
            if (flag) {
                // On buyable rows the flag is drawn at 0.8 of its image width.
                EXPECT_DOUBLE_EQ(buyable->flagImageView()->frame().size.width, flag->size().width * 0.8);
            }
            EXPECT_EQ(buyable->conditionFlagLayer()->contents(), icon) << c.flag;
            EXPECT_EQ(buyable->conditionCountLabel()->text(), c.price);
            yield = &buyable->yieldLine();
        }
        ASSERT_TRUE(yield);
        // 1200 goods, 5400 s, 15000 coins.
        EXPECT_EQ(yield->goodLabel->text(), "1200");
        EXPECT_EQ(yield->timerLabel->text(), "1.5小时");
        EXPECT_EQ(yield->coinsLabel->text(), "1.5万");
        scene->closeViewByTag(RenovationView::kTag);
    }
}

// A sale under an hour reads in minutes, longer ones in tenths of an hour.
TEST_F(RenovationViewTest, SaleTimeUnderAnHourReadsInMinutes) {
    // 90 s reads as 2 minutes and 3599 s as 60, so the minute count is not truncated. Exactly 3600
    // s switches to hours with one decimal.
    for (auto [seconds, shown] : {std::pair{60, "1分钟"}, {90, "2分钟"}, {3599, "60分钟"}, {3600, "1.0小时"}}) {
        V row = shop(6003, 5, 0, 12000);
        // Only the sale time is changed on the record before the panel reads it.
        row.objectAs<ShopStruct>()->time = seconds;
        auto panel = openRenovation(data(1, V::Array{row}));
        ASSERT_TRUE(panel);
        auto buyable = std::dynamic_pointer_cast<ShopUnlockCell>(cell(*panel, 0));
        ASSERT_TRUE(buyable);
        EXPECT_EQ(buyable->yieldLine().timerLabel->text(), shown) << seconds;
        scene->closeViewByTag(RenovationView::kTag);
    }
}

TEST_F(RenovationViewTest, HouseAndWarehousePrices) {
    // Cases cover house and warehouse rows: price, currency icon, flag, capacity text and owned
    // count. The owned count is empty for the warehouse.
    const struct {
        V row;
        int tab;
        const char* price;
        const char* icon;
        const char* flag;
        const char* count;
        const char* owned;
    } cases[] = {
        {house(5002, 5, 800), 2, "5", "qy_show_gems.png", "qy_flag_cost.png", "可住4人", "已拥有: 2"},
        {house(5002, 0, 12000), 2, "1.2万", "qy_show_coin.png", "qy_flag_cost.png", "可住4人", "已拥有: 2"},
        {house(5002, 0, 0), 2, "", "", "qy_flag_free.png", "可住4人", "已拥有: 2"},
        {warehouse(12000), 3, "12000", "qy_show_coin.png", "qy_flag_cost.png", "货物容量: 15000", ""},
        {warehouse(0), 3, "", "", "qy_flag_free.png", "货物容量: 15000", ""},
    };
    for (const auto& c : cases) {
        V rows = V::Array{c.row};
        auto panel =
            openRenovation(data(c.tab, {}, c.tab == 2 ? rows : V::Array{}, c.tab == 3 ? rows : V::Array{}));
        ASSERT_TRUE(panel);
        auto row = cell<HouseAndWareHouseCell>(*panel, 0);
        ASSERT_TRUE(row) << c.price;
        EXPECT_EQ(row->conditionCountLabel()->text(), c.price);
        EXPECT_EQ(row->conditionFlagLayer()->contents(),
                  *c.icon ? ImageCache::loadCGImageNamed(c.icon) : nullptr)
            << c.price;
        EXPECT_EQ(row->flagImageView()->image(), ImageCache::loadNamed(c.flag)) << c.price;
        EXPECT_EQ(row->countLabel()->text(), c.count);
        // ownCount reads 已拥有: 2 for both paid and free houses.
        EXPECT_EQ(row->ownCount()->text(), c.owned);
        scene->closeViewByTag(RenovationView::kTag);
    }
}

TEST_F(RenovationViewTest, LimitedTimeRows) {
    V sale = V::Dictionary{{"1", "1"}, {"2", "3"}};
    // Corner maps: sale gives corners 1 and 2; noSale, whose keys are 2, 9 and 3, gives only
    // corner 2 in the cases below.
    V noSale = V::Dictionary{{"2", "3"}, {"9", "1"}, {"3", "8"}};
    // 5 h 3 min 9 s = 18189 s, shown as 05:03:09.
    const int hours5 = 5 * 3600 + 3 * 60 + 9;
    const struct {
        V row;
        const char* countdown; // "" hidden
        const char* discount;  // "" hidden
        const char* price;
        std::vector<int> frames;
        bool free;
    } cases[] = {
        {active(6502, 999, 30, hours5, now(), sale), "剩余时间 05:03:09", "699", "999", {1, 2}, false},
        {active(6502, 999, 30, 120 * 3600, now(), sale), "剩余时间 120:00:00", "699", "999", {1, 2}, false},
        {active(6502, 999, 0, 600, now(), sale), "", "", "999", {1, 2}, false},
        {active(6502, 999, 30, 600, now(), noSale), "", "", "999", {2}, false},
        {active(6502, 999, 30, 0, now(), sale), "", "", "999", {}, false},
        {active(6501, 0, 0, 600, now(), V::Dictionary{{"5", "5"}}, true), "", "", "", {5}, true},
    };
    for (const auto& c : cases) {
        auto panel = openRenovation(data(4, {}, {}, {}, V::Array{c.row}));
        ASSERT_TRUE(panel);
        auto row = cell<ShopActiveCell>(*panel, 0);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->timeLabel()->isHidden(), *c.countdown == 0) << c.countdown;
        if (*c.countdown) {
            EXPECT_EQ(row->timeLabel()->text(), c.countdown);
        }
        EXPECT_EQ(row->saleLabel()->isHidden(), *c.discount == 0) << c.countdown;
        EXPECT_EQ(row->saleLine()->isHidden(), *c.discount == 0) << c.countdown;
        if (*c.discount) {
            EXPECT_EQ(row->saleLabel()->text(), c.discount);
        }
        if (c.free) {
            ASSERT_TRUE(row->freeImageView());
            EXPECT_FALSE(row->freeImageView()->isHidden());
            EXPECT_TRUE(row->flagImageView()->isHidden());
            EXPECT_TRUE(row->conditionCountLabel()->isHidden());
            EXPECT_TRUE(row->conditionFlagLayer()->isHidden());
        } else {
            EXPECT_EQ(row->conditionCountLabel()->text(), c.price);
            EXPECT_FALSE(row->conditionCountLabel()->isHidden());
        }
        std::vector<int> shown;
        // Corners are the floorContent subviews tagged 1 to 5. Each visible one must hold exactly
        // one mark.
        for (int corner = 1; corner <= 5; ++corner)
            if (auto frame = row->floorContent()->viewWithTag(corner); frame && !frame->isHidden()) {
                shown.push_back(corner);
                EXPECT_EQ(frame->subviews().size(), 1u) << "one mark in corner " << corner;
            }
        EXPECT_EQ(shown, c.frames) << c.countdown;
        scene->closeViewByTag(RenovationView::kTag);
    }
}

// A limited-time kind still locked shows its price and discount with the
// icon of the currency the kind costs (gems for the night market, coins for
// the duty-free shop of the data set).
TEST_F(RenovationViewTest, ALockedLimitedTimeRowPricesInItsKindsCurrency) {
    V sale = V::Dictionary{{"1", "1"}};
    const struct {
        int sysId, lockType, original;
        const char* icon;
    } cases[] = {{6502, 1, 100, "qy_show_gems.png"}, {6503, 3, 600000, "qy_show_coin.png"}};
    for (const auto& c : cases) {
        V row = active(c.sysId, c.original, 30, 3600, now(), sale);
        // The lock type is set after building, so the same offer can be priced in either currency.
        row.objectAs<ShopStruct>()->lockType = c.lockType;
        auto panel = openRenovation(data(4, {}, {}, {}, V::Array{row}));
        ASSERT_TRUE(panel);
        auto cellShown = cell<ShopActiveCell>(*panel, 0);
        ASSERT_TRUE(cellShown);
        EXPECT_EQ(cellShown->conditionFlagLayer()->contents(), ImageCache::loadCGImageNamed(c.icon))
            << c.sysId;
        // The sale price flag uses the same currency icon as the main price and stays visible.
        EXPECT_EQ(cellShown->saleFlag()->contents(), ImageCache::loadCGImageNamed(c.icon)) << c.sysId;
        EXPECT_FALSE(cellShown->saleFlag()->isHidden());
        scene->closeViewByTag(RenovationView::kTag);
    }
}

TEST_F(RenovationViewTest, AReusedLimitedTimeCellHoldsEachCornerOnce) {
    V rows = V::Array{};
    // Six offers cycle through three kinds and alternate between two corner maps, each with two
    // valid corners, so every row should show exactly two frames.
    for (int i = 0; i < 6; ++i)
        rows.append(
            active(6501 + i % 3, 999, 30, 600, now(),
                   i % 2 ? V::Dictionary{{"1", "1"}, {"4", "4"}} : V::Dictionary{{"1", "2"}, {"5", "3"}}));
    auto panel = openRenovation(data(4, {}, {}, {}, rows));
    ASSERT_TRUE(panel);
    // Three reloads rerun the cell setup. Marks added on each reload without removing the old ones
    // would break the counts below.
    for (int tick = 0; tick < 3; ++tick)
        second();
    // Scrolling down three rows of 152 points and back sends cells through the reuse pool, so rows
    // are refilled into cells that held other offers.
    panel->tableView()->setContentOffset({0, 152 * 3});
    panel->tableView()->setContentOffset({0, 0});
    for (const auto& shown : panel->tableView()->visibleCells()) {
        auto row = std::dynamic_pointer_cast<ShopActiveCell>(shown);
        ASSERT_TRUE(row);
        int tagged[6] = {};
        for (const auto& child : row->floorContent()->subviews())
            if (child->tag() >= 1 && child->tag() <= 5) ++tagged[child->tag()];
        for (int corner = 1; corner <= 5; ++corner)
            EXPECT_LE(tagged[corner], 1) << corner;
        auto record = row->info().objectAs<ShopStruct>();
        // Every corner in the row's own record has a visible frame holding one mark.
        for (const auto& [corner, mark] : record->iconPositions.dictionary()) {
            auto frame = row->floorContent()->viewWithTag(V(corner).intValue());
            ASSERT_TRUE(frame);
            EXPECT_FALSE(frame->isHidden());
            EXPECT_EQ(frame->subviews().size(), 1u);
        }
        int frames = 0;
        for (int corner = 1; corner <= 5; ++corner)
            if (auto frame = row->floorContent()->viewWithTag(corner); frame && !frame->isHidden()) ++frames;
        EXPECT_EQ(frames, 2);
    }
}

TEST_F(RenovationViewTest, AnOfferThatEndsLosesItsMarksOnTheNextReload) {
    auto panel = openRenovation(
        data(4, {}, {}, {}, V::Array{active(6502, 999, 30, 2, now(), V::Dictionary{{"1", "1"}})}));
    ASSERT_TRUE(panel);
    EXPECT_FALSE(cell<ShopActiveCell>(*panel, 0)->timeLabel()->isHidden());
    second();
    second();
    // After two ticks the offer has run out. The reload hides the countdown, the discount and the
    // corner frame, and the full price 999 shows again.
    auto row = cell<ShopActiveCell>(*panel, 0);
    EXPECT_TRUE(row->timeLabel()->isHidden());
    EXPECT_TRUE(row->saleLabel()->isHidden());
    EXPECT_TRUE(row->floorContent()->viewWithTag(1)->isHidden());
    EXPECT_EQ(row->conditionCountLabel()->text(), "999");
}

// ---- Previews and downloads

TEST_F(RenovationViewTest, BundleArtIsCutAtFourFifths) {
    // useArtServer is called before opening so the previews are built from the test bundle art.
    useArtServer();
    auto panel = openRenovation(data(1, V::Array{shop(6001, 4), shop(6002, 5, 0, 100)}));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->floorImagesDic().count(6001), 1u);
    ui::ImagePtr preview = panel->floorImagesDic().at(6001);
    // The preview is cut to 180 × 80 points and placed on the row's floor layer.
    EXPECT_EQ(preview->size(), (ui::Size{180, 80}));
    EXPECT_EQ(cell(*panel, 0)->floorLayer()->contents(), preview);
    // A point of the preview is the art's point (x + 34, y + 17) / 0.8.
    ui::ImagePtr art = ui::Image::fromFile(std::string(TOWER_BUNDLE_DIR) + "/art/6001_f.png", 2);
    for (ui::Point p : {ui::Point{150, 70}, ui::Point{5, 5}}) {
        // Preview point (150, 70) maps to art point (184 / 0.8, 87 / 0.8) = (230, 108.75), read at
        // scale 2 as pixel (460, 217). Each channel may differ by up to 12 after scaling.
        auto expected = shelltest::imagePixel(*art, static_cast<int>((p.x + 34) / 0.8 * 2),
                                              static_cast<int>((p.y + 17) / 0.8 * 2));
        auto got = shelltest::imagePixel(*preview, static_cast<int>(p.x * 2), static_cast<int>(p.y * 2));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], expected[i], 12) << p.x << "," << p.y;
    }
    // An empty disabledFloor value marks the art as ready: no spinner and no download hint.
    EXPECT_EQ(panel->disabledFloor(6001), "");
    EXPECT_TRUE(cell(*panel, 0)->loadingView()->isHidden());
    EXPECT_TRUE(cell(*panel, 0)->downloadLabel()->isHidden());
}

TEST_F(RenovationViewTest, MissingArtIsDownloadedOnATap) {
    useArtServer();
    auto panel = openRenovation(data(1, V::Array{shop(6900, 4), shop(6001, 4)}));
    ASSERT_TRUE(panel);
    auto row = cell(*panel, 0);
    // Kind 6900 has no art: its disabledFloor is "1", it shows the waiting image, and it offers a
    // download by tap.
    EXPECT_EQ(panel->disabledFloor(6900), "1");
    EXPECT_EQ(row->floorLayer()->contents(), ImageCache::loadCGImageNamed("qy_floor_wait.png"));
    EXPECT_FALSE(row->downloadLabel()->isHidden());
    EXPECT_EQ(row->downloadLabel()->text(), "点击下载图片");

    // The first answer, held until the test lets it go, refuses: the hint
    // returns, the player hears of it, nothing is sent.
    std::promise<void> gate;
    std::shared_future<void> released = gate.get_future().share();
    int answers = 0;
    // answers is incremented before the comparison. The first request blocks until the gate opens
    // and then gets 404; any later request gets a 600 × 250 PNG.
    server.handle(artPath(6900), [released, &answers](const testserver::Request&) {
        if (answers++ > 0)
            return testserver::Response::ok(shelltest::pngBytes(600, 250, {0.2, 0.6, 0.9, 1}), "image/png");
        released.wait();
        return testserver::Response::error(404);
    });
    EXPECT_FALSE(NotifyView::current());
    tap(*row);
    // While downloading, disabledFloor is "2", the spinner runs and the hint is hidden.
    EXPECT_EQ(panel->disabledFloor(6900), "2");
    EXPECT_FALSE(row->loadingView()->isHidden());
    EXPECT_TRUE(row->loadingView()->isLoading());
    EXPECT_TRUE(row->downloadLabel()->isHidden());
    tap(*row); // ignored while it downloads
    gate.set_value();
    drain();
    // Only one request reached the server, so the second tap during the download started nothing.
    EXPECT_EQ(server.requestsFor(artPath(6900)).size(), 1u);
    EXPECT_EQ(panel->disabledFloor(6900), "1");
    EXPECT_FALSE(row->downloadLabel()->isHidden());
    EXPECT_TRUE(row->loadingView()->isHidden());
    EXPECT_TRUE(NotifyView::current()) << "the failure is told";
    // A failed download sends no choice event for the row.
    EXPECT_TRUE(sent().empty());

    // The second answer brings the art: it lands in Documents, the preview shows, the next tap chooses.
    tap(*row);
    drain();
    // The art is written under Documents/download_images with the @2x name, and the preview is cut
    // and cached from it.
    EXPECT_TRUE(std::filesystem::exists(dirs.documents() / "download_images" / "6900_f@2x.png"));
    EXPECT_EQ(panel->disabledFloor(6900), "");
    ASSERT_EQ(panel->floorImagesDic().count(6900), 1u);
    EXPECT_EQ(row->floorLayer()->contents(), panel->floorImagesDic().at(6900));
    EXPECT_TRUE(row->downloadLabel()->isHidden());
    EXPECT_TRUE(sent().empty());
    tap(*row);
    // Only once the art is ready does a tap send its event, the pair (43, sysId).
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{43, 6900}}));
}

// Houses and the warehouse share one cell class: the house's preview,
// held on the queue until the cell shows the warehouse, goes only to the cache.
TEST_F(RenovationViewTest, APreviewThatComesAfterATabChangeIsOnlyCached) {
    std::promise<void> gate;
    std::shared_future<void> released = gate.get_future().share();
    // This task is queued first and holds the download queue, so the house preview cannot be made
    // until the gate opens.
    RenovationView::downloadQueue().async([released] { released.wait(); });
    auto panel = open<RenovationView>(RenovationView::kTag,
                                      data(2, {}, V::Array{house(5001, 0, 0)}, V::Array{warehouse(12000)}));
    ASSERT_TRUE(panel);
    auto row = cell(*panel, 0);
    tap(*panel->tabStrip()->buttons()[2]);
    ASSERT_EQ(cell(*panel, 0), row) << "the cell is reused";
    // Switching to the warehouse tab reuses the cell and sets its type to 2 while the house
    // preview is still waiting.
    EXPECT_EQ(row->type(), 2);
    gate.set_value();
    drain();
    ASSERT_EQ(panel->floorImagesDic().count(5001), 1u);
    ASSERT_EQ(panel->floorImagesDic().count(4001), 1u);
    // After the queue drains, both previews are cached, but the cell shows the warehouse one that
    // matches its current type.
    EXPECT_EQ(row->floorLayer()->contents(), panel->floorImagesDic().at(4001));
    int loads = panel->previewLoads();
    tap(*panel->tabStrip()->buttons()[1]);
    EXPECT_EQ(cell(*panel, 0)->floorLayer()->contents(), panel->floorImagesDic().at(5001));
    // Going back to houses takes the preview from the cache; previewLoads does not grow.
    EXPECT_EQ(panel->previewLoads(), loads) << "no second load";
}

TEST_F(RenovationViewTest, ArtThatCannotBeCutLeavesThePreviewEmpty) {
    useArtServer();
    // A downloaded file too small to cut: nothing is cached, and no download is offered.
    shelltest::writePng(dirs.documents() / "download_images" / "6901_f@2x.png", 20, 20);
    auto panel = openRenovation(data(1, V::Array{shop(6901, 4)}));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->floorImagesDic().count(6901), 0u);
    EXPECT_EQ(cell(*panel, 0)->floorLayer()->contents(), nullptr);
    // Because the file exists, disabledFloor is empty: no preview is shown, no download is
    // offered, and a tap chooses the row at once.
    EXPECT_EQ(panel->disabledFloor(6901), "");
    tap(*cell(*panel, 0));
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{43, 6901}}));
}

// ---- End to end with the model

// Twelve floors, enough gems, and no resident in a dream job: the coffee
// shop (12 floors, 1 dream job) can be unlocked for gems.
TEST_F(RenovationViewTest, AnUnlockPlaysItsAnimationWithTouchesOff) {
    startGame();
    // Gems are set high enough for the unlock, and floors 3 to 12 are created so twelve floors
    // exist.
    General::userInfo[0].gems = 1000;
    for (int n = 3; n <= 12; ++n)
        General::floorInfoMap[n].reset(FloorInfo::getNewFloorInfo(n, n));
    auto lists = DecorationFloorBox::makeLists();
    auto lockedKind = std::find_if(lists.shops.begin(), lists.shops.end(),
                                   [](const DecorationShopItem& item) { return item.lockType == 2; });
    ASSERT_NE(lockedKind, lists.shops.end()) << "the data set has a kind locked by dream jobs";
    int sysId = lockedKind->sysId;
    // The row index of the kind is its place in the shop list. Scrolling 152 points per row below
    // brings it on screen.
    std::size_t rowIndex = static_cast<std::size_t>(lockedKind - lists.shops.begin());

    // The panel is opened through the model's box rather than the test helper; the slide-in must
    // finish and queued work must drain before the rows are used.
    DecorationFloorBox::getInstance()->showBox(General::findFloor(2), 1, 2000);
    auto panel = std::dynamic_pointer_cast<RenovationView>(scene->getViewWithTag(RenovationView::kTag));
    ASSERT_TRUE(panel);
    host->advance(PopView::kSlideDuration + 0.01);
    drain();
    panel->tableView()->setContentOffset({0, 152.0 * static_cast<double>(rowIndex)});
    auto row = cell<ShopLockedCell>(*panel, static_cast<int>(rowIndex));
    ASSERT_TRUE(row);
    tap(*row);
    ASSERT_FALSE(game->alerts.empty());
    // The confirmation alert is text 3018 with the kind's price put in place of its percent sign.
    EXPECT_EQ(game->alerts.back(),
              PanelText::replacePercent(SystemInfo::getInfo(3018), std::to_string(lockedKind->money)));
    // Answering with 4 confirms the unlock: the price leaves the gems, update 2005 is recorded,
    // and the row starts animating with touches off.
    game->answerLast(4);
    EXPECT_EQ(General::userInfo[0].gems, 1000 - lockedKind->money);
    EXPECT_EQ(game->updates, std::vector<int>{2005});
    EXPECT_TRUE(row->isAnimating());
    EXPECT_TRUE(ui::Application::getInstance().isIgnoringInteractionEvents());
    EXPECT_EQ(plays("unlock.wav"), 1);

    // At 2.0 s the animation is still running, so a tap on the row creates no event.
    host->advance(2.0);
    auto before = game->events.size();
    tap(*row); // ignored: touches are off
    EXPECT_EQ(game->events.size(), before);
    // By 3.31 s in total the animation has ended, touches are back, and the sound has played only
    // once.
    host->advance(1.31);
    EXPECT_FALSE(row->isAnimating());
    EXPECT_FALSE(ui::Application::getInstance().isIgnoringInteractionEvents());
    EXPECT_EQ(plays("unlock.wav"), 1);
    // The same row index now holds a buyable cell for the same kind.
    auto buyable = cell<ShopUnlockCell>(*panel, static_cast<int>(rowIndex));
    ASSERT_TRUE(buyable) << "the unlocked kind is buyable now";
    EXPECT_EQ(buyable->info().objectAs<ShopStruct>()->sysId, sysId);
}

TEST_F(RenovationViewTest, ClosingThePanelDuringTheAnimationGivesTouchesBack) {
    auto panel = openRenovation(data(1, V::Array{shop(6003, 2, 3, 5)}));
    ASSERT_TRUE(panel);
    auto row = cell<ShopLockedCell>(*panel, 0);
    ASSERT_TRUE(row);
    // Selecting the row makes it animateCell. The refresh that follows with lock type 6 starts the
    // animation.
    panel->renovationCellDidSelected(*row);
    EXPECT_EQ(panel->animateCell(), row);
    panel->updateAfterInited(data(1, V::Array{shop(6003, 6, 0, 5)}));
    EXPECT_TRUE(row->isAnimating());
    EXPECT_TRUE(ui::Application::getInstance().isIgnoringInteractionEvents());
    host->advance(1.0);
    // Closing one second in must end the animation and give touches back at once.
    scene->closeViewByTag(RenovationView::kTag);
    EXPECT_FALSE(ui::Application::getInstance().isIgnoringInteractionEvents());
    EXPECT_FALSE(row->isAnimating());
    // Advancing past the animation's full length must not turn touches off again from a late step.
    host->advance(3.0);
    EXPECT_FALSE(ui::Application::getInstance().isIgnoringInteractionEvents());
}

TEST_F(RenovationViewTest, TheUnlockAnimationStepByStep) {
    auto panel = openRenovation(data(1, V::Array{shop(6006, 2, 1, 10)}));
    ASSERT_TRUE(panel);
    auto row = cell<ShopLockedCell>(*panel, 0);
    ASSERT_TRUE(row);
    panel->renovationCellDidSelected(*row);
    panel->updateAfterInited(data(1, V::Array{shop(6006, 6, 0, 10)}));
    // Glow views are found among the root's subviews by their 332 × 176 size.
    auto glows = [&] {
        std::vector<ui::ViewPtr> found;
        for (const auto& view : root->subviews())
            if (view->frame().size == ui::Size{332, 176}) found.push_back(view);
        return found;
    };
    // Step 1: the glow over the panel, around the row.
    ASSERT_EQ(glows().size(), 1u);
    ui::Point origin = row->convertPoint({0, 0}, root.get());
    // The glow is placed at the row's origin in root coordinates, moved 17 left and 12 up.
    EXPECT_EQ(glows()[0]->frame().origin, (ui::Point{origin.x - 17, origin.y - 12}));
    // Step 2: the price and the flag fade out.
    host->advance(0.4 + 0.5);
    EXPECT_TRUE(glows().empty());
    EXPECT_NEAR(row->moneyText()->presentationValueForKeyPath("opacity").toDouble(), 0, 1e-6);
    EXPECT_TRUE(row->lock()->superview());
    // Step 3: the lock and the shade go, the halves slide apart.
    host->advance(0.6);
    EXPECT_FALSE(row->lock()->superview());
    EXPECT_FALSE(row->shadow()->superlayer());
    // The end: the locked look is back for the next row that needs it.
    host->advance(1.9);
    EXPECT_FALSE(row->isAnimating());
    EXPECT_TRUE(row->lock()->superview());
    auto views = row->contentView()->subviews();
    // In the subview order the lock comes before the condition label, so the label is drawn above
    // it.
    EXPECT_LT(std::find(views.begin(), views.end(), row->lock()),
              std::find(views.begin(), views.end(), row->conditionLabel()))
        << "the condition line stays over the lock";
    EXPECT_TRUE(row->shadow()->superlayer());
    EXPECT_DOUBLE_EQ(row->moneyText()->presentationValueForKeyPath("opacity").toDouble(), 1);
    EXPECT_DOUBLE_EQ(row->conditionLabel()->layer().presentationValueForKeyPath("opacity").toDouble(), 1);
    EXPECT_TRUE(cell<ShopUnlockCell>(*panel, 0));
}

// The remembered row went back to the pool (another tab): nothing to
// animate, the list is new at once and touches stay on.
TEST_F(RenovationViewTest, ARememberedRowNoLongerShownIsNotAnimated) {
    auto panel = openRenovation(data(1, V::Array{shop(6006, 2, 1, 10)}, V::Array{house(5001, 0, 0)}));
    ASSERT_TRUE(panel);
    auto row = cell<ShopLockedCell>(*panel, 0);
    ASSERT_TRUE(row);
    panel->renovationCellDidSelected(*row);
    // Switching tabs sends the remembered shop row back to the pool before the refresh arrives.
    tap(*panel->tabStrip()->buttons()[1]);
    panel->updateAfterInited(data(1, V::Array{shop(6006, 6, 0, 10)}, V::Array{house(5002, 0, 0)}));
    EXPECT_FALSE(row->isAnimating());
    EXPECT_FALSE(ui::Application::getInstance().isIgnoringInteractionEvents());
    // With the row no longer shown, the refresh clears animateCell, keeps touches on, and shows
    // the new house list (5002) at once.
    EXPECT_FALSE(panel->animateCell());
    EXPECT_EQ(cell(*panel, 0)->sysId(), 5002);
}

TEST_F(RenovationViewTest, ARefreshWithoutARememberedRowShowsTheNewListAtOnce) {
    auto panel = openRenovation(data(1, V::Array{shop(6003, 2, 3, 5)}));
    ASSERT_TRUE(panel);
    // No row was selected, so the refresh replaces the list at once without turning touches off.
    panel->updateAfterInited(data(1, V::Array{shop(6003, 6, 0, 5)}));
    EXPECT_FALSE(ui::Application::getInstance().isIgnoringInteractionEvents());
    EXPECT_TRUE(cell<ShopUnlockCell>(*panel, 0));
}

// ---- Picture

// The shop tab on the tall screen: a buyable kind's preview shows its art,
// the row background and the selected tab their flat colours.
TEST_F(RenovationViewTest, PictureOfTheShopTab) {
    auto panel = openRenovation(data(
        1, V::Array{shop(6001, 5, 0, 2000), shop(6006, 2, 1, 10, "咖啡馆"), shop(6009, 1, 18, 0, "理发店")}));
    ASSERT_TRUE(panel);
    // Saves a screenshot of the screen under this name.
    shoot("panel-renovation-shops");
    // Row 0's preview stands at (25, 146): its point (150, 70) is the art's (184, 87) / 0.8.
    ui::ImagePtr art = ui::Image::fromFile(std::string(TOWER_BUNDLE_DIR) + "/art/6001_f.png", 2);
    // On screen the preview starts at (25, 146). Its point (150, 70) is screen pixel (175, 216)
    // and art point (184, 87) / 0.8, doubled for scale 2.
    auto expected =
        shelltest::imagePixel(*art, static_cast<int>(184 / 0.8 * 2), static_cast<int>(87 / 0.8 * 2));
    auto got = pixel(175, 216);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], expected[i], 12) << "preview";
    // Exact colours: the row background at (200, 256) and the selected tab at (10, 110).
    EXPECT_EQ(pixel(200, 116 + 140), (std::array<int, 3>{248, 232, 200})) << "row background";
    EXPECT_EQ(pixel(10, 80 + 30), (std::array<int, 3>{255, 226, 140})) << "selected tab";
}

} // namespace
