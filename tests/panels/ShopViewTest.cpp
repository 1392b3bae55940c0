/*
 * Tests the shop panel (tag 2006) through its static text formatters, its layout per shop status
 * and its once-a-second timer. The fixture's `shop` builds a record in which the resident, skill
 * and addition arrays are indexed by staff slot (0, 1, 2), with slot 1 empty, while `totalArray`
 * holds the sale length, the goods and the income. `data` wraps that record as the panel's input
 * dictionary, and `now` reads the test clock so that sale end times can be set relative to it.
 * Status 1 is the idle shelf, 2 is selling and 3 is sold out. The later tests drive the panel from
 * OrderBox through `GameBridge`, so restocking, refreshing when a sale ends, and rebuilding run
 * against the model's floors and button events.
 */
#include "GameBridge.h"
#include "PanelTestSupport.h"

#include "panels/ShopView.h"

#include "shell/CunstomButton.h"
#include "shell/ProgressView.h"
#include "shell/SystemInfo.h"

#include "controller/OCCitizenInfo.h"
#include "controller/ShopBoxStruct.h"

#include "model/BoxEventManage.h"
#include "model/OrderBox.h"
#include "model/Utils.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

using paneltest::PanelTest;

// A shop "便利店" with a manager (dream job, skill 12) and a seller (skill
// 8), no buyer; one sale lasts 3630 s, uses 500 goods and earns 12000 coins.
struct ShopViewTest : PanelTest {
    // sellOutTime is an absolute clock time: in the past it means the shelves are ready, in the
    // future it means they are still being sorted or the sale is still running.
    std::shared_ptr<ShopBoxStruct> shop(int status, int sellTime = 0, int sellOutTime = 0, int total = 3630) {
        auto info = std::make_shared<ShopBoxStruct>();
        info->name = "便利店";
        info->shopStatus = status;
        info->sellTime = sellTime;
        info->sellOutTime = sellOutTime;
        auto manager = resident(20001);
        manager->setIsDreamJob(true);
        info->decorationArray = platform::Value::Array{platform::Value::object(manager), platform::Value(),
                                                       platform::Value::object(resident(20002))};
        // Skills 12 and 8 line up with the manager in slot 0 and the resident in slot 2; the null
        // in slot 1 is the missing buyer.
        info->citizenArray = platform::Value::Array{12, platform::Value(), 8};
        info->totalArray = platform::Value::Array{total, 500, 12000};
        // Additions by slot: 3 minutes, none, and 150, which later reads as a 15% rise in income.
        info->additionArray = platform::Value::Array{3, platform::Value(), 150};
        return info;
    }
    static platform::Value data(std::shared_ptr<ShopBoxStruct> info) {
        return platform::Value::Dictionary{{"shopBoxInfo", platform::Value::object(std::move(info))}};
    }
    // Truncates the clock to whole seconds, the same unit the record's times use.
    int now() const { return static_cast<int>(clock.now()); }
};

TEST_F(ShopViewTest, TimesAndValues) {
    // Below 3600 the time reads mm:ss, up to 86400 it reads hh:mm:ss, and beyond that days and
    // hours: one second past a day already shows 01 hours, and exactly one hour past shows 02.
    const std::pair<int, const char*> times[] = {
        {59, "00:59"},       {60, "01:00"},          {3599, "59:59"},        {3600, "01:00:00"},
        {86400, "24:00:00"}, {86401, "01天 01小时"}, {90000, "01天 02小时"},
    };
    for (const auto& [seconds, text] : times)
        EXPECT_EQ(PanelText::timeText(seconds), text) << seconds;
    // The 30 extra seconds in 3630 are dropped and a zero minute part is left out; 3660 shows both
    // parts.
    EXPECT_EQ(ShopView::sellLengthText(3630), "1小时");
    EXPECT_EQ(ShopView::sellLengthText(3660), "1小时1分钟");
    EXPECT_EQ(ShopView::sellLengthText(1800), "30分钟");
    // Percent additions are tenths shown rounded: 150 gives 15% and 157 gives 16%.
    EXPECT_EQ(ShopView::additionText(2, 150), "收入增加15%");
    EXPECT_EQ(ShopView::additionText(1, 157), "货物节省16%");
    EXPECT_EQ(ShopView::additionText(0, 3), "+3 分钟");
    // The gem price steps at 3600 s remaining: 3599 costs 1 and 3600 costs 2.
    EXPECT_EQ(ShopView::gemsPriceText(3599), "x1");
    EXPECT_EQ(ShopView::gemsPriceText(3600), "x2");
}

