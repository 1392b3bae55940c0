#include "SceneSupport.h"

#include "shell/PanelRegistry.h"
#include "shell/PopView.h"

namespace {

using shelltest::SceneTest;

struct FakeShop : PopView {
    void updateAfterInited(const platform::Value& info) override { updates.push_back(info); }
    std::vector<platform::Value> updates;
};
struct FakeSubShop : FakeShop {};
struct BareStore : PopView {};
struct FakeSetting : PopView {};

struct ScenePanelsTest : SceneTest {
    void start(double height) {
        SceneTest::start(height);
        PanelRegistry::registerPanel<FakeShop>("ShopView");
        PanelRegistry::registerPanel<FakeSubShop>("HouseView");
        PanelRegistry::registerPanel<BareStore>("StoreView");
        PanelRegistry::registerPanel<FakeSetting>("SettingView");
    }
    std::vector<int> stackTags() {
        std::vector<int> tags;
        for (const auto& panel : scene->viewList())
            tags.push_back(panel->tag());
        return tags;
    }
    void open(int tag) {
        scene->showBoxWithInfo(platform::Value(), tag);
        advance(PopView::kSlideDuration + 0.01);
    }
    std::vector<std::pair<int, int>> closes() {
        std::vector<std::pair<int, int>> list;
        for (const auto& e : delegate.events)
            list.emplace_back(e->buttonIndex(), e->value());
        return list;
    }
};

TEST_F(ScenePanelsTest, PanelsOpenByTagOncePerClass) {
    start(480);
    open(2006);
    ASSERT_EQ(stackTags(), std::vector<int>{2006});
    EXPECT_TRUE(std::dynamic_pointer_cast<FakeShop>(scene->viewList()[0]));
    EXPECT_EQ(scene->viewList()[0]->frame().origin.y, 0); // slid in
    open(2006);                                           // a second shop
    open(2018);                                           // a row with no panel behind it
    open(1234);                                           // no row
    open(2005);                                           // a row whose panel is not registered
    EXPECT_EQ(stackTags(), std::vector<int>{2006});
    EXPECT_EQ(scene->getViewWithTag(2006), scene->viewList()[0]);

    // The shop's close button reports the closing.
    auto close = scene->viewList()[0]->closeButton();
    host->tap(
        close->convertPoint({close->bounds().size.width / 2, close->bounds().size.height / 2}, nullptr));
    EXPECT_TRUE(scene->viewList().empty());
    EXPECT_EQ(closes(), (std::vector<std::pair<int, int>>{{42, 2006}}));

    // A panel of a shop's subclass is a shop too: no shop opens over it.
    open(2004);
    open(2006);
    EXPECT_EQ(stackTags(), std::vector<int>{2004});
    EXPECT_FALSE(scene->shouldViewPop("ShopView"));
    EXPECT_FALSE(scene->shouldViewPop("HouseView"));
    EXPECT_TRUE(scene->shouldViewPop("StoreView"));
    scene->closeViewByTag(2004);
    EXPECT_EQ(closes(), (std::vector<std::pair<int, int>>{{42, 2006}, {42, 2004}}));

    // The store closes silently; an absent tag closes and updates nothing.
    open(3002);
    scene->closeViewByTag(3002);
    scene->closeViewByTag(3002);
    scene->updateBoxWithInfo(platform::Value(1), 3002);
    EXPECT_EQ(closes().size(), 2u);
}

TEST_F(ScenePanelsTest, StackedPanelsShowAgainAsTheTopLeaves) {
    start(568);
    open(2006);
    open(3002);
    open(3003);
    auto& stack = scene->viewList();
    ASSERT_EQ(stackTags(), (std::vector<int>{2006, 3002, 3003}));
    auto shop = stack[0], store = stack[1];
    EXPECT_TRUE(shop->isHidden());
    EXPECT_TRUE(store->isHidden());
    ASSERT_TRUE(store->parentView());
    EXPECT_TRUE(store->parentView()->isHidden());

    platform::Value::Dictionary data{{"goods", platform::Value(12)}};
    scene->updateBoxWithInfo(platform::Value(data), 2006);
    auto fake = std::dynamic_pointer_cast<FakeShop>(shop);
    ASSERT_EQ(fake->updates.size(), 1u);
    EXPECT_EQ(fake->updates[0]["goods"].intValue(), 12);

    scene->closeViewByTag(3003);
    EXPECT_FALSE(store->isHidden());
    EXPECT_FALSE(store->parentView()->isHidden());
    EXPECT_TRUE(shop->isHidden());
    scene->closeAllView();
    EXPECT_TRUE(stack.empty());
    EXPECT_FALSE(scene->getViewWithTag(2006));
    // Only the shop reports its closing; the store and the settings are silent.
    EXPECT_EQ(closes(), (std::vector<std::pair<int, int>>{{42, 2006}}));
}

// A panel asked for again from one above it comes back on top, its dim view
// right under it and both above the panel it covers; a panel of its class
// under another tag does not.
TEST_F(ScenePanelsTest, APanelAskedForFromAboveComesBackOnTop) {
    start(568);
    open(2004); // a house: a kind of shop
    open(3002);
    open(3003);
    auto stack = scene->viewList();
    auto house = stack[0], store = stack[1], settings = stack[2];
    auto order = [&](const ui::ViewPtr& view) {
        auto views = view->superview()->subviews();
        return std::find(views.begin(), views.end(), view) - views.begin();
    };

    open(3002);
    ASSERT_EQ(stackTags(), (std::vector<int>{2004, 3003, 3002}));
    EXPECT_FALSE(store->isHidden());
    EXPECT_FALSE(store->parentView()->isHidden());
    EXPECT_TRUE(settings->isHidden());
    EXPECT_TRUE(settings->parentView()->isHidden());
    EXPECT_EQ(order(store->parentView()), order(settings) + 1);
    EXPECT_EQ(order(store), order(settings) + 2);

    open(3002); // on top already
    open(2006); // a shop, whose class the house is of, under another tag
    EXPECT_EQ(stackTags(), (std::vector<int>{2004, 3003, 3002}));
    EXPECT_TRUE(house->isHidden());

    scene->closeViewByTag(3002);
    EXPECT_EQ(stackTags(), (std::vector<int>{2004, 3003}));
    EXPECT_FALSE(settings->isHidden());
}

// Every row of the tag table opens its registered panel, and only 2018 never does.
TEST_F(ScenePanelsTest, EveryRowOpensItsRegisteredPanel) {
    start(480);
    EXPECT_EQ(MainView::popViewClassMap().size(), 33u);
    for (const auto& [tag, name] : MainView::popViewClassMap()) {
        SCOPED_TRACE(tag);
        PanelRegistry::registerPanel<BareStore>(name);
        scene->showBoxWithInfo(platform::Value(), tag);
        if (tag == 2018) {
            EXPECT_TRUE(scene->viewList().empty());
            continue;
        }
        ASSERT_EQ(scene->viewList().size(), 1u);
        EXPECT_EQ(scene->viewList()[0]->tag(), tag);
        scene->closeAllView();
    }
}

} // namespace
