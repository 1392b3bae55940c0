// The store panel: pages, cards, the coin cap and what its buttons send.
#include "MoneyPanelSupport.h"

#include "money/StoreView.h"

#include "panels/PanelKit.h"

#include "shell/AlertView.h"
#include "shell/MusicEngine.h"
#include "shell/QYGlobal.h"
#include "shell/SystemInfo.h"

#include "controller/GameConvert.h"
#include "controller/NetManager.h"

#include "model/General.h"
#include "model/Utils.h"

#include "ui/Label.h"
#include "ui/RecordingSoundEngine.h"
#include "ui/ScrollView.h"

using platform::Value;

namespace {

// Each price key is this prefix plus a pack name, e.g. kPrefix + "cash002".
const std::string kPrefix = "com.Vantrel.qiyunTowerCN.";

struct StoreViewTest : moneytest::MoneyPanelTest {
    // The store opens under tag 3002; a null data leaves "data" out of the info entirely, which
    // opens a store with no prices at all.
    std::shared_ptr<StoreView> openStore(const std::string& type, const Value& data = QYGlobal::priceInfo()) {
        Value info = Value::Dictionary{{"type", type}};
        if (!data.isNull()) info.set("data", data);
        return open<StoreView>(3002, info);
    }
    // Keys come back in the page's button order, so a comparison also checks the order of the
    // cards.
    std::vector<std::string> keysOf(const std::shared_ptr<StoreView>& store, StoreTab tab) {
        std::vector<std::string> keys;
        for (const auto& button : store->priceButtons(tab))
            keys.push_back(button->btnInfo()->key());
        return keys;
    }
};

TEST_F(StoreViewTest, TheTypeChoosesTheFirstPageAndItsTab) {
    const std::pair<const char*, StoreTab> cases[] = {
        {"1", StoreGems}, {"3", StoreCoins}, {"10", StoreRecharge}, {"2", StoreFlowers}, {"7", StoreGems}};
    for (const auto& [type, tab] : cases) {
        SCOPED_TRACE(type);
        auto store = openStore(type);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->currentSelectedType(), tab);
        // Exactly one page is visible: the one the type chose.
        for (StoreTab page : {StoreGems, StoreCoins, StoreFlowers, StoreRecharge})
            EXPECT_EQ(store->page(page)->isHidden(), page != tab);
        // The highlighted tab is the page's.
        const auto& tabs = store->tabs()->buttons();
        // A tab's tag is kTabTag plus its page, which ties the highlighted index to the page
        // shown.
        EXPECT_EQ(tabs[static_cast<std::size_t>(store->tabs()->selectedIndex())]->tag(), StoreView::kTabTag + tab);
        EXPECT_EQ(store->viewTitle()->text(), PanelText::upper(SystemInfo::getInfo(1022)));
        store->removeFromSuperview();
    }
}

TEST_F(StoreViewTest, CardsFollowTheProductTableAndThePrices) {
    Value prices = QYGlobal::priceInfo();
    // Of six cash packs, cash004 loses its price and cash005 gets an empty label, so four gem
    // cards remain.
    prices.remove(kPrefix + "cash004");     // no price: no card
    prices.set(kPrefix + "cash005", "");    // an empty label: no card either
    auto store = openStore("1", prices);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->isInit());
    // The cash packs by "Count", no cashoff packs.
    EXPECT_EQ(keysOf(store, StoreGems),
              (std::vector<std::string>{kPrefix + "cash002", kPrefix + "cash003", kPrefix + "cash006",
                                        kPrefix + "cash007"}));
    EXPECT_EQ(keysOf(store, StoreFlowers).size(), 4u);
    EXPECT_EQ(keysOf(store, StoreCoins).size(), 6u);
    // Card i at (14 + 142 (i mod 2), 8 + 150 (i div 2)); content 24 + 150 ceil(n / 2).
    const auto& cards = store->cards(StoreGems);
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(cards[1]->frame().origin, (ui::Point{156, 8}));
    EXPECT_EQ(cards[2]->frame().origin, (ui::Point{14, 158}));
    EXPECT_EQ(cards[3]->frame().origin, (ui::Point{156, 158}));
    EXPECT_EQ(store->page(StoreGems)->contentSize().height, 324);
    EXPECT_EQ(store->page(StoreCoins)->contentSize().height, 474);
    EXPECT_EQ(store->page(StoreRecharge)->contentSize().height, 174);
    // A price button: its label and what it sends.
    const auto& first = store->priceButtons(StoreGems)[0];
    EXPECT_EQ(first->title(ui::Button::State::Normal), "30元");
    EXPECT_EQ(first->btnInfo()->buttonIndex(), 32);
    EXPECT_EQ(first->btnInfo()->value(), 80);
    tap(*first);
    // The tap sends the button's index and value, (32, 80), to the game.
    EXPECT_EQ(game->events.back(), (std::pair<int, int>{32, 80}));
    // The recharge card sends 94 with 4.
    store->showIndex(StoreRecharge);
    host->advance(0.1);
    tap(*store->priceButtons(StoreRecharge)[0]);
    EXPECT_EQ(game->events.back(), (std::pair<int, int>{94, 4}));
}

TEST_F(StoreViewTest, ACoinCardShowsTheRoundedCoinsOfItsPack) {
    // A one-floor tower sets what General::getTimePerGems returns for the expected coins below.
    game->addShop(1, {}, 1, 0); // a one-floor tower
    auto store = openStore("3");
    ASSERT_TRUE(store);
    const auto& card = store->cards(StoreCoins)[0];
    std::int64_t coins = Utils::roundLargeNumber(static_cast<std::int64_t>(80 * General::getTimePerGems()));
    std::string shown;
    // The last label among the card's subviews is taken as the coin text.
    for (const auto& sub : card->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) shown = label->text();
    EXPECT_EQ(shown, SystemInfo::formatNumber(coins));
}

