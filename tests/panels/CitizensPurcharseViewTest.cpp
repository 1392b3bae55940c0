#include "PanelTestSupport.h"

#include "panels/CitizensPurcharseView.h"

#include "shell/CitizenLayer.h"
#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"

#include "ui/ImageView.h"

#include <algorithm>

namespace {

using paneltest::PanelTest;

struct CitizensPurcharseViewTest : PanelTest {
    static platform::Value entry(platform::Value id, platform::Value coins, platform::Value gems) {
        platform::Value e = platform::Value::Dictionary{};
        if (!id.isNull()) e.set("citizenId", std::move(id));
        e.set("coins", std::move(coins));
        e.set("gems", std::move(gems));
        return e;
    }
    static platform::Value shop(platform::Value list, platform::Value list2) {
        return platform::Value::Dictionary{{"list", std::move(list)}, {"list2", std::move(list2)}};
    }
    std::shared_ptr<CitizensPurcharseView> openShop(const platform::Value& info) {
        return open<CitizensPurcharseView>(2021, info);
    }
    static std::shared_ptr<ui::ImageView> icon(const CunstomButton& button) {
        for (const auto& view : button.subviews())
            if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view)) return image;
        return nullptr;
    }
};

TEST_F(CitizensPurcharseViewTest, SaleCardsTakeCoinsOrGems) {
    auto panel = openShop(shop(platform::Value::Array{entry("20001", 500, 10), entry("20002", 0, 10)},
                               platform::Value::Array{"30001"}));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), "更换形象");
    ASSERT_EQ(panel->saleButtons().size(), 2u);
    const auto& coins = panel->saleButtons()[0];
    EXPECT_EQ(coins->title(ui::Button::State::Normal), "500");
    EXPECT_EQ(coins->btnInfo()->buttonIndex(), 66);
    EXPECT_EQ(coins->btnInfo()->value(), 500);
    EXPECT_EQ(coins->btnInfo()->value2(), 20001);
    EXPECT_EQ(coins->btnInfo()->type(), 2);
    ASSERT_TRUE(icon(*coins));
    EXPECT_EQ(icon(*coins)->image(), ImageCache::loadNamed("qy_show_coin.png"));
    EXPECT_EQ(icon(*coins)->frame(), ui::Rect(10, 4, 14, 14));
    const auto& gems = panel->saleButtons()[1];
    EXPECT_EQ(gems->title(ui::Button::State::Normal), "10");
    EXPECT_EQ(gems->btnInfo()->type(), 1);
    EXPECT_EQ(gems->btnInfo()->value(), 10);
    EXPECT_EQ(icon(*gems)->image(), ImageCache::loadNamed("qy_show_gems.png"));
    // The second card stands in the right column.
    EXPECT_EQ(gems->superview()->frame().origin, (ui::Point{165, 33}));
    EXPECT_EQ(coins->frame(), ui::Rect(6, 85, 93, 30));

    tap(*coins);
    ASSERT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(delegate.events[0]->value2(), 20001);

    ASSERT_EQ(panel->ownedButtons().size(), 1u);
    const auto& owned = panel->ownedButtons()[0];
    EXPECT_EQ(owned->title(ui::Button::State::Normal), "更换形象");
    EXPECT_EQ(owned->btnInfo()->buttonIndex(), 67);
    EXPECT_EQ(owned->btnInfo()->value(), 30001);
    EXPECT_EQ(owned->backgroundImage(ui::Button::State::Normal), ImageCache::loadNamed("qy_btn_green1.png"));
}

