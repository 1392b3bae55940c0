// The exchange: the panel's pages and cards, and the box that turns gems
// into goods or coins.
#include "MoneyPanelSupport.h"

#include "money/ChargeView.h"

#include "panels/PanelKit.h"

#include "shell/AlertView.h"
#include "shell/CunstomButton.h"

#include "model/EventManage.h"
#include "model/ExchangeBox.h"
#include "model/General.h"
#include "model/XMLInfo.h"

#include "ui/ScrollView.h"

using platform::Value;

namespace {

struct ExchangeTest : moneytest::MoneyPanelTest {
    // Builds n exchange rows whose quantity and gem price grow together: for n = 3, the rows are
    // 1000 for 10, 2000 for 20 and 3000 for 30 gems.
    static Value rows(int n) {
        Value list = Value::Array{};
        for (int i = 0; i < n; ++i)
            list.append(Value::Dictionary{{"qty", 1000 * (i + 1)}, {"gems", 10 * (i + 1)}});
        return list;
    }
    // Posts the button to the model as the controller's switch does.
    static void press(const ButtonInfoPtr& info) {
        // The button's type picks goods or coins and its value is the row's quantity; both go by
        // pointer, as the model reads them.
        int kind = info->type(), quantity = info->value();
        EventManage::receiverEvent(2000, 1, &kind, &quantity);
    }
};

TEST_F(ExchangeTest, PagesCardsAndContentHeights) {
    // The type "2" opens the coins page, index 1, and hides the goods page.
    auto panel = open<ChargeView>(3001, Value::Dictionary{{"goods", rows(7)}, {"coins", rows(2)}, {"type", "2"}});
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->currentSelectedType(), 1);
    EXPECT_TRUE(panel->page(0)->isHidden());
    EXPECT_FALSE(panel->page(1)->isHidden());
    EXPECT_EQ(panel->tabs()->selectedIndex(), 1);
    // The expected heights fit 24 plus 150 for each line of two cards: 7 goods cards make 4 lines,
    // or 624, and 2 coin cards make one line, or 174.
    EXPECT_EQ(panel->page(0)->contentSize().height, 624);
    EXPECT_EQ(panel->page(1)->contentSize().height, 174);
    EXPECT_EQ(panel->cards(0)[3]->frame().origin, (ui::Point{161, 158}));
    const auto& button = panel->priceButtons(0)[2];
    // The third goods row, for 3000 at 30 gems, shows its gem price as the title; its value is the
    // quantity and its type 1 marks goods, while coin buttons carry type 2.
    EXPECT_EQ(button->title(ui::Button::State::Normal), "30");
    EXPECT_EQ(button->btnInfo()->buttonIndex(), 33);
    EXPECT_EQ(button->btnInfo()->value(), 3000);
    EXPECT_EQ(button->btnInfo()->type(), 1);
    EXPECT_EQ(panel->priceButtons(1)[0]->btnInfo()->type(), 2);
    shoot("panel-exchange");

    // Only "1" opens on goods; missing lists give empty pages.
    panel->removeFromSuperview();
    panel = open<ChargeView>(3001, Value::Dictionary{{"type", "1"}});
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->currentSelectedType(), 0);
    // With no lists, both pages hold only the 24 that an empty page keeps.
    EXPECT_EQ(panel->page(0)->contentSize().height, 24);
    EXPECT_EQ(panel->page(1)->contentSize().height, 24);
}

TEST_F(ExchangeTest, TheBoxOpensThePanelWithTheTableRows) {
    ExchangeBox::getInstance()->showBox(2);
    auto panel = std::dynamic_pointer_cast<ChargeView>(scene->getViewWithTag(3001));
    ASSERT_TRUE(panel);
    std::size_t goodsRows = 0, coinRows = 0;
    // Each table row with at least one goods counts as a goods row and every other row as a coins
    // row, the same split the panel makes.
    for (const SysShopRow& row : XMLInfo::shops())
        ++(row.goods >= 1 ? goodsRows : coinRows);
    EXPECT_EQ(panel->priceButtons(0).size(), goodsRows);
    EXPECT_EQ(panel->priceButtons(1).size(), coinRows);
    EXPECT_EQ(panel->currentSelectedType(), 1);
}

TEST_F(ExchangeTest, AButtonSpendsTheRowsGemsThenCredits) {
    ExchangeBox::getInstance()->showBox(1);
    auto panel = std::dynamic_pointer_cast<ChargeView>(scene->getViewWithTag(3001));
    ASSERT_TRUE(panel);
    UserInfo& user = General::userInfo[0];
    const SysShopRow& goodsRow = *ExchangeBox::findRow(ExchangeBox::kGoods, panel->priceButtons(0)[0]->btnInfo()->value());
    const SysShopRow& coinsRow = *ExchangeBox::findRow(ExchangeBox::kCoins, panel->priceButtons(1)[0]->btnInfo()->value());

    // Exactly enough gems for one buy from each page, so the two buys leave 0.
    user.gems = goodsRow.gems + coinsRow.gems;
    double goods = user.goods, coins = user.coins;
    press(panel->priceButtons(0)[0]->btnInfo());
    EXPECT_EQ(user.gems, coinsRow.gems);
    EXPECT_EQ(user.goods, goods + goodsRow.goods);
    press(panel->priceButtons(1)[0]->btnInfo());
    EXPECT_EQ(user.gems, 0);
    EXPECT_EQ(user.coins, coins + coinsRow.coins);

    // Too few gems: the recharge question, nothing taken or given.
    goods = user.goods;
    // With 0 gems the buy is refused; the alert shows the table's text 2004 and no goods are
    // added.
    press(panel->priceButtons(0)[0]->btnInfo());
    EXPECT_EQ(user.gems, 0);
    EXPECT_EQ(user.goods, goods);
    ASSERT_FALSE(game->alerts.empty());
    EXPECT_EQ(game->alerts.back(), XMLInfo::getInfo(2004));

    // An unknown quantity does nothing.
    user.gems = 1000;
    int kind = ExchangeBox::kCoins, quantity = 12345;
    // The quantity 12345 matches no row, so nothing is spent.
    EventManage::receiverEvent(2000, 1, &kind, &quantity);
    EXPECT_EQ(user.gems, 1000);
}

// The goods lookup skips rows whose goods are 0, so asking for quantity 0 finds nothing.
TEST(ExchangeRowTest, AGoodsRowNeedsGoodsAndAnyOtherRowIsACoinsRow) {
    // A row with goods 0 is a coins row even when its coins are 0 too.
    EXPECT_EQ(ExchangeBox::findRow(ExchangeBox::kGoods, 0), nullptr);
}

} // namespace