TEST_F(ShopViewTest, TheFirstBuildShowsStaffRowsAndRestock) {
    // Idle shelves emptied 10 s ago: the stock button is enabled and no progress view is built.
    auto panel = open<ShopView>(2006, data(shop(1, 0, now() - 10)));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), "便利店");
    EXPECT_EQ(panel->stockButton()->title(ui::Button::State::Normal), "补货");
    EXPECT_EQ(panel->stockButton()->frame().origin.y, 375);
    EXPECT_TRUE(panel->stockButton()->isEnabled());
    EXPECT_EQ(panel->timerLabel()->text(), "货架空了，快补货开张吧！");
    EXPECT_EQ(panel->timerLabel()->frame().origin.y, 315);
    EXPECT_FALSE(panel->progressView());
    // Rows: length, goods, income; additions only where the record has one.
    EXPECT_EQ(panel->valueLabels()[0]->text(), "1小时");
    EXPECT_EQ(panel->valueLabels()[1]->text(), "-500");
    // 12000 coins are shown in units of ten thousand, as +1.2.
    EXPECT_EQ(panel->valueLabels()[2]->text(), "+1.2万");
    EXPECT_EQ(panel->additionLabels()[0]->text(), "+3 分钟");
    // Slot 1 has no addition in the record, so no label is built for it at all.
    EXPECT_FALSE(panel->additionLabels()[1]);
    EXPECT_EQ(panel->additionLabels()[2]->text(), "收入增加15%");
    // Staff: the empty buyer slot has no skill label.
    EXPECT_EQ(panel->skillLabels()[0]->text(), "12");
    EXPECT_FALSE(panel->skillLabels()[1]);
    EXPECT_EQ(panel->staffButtons()[1]->frame(), ui::Rect(131, 78, 70, 77));
    EXPECT_EQ(panel->staffButtons()[1]->title(ui::Button::State::Normal), "采购员");
    // The two buttons share the line, 70 points either side of the centre.
    ui::Rect rebuild = panel->rebuildButton()->frame();
    // With the panel centred at 160, the rebuild button's centre lies 70 points to the left.
    EXPECT_EQ(rebuild.origin.x, 160 - rebuild.size.width / 2 - 70);
}

TEST_F(ShopViewTest, EveryButtonSendsItsNumber) {
    auto panel = open<ShopView>(2006, data(shop(1, 0, now() - 10)));
    ASSERT_TRUE(panel);
    for (const auto& button : panel->staffButtons())
        tap(*button);
    tap(*panel->rebuildButton());
    tap(*panel->stockButton());
    // The staff buttons send 44 with 1, 2 and 3, rebuild sends 4, and the stock button sends 6 in
    // status 1.
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{44, 1}, {44, 2}, {44, 3}, {44, 4}, {44, 6}}));
}

