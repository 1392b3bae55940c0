// The menu bar, the fan menu, the banner and the hint bubble.
#include "SceneChromeSupport.h"

#include "shell/AlertGuideView.h"
#include "shell/CunstomButton.h"
#include "shell/DrawText.h"
#include "shell/MenuBar.h"
#include "shell/MenuView.h"
#include "shell/NotifyView.h"

#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

#include <gtest/gtest.h>

namespace {

using shelltest::SceneChromeTest;

// Looks only at direct subviews, so an animating image nested deeper is not found.
std::vector<std::shared_ptr<ui::ImageView>> playingImageViews(ui::View& in) {
    std::vector<std::shared_ptr<ui::ImageView>> out;
    for (const auto& v : in.subviews())
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(v); image && image->isAnimating())
            out.push_back(image);
    return out;
}

// Looks only at direct subviews and matches the text exactly, spaces included.
std::vector<std::shared_ptr<ui::Label>> labelsWithText(ui::View& in, const std::string& text) {
    std::vector<std::shared_ptr<ui::Label>> out;
    for (const auto& v : in.subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(v); label && label->text() == text)
            out.push_back(label);
    return out;
}

TEST_F(SceneChromeTest, MoneyChangesPulseAndGainsSpin) {
    start();
    MenuBar& bar = *scene->menuBar();
    EXPECT_EQ(bar.frame(), ui::Rect(0, 430, 320, 60));

    scene->setCoins(100);
    advance(1.0);
    // A rise from 100 formats with thousands commas and adds one spinning image of 8 frames for 1
    // s at (3, 3). It also adds an autoreversing 0.2 s scale pulse on the label.
    scene->setCoins(1234567);
    EXPECT_EQ(bar.coinsLabel()->text(), "1,234,567");
    auto spins = playingImageViews(bar);
    ASSERT_EQ(spins.size(), 1u);
    EXPECT_EQ(spins[0]->animationImages().size(), 8u);
    EXPECT_EQ(spins[0]->animationDuration(), 1.0);
    EXPECT_EQ(spins[0]->frame().origin, (ui::Point{3, 3}));
    ui::AnimationPtr pulse = bar.coinsLabel()->layer().animationForKey("scale");
    ASSERT_TRUE(pulse);
    EXPECT_EQ(pulse->keyPath(), "transform.scale");
    EXPECT_EQ(pulse->duration(), 0.2);
    EXPECT_TRUE(pulse->autoreverses());
    advance(1.0);
    // The spin removes itself once its second is over.
    EXPECT_EQ(spins[0]->superview(), nullptr);

    // Lower or equal: the pulse without the spin.
    scene->setCoins(1234567);
    scene->setCoins(5);
    EXPECT_EQ(bar.coinsLabel()->text(), "5");
    EXPECT_TRUE(playingImageViews(bar).empty());
    EXPECT_TRUE(bar.coinsLabel()->layer().animationForKey("scale"));
    EXPECT_EQ(bar.coins(), 5);

    // Every gems change checks the offers again; a gain sparkles.
    scene->setGems(10);
    scene->setGems(3);
    // Each `setGems` call counts as one offer check, so two calls give 2 whatever the direction.
    EXPECT_EQ(iapChecks, 2);
    EXPECT_EQ(bar.gemsLabel()->text(), "3");
}

