// The discount popup: its countdown, badge and buy button.
#include "MoneyPanelSupport.h"

#include "money/DiscountView.h"
#include "money/IAPRewardItem.h"

using platform::Value;

namespace {

using DiscountViewTest = moneytest::MoneyPanelTest;

TEST_F(DiscountViewTest, ThePopupCountsDownAndBuysItsPack) {
    // The pack is built from server-style fields, then handed to the scene in its stored form, as
    // a running offer would be.
    IAPRewardItem item = IAPRewardItem::initWithData(Value::Dictionary{{"id", 4},
                                                                     {"price", 30},
                                                                     {"discount_price", 25},
                                                                     {"item_count", 80},
                                                                     {"item_id", "com.Vantrel.qiyunTowerCN.cashoff002"},
                                                                     {"rate", "20%"}});
    scene->showDiscountView(item.encodeWithCoder());
    // The popup is looked up by the tag 2037 it is shown under; the close check below relies on
    // the same tag.
    auto popup = std::dynamic_pointer_cast<DiscountView>(scene->getViewWithTag(2037));
    ASSERT_TRUE(popup);
    // A rate of "20%" gives badge 10 - ceil(20 / 10) = 8.
    EXPECT_EQ(popup->badgeName(), "qy_rate_8.png");
    EXPECT_TRUE(popup->iconView());
    // 3599 seconds is 59 minutes 59 seconds, shown as minutes and seconds.
    scene->setRmainTime(3599);
    EXPECT_EQ(popup->label()->text(), "剩余时间 59:59");
    shoot("popup-discount");

    // Buying posts event 32 to the game, and the button carries the offer's store item id as its
    // key.
    tap(*popup->buyButton());
    ASSERT_FALSE(game->events.empty());
    EXPECT_EQ(game->events.back().first, 32);
    EXPECT_EQ(popup->buyButton()->btnInfo()->key(), "com.Vantrel.qiyunTowerCN.cashoff002");

    tap(*popup->closeButton());
    // Closing removes the popup from the scene, so the tag no longer finds it.
    EXPECT_FALSE(scene->getViewWithTag(2037));
}

} // namespace