TEST_F(ShopViewTest, SellingCountsDownUntilTheBoxRefreshes) {
    // 3600 s remain of a 7200 s sale, so the progress is 0.5 and the money flag stands at 250 ×
    // 0.5 − 10 = 115.
    auto info = shop(2, 3600, now() + 3600, 7200);
    auto panel = open<ShopView>(2006, data(info));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->timerLabel()->text(), "营业中，还剩01:00:00");
    EXPECT_EQ(panel->gemsLabel()->text(), "x2");
    EXPECT_EQ(panel->stockButton()->title(ui::Button::State::Normal), "立即售完");
    EXPECT_DOUBLE_EQ(panel->progressView()->progress(), 0.5);
    double bubbleX = panel->moneyFlag()->frame().origin.x;
    EXPECT_DOUBLE_EQ(bubbleX, 250 * 0.5 - 10);

    // One tick leaves 3599 s: the text drops to mm:ss, the gem price to x1, and the flag moves 250
    // / 7200 ≈ 0.035 points.
    second();
    EXPECT_EQ(panel->timerLabel()->text(), "营业中，还剩59:59");
    EXPECT_EQ(panel->gemsLabel()->text(), "x1");
    EXPECT_NEAR(panel->moneyFlag()->frame().origin.x - bubbleX, 250.0 / 7200, 1e-4);

    // The sale ends; the box refreshes with the sold-out record.
    auto staff = panel->staffButtons();
    // The sold-out record claims a length of 60 s, but the panel keeps the 7200 it began with, so
    // the bar stays full and consistent.
    auto soldOut = shop(3, 0, now(), 60); // a fresh record: the length stays the first one
    // Updating in place stops the timer, moves the progress view to y 327 and keeps the same staff
    // button objects.
    panel->updateAfterInited(data(soldOut));
    EXPECT_FALSE(panel->timerRunning());
    EXPECT_EQ(panel->stockButton()->title(ui::Button::State::Normal), "收钱");
    EXPECT_EQ(panel->timerLabel()->text(), "货物卖完了，快来收钱吧！");
    EXPECT_DOUBLE_EQ(panel->progressView()->progress(), 1.0);
    EXPECT_EQ(panel->progressView()->frame().origin.y, 327);
    EXPECT_EQ(panel->staffButtons(), staff);
    EXPECT_FLOAT_EQ(panel->totalSellTime(), 7200);
}

TEST_F(ShopViewTest, TheSellingTickStopsAtZero) {
    // Two seconds remain, so two ticks reach 00:00; the third tick stops the timer and sets the
    // record's sellTime to 0.
    auto panel = open<ShopView>(2006, data(shop(2, 2, now() + 2, 10)));
    ASSERT_TRUE(panel);
    second();
    second();
    EXPECT_EQ(panel->timerLabel()->text(), "营业中，还剩00:00");
    second();
    EXPECT_FALSE(panel->timerRunning());
    EXPECT_EQ(panel->shopInfo()->sellTime, 0);
}

TEST_F(ShopViewTest, AStaffMemberWithoutSkillShowsAnEmptyLabel) {
    auto info = shop(1, 0, now() - 10);
    // A filled slot whose skill is null still gets a label, left empty; only an empty staff slot
    // has none.
    info->citizenArray = platform::Value::Array{platform::Value(), platform::Value(), 8};
    auto panel = open<ShopView>(2006, data(info));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->skillLabels()[0]);
    EXPECT_EQ(panel->skillLabels()[0]->text(), "");
    EXPECT_EQ(panel->skillLabels()[2]->text(), "8");
}

TEST_F(ShopViewTest, ASaleOfNoLengthShowsAFullBar) {
    // A total length of 0 shows a full bar instead of dividing by zero, with the flag at 250 × 1 −
    // 10 = 240.
    auto panel = open<ShopView>(2006, data(shop(2, 0, now(), 0)));
    ASSERT_TRUE(panel);
    EXPECT_DOUBLE_EQ(panel->progressView()->progress(), 1.0);
    EXPECT_DOUBLE_EQ(panel->moneyFlag()->frame().origin.x, 240);
}

TEST_F(ShopViewTest, WaitingShelvesEnableRestockOnTheFifthTick) {
    // The shelves become ready 5 s ahead: the button stays disabled through five ticks and turns
    // to restock after the fifth.
    auto panel = open<ShopView>(2006, data(shop(1, 0, now() + 5)));
    ASSERT_TRUE(panel);
    for (int tick = 1; tick <= 5; ++tick) {
        EXPECT_FALSE(panel->stockButton()->isEnabled()) << tick;
        EXPECT_EQ(panel->stockButton()->title(ui::Button::State::Normal), "整理中");
        second();
    }
    EXPECT_TRUE(panel->stockButton()->isEnabled());
    EXPECT_EQ(panel->stockButton()->title(ui::Button::State::Normal), "补货");
    EXPECT_EQ(panel->timerLabel()->text(), "货架空了，快补货开张吧！");
    EXPECT_FALSE(panel->timerRunning());
}

TEST_F(ShopViewTest, ClosingStopsTheTimerAndReportsTheTag) {
    auto panel = open<ShopView>(2006, data(shop(2, 100, now() + 100)));
    ASSERT_TRUE(panel);
    // Closing by tag stops the timer and reports 42 with the panel's tag.
    scene->closeViewByTag(2006);
    EXPECT_FALSE(panel->timerRunning());
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{42, 2006}}));
    // The panel expires once the test drops its pointer, so the timer keeps no strong reference,
    // and the next tick has nothing to reach.
    std::weak_ptr<ShopView> weak = panel;
    panel.reset();
    EXPECT_TRUE(weak.expired());
    second(); // nothing reaches the freed panel
}