TEST_F(SceneChromeTest, GainLabelsRiseAndGoodsChangesSink) {
    start(568);
    MenuBar& bar = *scene->menuBar();
    // A coin gain shows "+ 25" at (34, 10) in MarkerFelt-Wide. The label rises 30 points over 0.4
    // s with a scale animation and is gone by 0.81 s.
    scene->addCollectionCoinsAni(25);
    auto gains = labelsWithText(bar, "+ 25");
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_EQ(gains[0]->frame().origin, (ui::Point{34, 10}));
    EXPECT_EQ(gains[0]->font().name, "MarkerFelt-Wide");
    advance(0.4);
    EXPECT_NEAR(gains[0]->layer().presentationValueForKeyPath("transform.translation.y").toDouble(), -30,
                0.5);
    EXPECT_TRUE(gains[0]->layer().animationForKey("scale"));
    advance(0.41);
    EXPECT_EQ(gains[0]->superview(), nullptr);

    scene->addGemsAnimation(7);
    auto gems = labelsWithText(bar, "+ 7");
    ASSERT_EQ(gems.size(), 1u);
    // The gems gain label is placed from the right: its right edge is 34 points in from 320.
    EXPECT_EQ(gems[0]->frame().maxX(), 320 - 34);

    const struct {
        long long amount;
        const char* text;
    } cases[] = {{5, "+5"}, {0, "0"}, {-5, "-5"}};
    // Goods changes are written with no space after the sign, and 0 has no sign at all. These
    // labels get no scale animation and sink 30 points over 0.4 s instead of rising.
    for (const auto& c : cases) {
        scene->addCostGoodsAnimation(c.amount);
        auto label = labelsWithText(bar, c.text);
        ASSERT_EQ(label.size(), 1u) << c.text;
        // In bar coordinates the origin is -426 - 88 = -514. With the window's y at 4, the bar
        // itself must sit at 518 on the 568-point screen.
        EXPECT_EQ(label[0]->frame().origin, (ui::Point{34, -426 - 88})) << c.text;
        EXPECT_FALSE(label[0]->layer().animationForKey("scale")) << c.text;
        // 4 points below the top of the screen.
        EXPECT_EQ(frameInWindow(*label[0]).origin.y, 4);
    }
    advance(0.4);
    EXPECT_NEAR(labelsWithText(bar, "0")[0]
                    ->layer()
                    .presentationValueForKeyPath("transform.translation.y")
                    .toDouble(),
                30, 0.5);
}

TEST_F(SceneChromeTest, BarTapsSendTheirCodesAndDropTheHint) {
    start();
    MenuBar& bar = *scene->menuBar();
    tapCenterOf(*bar.menuButton());
    tapCenterOf(*bar.coinsChargeButton());
    tapCenterOf(*bar.gemsChargeButton());
    // Menu, coins charge and gems charge send 0, 1 and 31 in that order, and the coins charge
    // event carries the value 23.
    ASSERT_EQ(codes(), (std::vector<int>{0, 1, 31}));
    EXPECT_EQ(delegate.events[1]->value(), 23);

    for (auto* button : {bar.menuButton().get(), bar.gemsChargeButton().get()}) {
        // `alertMessage(10, 0)` puts the hint on the bar. Tapping the menu or the gems charge
        // button must remove it, leaving no view with its tag.
        ASSERT_TRUE(scene->alertMessage(10, 0));
        ASSERT_TRUE(scene->guideAlert());
        EXPECT_EQ(scene->guideAlert()->superview(), &bar);
        tapCenterOf(*button);
        EXPECT_FALSE(scene->guideAlert());
        EXPECT_EQ(bar.viewWithTag(AlertGuideView::kTag), nullptr);
    }
}