TEST_F(StoreViewTest, EmptyOrMissingPricesAndLatePrices) {
    auto empty = openStore("1", Value(Value::Dictionary{}));
    ASSERT_TRUE(empty);
    // With an empty dictionary no card is built, and each page keeps only the 24 base height.
    EXPECT_EQ(empty->page(StoreGems)->contentSize().height, 24);
    EXPECT_EQ(empty->page(StoreFlowers)->contentSize().height, 24);
    empty->removeFromSuperview();

    auto store = openStore("1", Value());
    ASSERT_TRUE(store);
    // With no data at all the store is not initialised and builds nothing until prices arrive.
    EXPECT_FALSE(store->isInit());
    EXPECT_TRUE(store->cards(StoreGems).empty());
    // A null update shows the note instead of cards.
    store->updateAfterInited(Value());
    ASSERT_TRUE(store->noteLabel());
    EXPECT_EQ(store->noteLabel()->text(), SystemInfo::getInfo(2011));
    EXPECT_EQ(store->noteLabel()->frame().origin.y, 115); // 35 lower on the tall screen
    // Prices that come later still build the cards; later ones are ignored.
    store->updateAfterInited(Value::Dictionary{{"data", QYGlobal::priceInfo()}, {"type", "1"}});
    EXPECT_EQ(store->cards(StoreGems).size(), 6u);
    Value fewer = Value::Dictionary{{kPrefix + "cash002", "1元"}};
    store->updateAfterInited(Value::Dictionary{{"data", fewer}, {"type", "1"}});
    EXPECT_EQ(store->cards(StoreGems).size(), 6u);
    EXPECT_EQ(store->priceButtons(StoreGems)[0]->title(ui::Button::State::Normal), "30元");
}

TEST_F(StoreViewTest, TabsClickOnlyOnAChangeAndShowTheGuideStep) {
    auto store = openStore("1");
    ASSERT_TRUE(store);
    auto clicks = [this] {
        // Counts every click effect played so far, so a difference between two calls gives the
        // clicks in between.
        auto effects = sound->effects();
        return std::count(effects.begin(), effects.end(), "buttonClick.wav");
    };
    auto played = clicks();
    // Tapping the current tab neither clicks nor shows a guide step.
    tap(*store->tabs()->buttons()[0]); // the current tab
    EXPECT_EQ(clicks(), played);
    EXPECT_TRUE(guide.shown.empty());

    guide.running = true;
    // With the guide running, switching to coins shows step 5 and plays one click.
    tap(*store->tabs()->buttons()[1]);
    EXPECT_EQ(store->currentSelectedType(), StoreCoins);
    EXPECT_EQ(guide.shown, std::vector<int>{5});
    EXPECT_EQ(clicks(), played + 1);

    // The controller turns the open store to the recharge page.
    scene->showStoreIndex(9);
    EXPECT_EQ(store->currentSelectedType(), StoreRecharge);
    EXPECT_FALSE(store->page(StoreRecharge)->isHidden());
}

TEST_F(StoreViewTest, TheCoinCapIsAskedAboutAndBoughtOnlyOnConfirm) {
    auto store = openStore("3");
    ASSERT_TRUE(store);
    const auto& button = store->priceButtons(StoreCoins)[0];
    double coins = static_cast<double>(StoreView::coinsOf(Value(button->btnInfo()->value())));
    ASSERT_GT(coins, 0);
    UserInfo& user = General::userInfo[0];

    // The pack plus the balance comes to one below kCoinCap, so the buy is sent at once.
    user.coins = StoreView::kCoinCap - coins - 1; // one coin below the cap: buys at once
    std::size_t sent = game->events.size();
    tap(*button);
    EXPECT_EQ(game->events.size(), sent + 1);
    EXPECT_FALSE(store->capAlert());

    // The pack plus the balance reaches kCoinCap exactly, so an alert is raised and nothing is
    // sent.
    user.coins = StoreView::kCoinCap - coins; // exactly the cap: asks first
    tap(*button);
    EXPECT_EQ(game->events.size(), sent + 1);
    auto alert = store->capAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->messageLabel()->text(), "游戏的金币上限为" + SystemInfo::formatNumber(2100000000) +
                                            "，超过金币上限将自动扣除，您确定继续购买吗？");
    // Cancel sends nothing; the next tap asks again.
    alert->onClick(*alert->cancelButton());
    EXPECT_EQ(game->events.size(), sent + 1);

    tap(*button);
    alert = store->capAlert();
    ASSERT_TRUE(alert);
    // Apply sends the held buy, with button index 32.
    alert->onClick(*alert->applyButton());
    ASSERT_EQ(game->events.size(), sent + 2);
    EXPECT_EQ(game->events.back().first, 32);
}

TEST_F(StoreViewTest, TheBalanceAndTheFirstPurchaseHint) {
    // Flag "0" makes the store show the first-purchase hint.
    NetManager::getInstance().setInfo1051(Value::Dictionary{{"flag", "0"}});
    auto store = openStore("1");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->moneyLabel()->text(), "余额:" + GameConvert::getInstance().myMoney());
    ASSERT_TRUE(store->firstChargeLabel());
    EXPECT_FALSE(store->firstChargeLabel()->isHidden());
    // Setting the money and the flag on the scene updates the open store's balance and hides the
    // hint.
    scene->setMoney("12.5");
    scene->setFirstChargeFlag(true);
    EXPECT_EQ(store->moneyLabel()->text(), "余额:12.5");
    EXPECT_TRUE(store->firstChargeLabel()->isHidden());
    shoot("panel-store");
}

} // namespace