TEST_F(ShopViewTest, AButtonTakesAwayTheHintBubble) {
    auto panel = open<ShopView>(2006, data(shop(1, 0, now() - 10)));
    ASSERT_TRUE(panel);
    // The bubble is found by its tag; pressing any panel button removes it and clears the scene's
    // guide alert.
    auto bubble = ui::make<ui::View>(ui::Rect(10, 10, 190, 90));
    bubble->setTag(MainView::kHintBubbleTag);
    panel->addSubview(bubble);
    scene->setGuideAlert(bubble);
    tap(*panel->stockButton());
    EXPECT_FALSE(bubble->superview());
    EXPECT_FALSE(scene->guideAlert());

    // A panel freed with the bubble on it takes the bubble along.
    panel->addSubview(bubble);
    scene->setGuideAlert(bubble);
    scene->closeViewByTag(2006);
    panel.reset();
    EXPECT_FALSE(scene->guideAlert());
}

TEST_F(ShopViewTest, GuideSteps) {
    const struct {
        int step;
        std::vector<int> opened, pressed;
    } cases[] = {{20, {21}, {}}, {21, {23}, {}}, {22, {23}, {}}, {23, {}, {24}}};
    for (const auto& c : cases) {
        // Guide state and events are reset for each case so that nothing carries over from the
        // previous one.
        guide = {true, c.step, {}, 0};
        delegate.events.clear();
        auto panel = open<ShopView>(2006, data(shop(1, 0, now() - 10)));
        EXPECT_EQ(guide.shown, c.opened) << c.step;
        guide.shown.clear();
        bool sentFirst = false;
        guide.step = c.step;
        auto seam = guide.seam();
        // This records whether the button's event was already sent when the guide advanced.
        seam.showGuide = [&](int s, int) {
            sentFirst = !delegate.events.empty();
            guide.shown.push_back(s);
        };
        GuideSeam::setGuide(seam);
        tap(*panel->stockButton());
        EXPECT_EQ(guide.shown, c.pressed) << c.step;
        if (!c.pressed.empty()) {
            EXPECT_TRUE(sentFirst) << "the button's event goes out before the guide moves";
        }
        // Restores the recording seam before closing, so later cases record through it again.
        GuideSeam::setGuide(guide.seam());
        scene->closeViewByTag(2006);
    }
}

// The whole way: the shop box opens the panel through the controller, the
// main button restocks in the model, and the box closes the panel and stops
// listening. A ready shop on 4 with three staff and the shelves long ready;
// a shop on 5 without a seller.
TEST_F(ShopViewTest, RestockEndToEnd) {
    paneltest::GameBridge game(*scene, host->runLoop(), dirs.home());
    // Floor 4 with residents in slots 0 to 2, status 1, and shelves ready 10 s ago.
    FloorInfo* shop = game.addShop(4, {{0, 20001}, {1, 20002}, {2, 20003}}, 1, now() - 10);
    OrderBox::getInstance()->showBox(shop);
    auto panel = std::dynamic_pointer_cast<ShopView>(scene->getViewWithTag(2006));
    ASSERT_TRUE(panel);
    host->advance(PopView::kSlideDuration + 0.01);
    EXPECT_EQ(panel->viewTitle()->text(), shop->name);
    EXPECT_EQ(panel->stockButton()->title(ui::Button::State::Normal), "补货");
    EXPECT_EQ(panel->stockButton()->backgroundImage(ui::Button::State::Normal),
              ImageCache::loadNamed("qy_btn_green1.png"));
    EXPECT_EQ(panel->timerLabel()->text(), "货架空了，快补货开张吧！");
    EXPECT_EQ(panel->timerLabel()->frame().origin.y, 315);

    tap(*panel->stockButton());
    // The stock tap sends 44/6 and then the box's close 42/2006, sets the order to status 2 and
    // plays makeOrder.wav.
    EXPECT_EQ(game.events, (std::vector<std::pair<int, int>>{{44, 6}, {42, 2006}}));
    EXPECT_EQ(shop->orderInfo->status, 2);
    auto effects = sound->effects();
    EXPECT_NE(std::find(effects.begin(), effects.end(), "makeOrder.wav"), effects.end());
    EXPECT_FALSE(scene->getViewWithTag(2006));
    // Closing also removes the box's listener entry for tag 2006.
    EXPECT_EQ(BoxEventManage::entries().count(2006), 0u);

    // Floor 5 has nothing in slot 2, so tapping that staff button sends 44/3 and the bridge opens
    // box 2012 to pick a seller.
    FloorInfo* other = game.addShop(5, {{0, 20004}, {1, 20005}}, 1, now() - 10);
    game.events.clear();
    OrderBox::getInstance()->showBox(other);
    panel = std::dynamic_pointer_cast<ShopView>(scene->getViewWithTag(2006));
    ASSERT_TRUE(panel);
    host->advance(PopView::kSlideDuration + 0.01);
    tap(*panel->staffButtons()[2]);
    EXPECT_EQ(game.events.front(), (std::pair<int, int>{44, 3}));
    ASSERT_FALSE(game.boxes.empty());
    EXPECT_EQ(game.boxes.back().first, 2012) << "the resident list opens to choose a seller";
}