// The player getter is swapped so the "self" item can show the player's figure.
TEST_F(SceneChromeTest, FanMenuOpensOnAHalfCircleAndSendsItsItems) {
    start();
    OCCitizenInfoPtr player = resident(1);
    MainView::Setup setup = MainView::setup().setup;
    setup.getPlayerCitizenInfo = [player] { return player; };
    MainView::setSetup(setup);
    auto& app = ui::Application::getInstance();

    scene->showMenuView();
    auto menu = std::dynamic_pointer_cast<MenuView>(scene->controllerView()->subviews().back());
    ASSERT_TRUE(menu);
    // Touches are ignored while the menu opens and are given back after kDuration.
    EXPECT_TRUE(app.isIgnoringInteractionEvents());
    EXPECT_FALSE(menu->menus()[0]->layer().sublayers().empty()); // the player's figure on "self"
    advance(MenuView::kDuration);
    EXPECT_FALSE(app.isIgnoringInteractionEvents());
    ui::Point centre = menu->closeButton()->center();
    // Item i sits at angle i·36° on a half circle of radius 100 around a point 40 above the close
    // button. For i = 0 the item is 100 to the left at that height; for i = 5 (a = π) it is 100 to
    // the right.
    for (size_t i = 0; i < 6; ++i) {
        double a = i * M_PI / 5;
        ui::Point c = menu->menus()[i]->center();
        EXPECT_NEAR(c.x, centre.x - 100 * std::cos(a), 1e-9) << i;
        EXPECT_NEAR(c.y, centre.y - 40 - 100 * std::sin(a), 1e-9) << i;
        EXPECT_FALSE(menu->menus()[i]->isHidden());
    }
    EXPECT_LT(menu->menus()[0]->center().x, menu->menus()[5]->center().x); // "self" left, "setting" right

    // Tapping the fourth item sends code 1 with the value 3 and the key "friends". Touches are
    // ignored again while the menu closes, and it leaves its superview afterwards.
    tapCenterOf(*menu->menus()[3]);
    ASSERT_EQ(codes(), (std::vector<int>{1}));
    EXPECT_EQ(delegate.events[0]->value(), 3);
    EXPECT_EQ(delegate.events[0]->key(), "friends");
    EXPECT_TRUE(app.isIgnoringInteractionEvents());
    advance(MenuView::kDuration);
    EXPECT_FALSE(app.isIgnoringInteractionEvents());
    EXPECT_EQ(menu->superview(), nullptr);

    // A tap between "self" and "gems" closes without a code.
    scene->showMenuView();
    advance(MenuView::kDuration);
    menu = std::dynamic_pointer_cast<MenuView>(scene->controllerView()->subviews().back());
    ui::Point between = frameInWindow(*menu->menus()[0]).center();
    ui::Point other = frameInWindow(*menu->menus()[1]).center();
    // The midpoint between the centres of two neighbouring items hits neither of them, yet it
    // still closes the menu.
    host->tap({(between.x + other.x) / 2, (between.y + other.y) / 2});
    advance(MenuView::kDuration);
    EXPECT_EQ(codes().size(), 1u);
    EXPECT_EQ(menu->superview(), nullptr);

    // The close button clicks; a menu taken away mid-animation gives the touches back.
    scene->showMenuView();
    advance(MenuView::kDuration);
    menu = std::dynamic_pointer_cast<MenuView>(scene->controllerView()->subviews().back());
    tapCenterOf(*menu->closeButton());
    EXPECT_EQ(sound->effects().back(), "buttonClick.wav");
    menu->removeFromSuperview();
    menu.reset();
    EXPECT_FALSE(app.isIgnoringInteractionEvents());
}

// The banner goes on the window just above the top edge (21, -56, 268, 56). It slides 56 down in
// 0.2 s and stays there until 2.8 s. It is gone by 3.0 s, and `current()` is cleared.
TEST_F(SceneChromeTest, BannerSlidesDownStaysAndGoesAndANewOneCutsItShort) {
    start();
    scene->showNotification("新居民入住了！");
    auto banner = NotifyView::current();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->superview(), &window());
    EXPECT_EQ(banner->frame(), ui::Rect(21, -56, 268, 56));
    advance(0.2);
    EXPECT_NEAR(banner->layer().presentationValueForKeyPath("transform.translation").toPoint().y, 56, 1e-6);
    advance(2.6);
    EXPECT_NEAR(banner->layer().presentationValueForKeyPath("transform.translation").toPoint().y, 56, 1e-6);
    advance(0.2);
    EXPECT_EQ(banner->superview(), nullptr);
    EXPECT_FALSE(NotifyView::current());

    scene->showNotification("第一条");
    auto first = NotifyView::current();
    advance(1.0);
    // A very long text is measured within 207 × 45.
    scene->showNotification(std::string(600, 'W') + "长长的消息");
    // A new banner removes the one showing at once, without waiting for its time.
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_NE(NotifyView::current(), first);
    EXPECT_LE(NotifyView::current()->size().width, 207);
    EXPECT_LE(NotifyView::current()->size().height, 45);
    advance(0.1);
    EXPECT_TRUE(NotifyView::current());

    // Styled runs are drawn, centred.
    ui::AttributedString styled;
    styled.append("获得 ");
    styled.append("100", {});
    auto styledBanner = ui::make<NotifyView>(styled);
    auto drawn = std::dynamic_pointer_cast<DrawText>(styledBanner->subviews().back());
    ASSERT_TRUE(drawn);
    // Styled text is drawn by a `DrawText` subview at a fixed frame, centred.
    EXPECT_EQ(drawn->frame(), ui::Rect(35, 3, 220, 50));
    EXPECT_EQ(drawn->drawString().alignment(), ui::TextAlignment::Center);
}