TEST_F(CitizensPurcharseViewTest, ContentGrowsByRowsOfTwo) {
    platform::Value five = platform::Value::Array{};
    for (int i = 1; i <= 5; ++i)
        five.append(entry(std::to_string(20000 + i), 100, 0));
    auto panel = openShop(shop(five, platform::Value::Array{}));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->scrollView()->contentSize().height, 474);
    EXPECT_EQ(panel->scrollView2()->contentSize().height, 24);
    EXPECT_EQ(panel->saleButtons()[4]->superview()->frame().origin, (ui::Point{32, 33 + 136 * 2}));
    // Tall screen: 30 lower and 58 taller than (12, 86, 296, 306).
    EXPECT_EQ(panel->scrollView()->frame(), ui::Rect(12, 116, 296, 364));
    EXPECT_EQ(CitizensPurcharseView::contentHeight(0), 24);
    EXPECT_EQ(CitizensPurcharseView::contentHeight(1), 174);
}

TEST_F(CitizensPurcharseViewTest, UnreadableEntriesMakeNoCard) {
    auto panel = openShop(shop(
        platform::Value::Array{entry(nullptr, 5, 5), entry("abc", 5, 5), entry(20003, "x", "y"), 7,
                               entry("20004", -5, 3)},
        platform::Value::Array{"x", 20005, "20006"}));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->saleButtons().size(), 2u);
    EXPECT_EQ(panel->saleButtons()[0]->btnInfo()->value2(), 20003);
    EXPECT_EQ(panel->saleButtons()[0]->btnInfo()->value(), 0) << "prices that are no numbers read 0";
    EXPECT_EQ(panel->saleButtons()[0]->btnInfo()->type(), 1);
    EXPECT_EQ(panel->saleButtons()[1]->btnInfo()->value(), 3) << "no coins price: the gems price";
    ASSERT_EQ(panel->ownedButtons().size(), 2u);
    EXPECT_EQ(panel->ownedButtons()[1]->btnInfo()->value(), 20006);
    scene->closeViewByTag(2021);
    auto empty = openShop(platform::Value());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->saleButtons().empty());
    EXPECT_TRUE(empty->ownedButtons().empty());
}

TEST_F(CitizensPurcharseViewTest, TabsSwapTheScrollViewsAndTheGuideStep) {
    guide = {true, 4, {}, 0};
    auto panel = openShop(shop(platform::Value::Array{entry("20001", 500, 10)}, platform::Value::Array{"20002"}));
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->scrollView()->isHidden());
    EXPECT_TRUE(panel->scrollView2()->isHidden());
    const auto& tabs = panel->tabs()->buttons();
    EXPECT_EQ(tabs[1]->frame(), ui::Rect(165, 80, 150, 34));
    EXPECT_EQ(tabs[0]->title(ui::Button::State::Normal), "个性形象");
    auto clicks = [&] {
        auto effects = sound->effects();
        return std::count(effects.begin(), effects.end(), "buttonClick.wav");
    };
    tap(*tabs[0]);
    EXPECT_TRUE(guide.shown.empty());
    EXPECT_EQ(clicks(), 0);
    tap(*tabs[1]);
    EXPECT_EQ(guide.shown, std::vector<int>{5});
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(panel->currentSelectedType(), 1);
    EXPECT_TRUE(panel->scrollView()->isHidden());
    EXPECT_FALSE(panel->scrollView2()->isHidden());
    EXPECT_EQ(tabs[1]->backgroundImage(ui::Button::State::Normal),
              QYGlobal::capImageNamed("qy_btn_title_click3.png", 10, 0));
    // Closing reports nothing.
    tap(*panel->closeButton());
    EXPECT_FALSE(scene->getViewWithTag(2021));
    EXPECT_TRUE(delegate.events.empty());
}

TEST_F(CitizensPurcharseViewTest, TheHeaderMirrorsItsRightStar) {
    auto panel = openShop(shop(platform::Value::Array{}, platform::Value::Array{}));
    ASSERT_TRUE(panel);
    std::vector<std::shared_ptr<ui::ImageView>> stars;
    for (const auto& view : panel->scrollView()->subviews())
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view);
            image && image->image() == ImageCache::loadNamed("qy_change_star.png"))
            stars.push_back(image);
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_EQ(stars[0]->layer().transform().sx, 1);
    EXPECT_EQ(stars[1]->layer().transform().sx, -1);
}

} // namespace