// A selling shop whose sale ends while the panel is open: the box
// refreshes the main-action area once, and only once.
TEST_F(ShopViewTest, TheBoxRefreshesOnceWhenTheSaleEnds) {
    paneltest::GameBridge game(*scene, host->runLoop(), dirs.home());
    FloorInfo* shop = game.addShop(4, {{2, 20003}}, 2, now() + 2);
    OrderBox::getInstance()->showBox(shop);
    auto panel = std::dynamic_pointer_cast<ShopView>(scene->getViewWithTag(2006));
    ASSERT_TRUE(panel);
    host->advance(PopView::kSlideDuration + 0.01);
    auto staff = panel->staffButtons();
    // Each tick advances both the panel's second and the model's second tick, as on a real device.
    auto tick = [&] {
        second();
        Utils::secondTick();
    };
    tick();
    EXPECT_TRUE(game.updates.empty());
    // Setting status 3 directly stands in for the floor's own tick ending the sale.
    shop->orderInfo->status = 3; // the floor's own second ends the sale
    tick();
    EXPECT_EQ(game.updates, std::vector<int>{2006});
    EXPECT_EQ(panel->stockButton()->title(ui::Button::State::Normal), "收钱");
    EXPECT_EQ(panel->timerLabel()->text(), "货物卖完了，快来收钱吧！");
    EXPECT_DOUBLE_EQ(panel->progressView()->progress(), 1.0);
    EXPECT_EQ(panel->staffButtons(), staff);
    tick();
    tick();
    // Further ticks after the sale ended add no update, so the box refreshes exactly once.
    EXPECT_EQ(game.updates.size(), 1u);
}

// The rebuild asks first; the player's OK turns the floor back into a rough
// floor and the box closes the panel.
TEST_F(ShopViewTest, RebuildEndToEnd) {
    paneltest::GameBridge game(*scene, host->runLoop(), dirs.home());
    FloorInfo* shop = game.addShop(4, {{2, 20003}}, 1, now() - 10);
    OrderBox::getInstance()->showBox(shop);
    auto panel = std::dynamic_pointer_cast<ShopView>(scene->getViewWithTag(2006));
    ASSERT_TRUE(panel);
    host->advance(PopView::kSlideDuration + 0.01);
    tap(*panel->rebuildButton());
    // The rebuild tap only raises the confirmation with system text 2000; the panel stays open
    // until it is answered.
    ASSERT_EQ(game.alerts, std::vector<std::string>{SystemInfo::getInfo(2000)});
    EXPECT_TRUE(scene->getViewWithTag(2006));
    game.answerLast(4);
    EXPECT_FALSE(scene->getViewWithTag(2006));
    // After the answer the events are 44/4 and then 42/2006, and floor 4 is no longer of type 6.
    EXPECT_EQ(game.events, (std::vector<std::pair<int, int>>{{44, 4}, {42, 2006}}));
    EXPECT_NE(General::findFloor(4)->type, 6);
}

} // namespace