// A one-line hint gets a 190 × 90 view with a 170 × 65 bubble inset by 10 and the arrow at the
// given point. The view takes no touches, so taps go through it.
TEST_F(SceneChromeTest, HintBubbleGrowsWithItsText) {
    start();
    auto oneLine = ui::make<AlertGuideView>(ui::Point{85, 20}, ui::Point{140, 0}, 2, "满了");
    EXPECT_EQ(oneLine->frame(), ui::Rect(85, 20, 190, 90));
    EXPECT_EQ(oneLine->tag(), AlertGuideView::kTag);
    EXPECT_FALSE(oneLine->isUserInteractionEnabled());
    EXPECT_EQ(oneLine->bubble()->frame(), ui::Rect(10, 10, 170, 65));
    EXPECT_EQ(oneLine->arrow()->frame().origin, (ui::Point{140, 0}));

    std::string longText;
    double height = 0;
    // The text is grown until its laid-out height in 160 points passes 60, so it surely exceeds
    // the 50 the bubble holds.
    while (height <= 60) {
        longText += "住宅住满了！再盖一栋住宅。";
        height = ui::TextLayout::sizeWithFont(longText, {"Arial-BoldMT", 12}, {160, 300},
                                              ui::LineBreakMode::TailTruncation)
                     .height;
    }
    for (int orientation : {2, 3}) {
        auto tall = ui::make<AlertGuideView>(ui::Point{0, 0}, ui::Point{50, 69}, orientation, longText);
        // Everything past 50 is added to the view and bubble heights, and the label is centred in
        // the taller view. Only orientation 3 moves its arrow down by that excess.
        double excess = height - 50;
        EXPECT_EQ(tall->frame().size, (ui::Size{190, 90 + excess}));
        EXPECT_EQ(tall->bubble()->frame().size.height, 65 + excess);
        EXPECT_EQ(tall->label()->frame(), ui::Rect(15, (90 + excess - height) / 2, 160, height));
        EXPECT_EQ(tall->arrow()->frame().origin.y, orientation == 3 ? 69 + excess : 69) << orientation;
    }

    // A snug bubble is its text's height and a rim of 4: the view, the
    // label and an arrow pointing down come up with its bottom.
    const std::string twoLines = "还没有店长！店长能延长每次营业的时间，一次赚得更多。";
    double text = ui::TextLayout::sizeWithFont(twoLines, {"Arial-BoldMT", 12}, {160, 300},
                                               ui::LineBreakMode::TailTruncation)
                      .height;
    ASSERT_LT(text, 50);
    auto snug = ui::make<AlertGuideView>(ui::Point{10, 36}, ui::Point{83, 69}, 3, twoLines,
                                         AlertGuideView::Fit::Snug);
    // A snug view is the text height plus 33 and the bubble the text height plus 8, with the label
    // at y 14. The arrow moves up by however much the view is short of 90; for a text of 30 the
    // view is 63 and the arrow's y is 42.
    EXPECT_EQ(snug->frame(), ui::Rect(10, 36, 190, text + 33));
    EXPECT_EQ(snug->bubble()->frame(), ui::Rect(10, 10, 170, text + 8));
    EXPECT_EQ(snug->label()->frame(), ui::Rect(15, 14, 160, text));
    EXPECT_EQ(snug->arrow()->frame().origin, (ui::Point{83, 69 + text + 33 - 90}));
}

} // namespace
