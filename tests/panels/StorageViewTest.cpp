/*
 * Tests the warehouse panel under tag 2007. It is fed a record dictionary that the fixture builds
 * from a level, the next level's goods text and a price in coins or gems. Tests check the price
 * label and its icon, the four current and next labels, the level label, and the upgrade and
 * rebuild buttons. They follow the upgrade animation by advancing the host clock while sampling
 * the current level box's on-screen y and counting "vip.wav" effects. The last test goes through
 * the warehouse box and the model, where tapping upgrade raises the floor's goods level and
 * triggers a keyed refresh.
 */
#include "GameBridge.h"
#include "PanelTestSupport.h"

#include "panels/StorageView.h"

#include "shell/CunstomButton.h"
#include "shell/LevelView.h"

#include "model/GoodsInfo.h"
#include "model/WareHouseBox.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayer.h"

#include <algorithm>

namespace {

using paneltest::PanelTest;

struct StorageViewTest : PanelTest {
    // A "nextGoods" of "0" also sets "nextIncom" to "0", which is the shape of a top-level record.
    // Otherwise the incomes are level*100 and level*100+100; for example, level 1 gives "100" and
    // "200", shown as "100 /小时" and "200 /小时".
    static platform::Value record(int level, const std::string& nextGoods, int coins = 12500, int gems = 0) {
        return platform::Value::Dictionary{
            {"floorNum", 2},
            {"level", level},
            {"currentIncome", std::to_string(level * 100)},
            {"currentGoods", std::to_string(level) + "万"},
            {"nextIncom", nextGoods == "0" ? "0" : std::to_string(level * 100 + 100)},
            {"nextGoods", nextGoods},
            {"coins", coins},
            {"gems", gems}};
    }
    // Reads the presentation layer, so the value is where the running animation has the box now
    // rather than its final frame.
    double boxY(const StorageView& panel) {
        return panel.currentLevelView()->layer().presentation().frame().origin.y;
    }
    // Counts every "vip.wav" played since setup, so the tests can check for exactly one sound per
    // upgrade.
    long vipPlays() const {
        auto effects = sound->effects();
        return std::count(effects.begin(), effects.end(), "vip.wav");
    }
};

TEST_F(StorageViewTest, PricesInCoinsGemsOrNothing) {
    const struct {
        int coins, gems;
        const char* text;
        const char* icon;
    } cases[] = {{12500, 0, "12,500", "qy_show_coin.png"},
                 {0, 20, "20", "qy_show_gems.png"},
                 {0, 0, "0", "qy_show_coin.png"}};
    for (const auto& c : cases) {
        auto panel = open<StorageView>(2007, record(1, "2万", c.coins, c.gems));
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->priceLabel()->text(), c.text);
        EXPECT_EQ(panel->gemsIcon()->image(), ImageCache::loadNamed(c.icon)) << c.text;
        scene->closeViewByTag(2007);
    }
}

TEST_F(StorageViewTest, TheFirstBuildFillsBothLevels) {
    auto panel = open<StorageView>(2007, record(1, "2万"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), "仓库");
    EXPECT_EQ(panel->levelLabel()->level(), 1);
    ASSERT_EQ(panel->labelArray().size(), 4u);
    EXPECT_EQ(panel->labelArray()[0]->string(), "100 /小时");
    EXPECT_EQ(panel->labelArray()[1]->string(), "1万");
    EXPECT_EQ(panel->labelArray()[2]->string(), "200 /小时");
    EXPECT_EQ(panel->labelArray()[3]->string(), "2万");
    EXPECT_TRUE(panel->upgradeButton()->isEnabled());
    EXPECT_FALSE(panel->upgradeButton()->isHidden());
    // Opening the panel plays no sound; only a later level change does.
    EXPECT_TRUE(vipPlays() == 0) << "no sound at the first build";
    tap(*panel->upgradeButton());
    tap(*panel->rebuildButton());
    // Upgrade sends {45, 3} and rebuild sends {45, 1}, in tap order.
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{45, 3}, {45, 1}}));
}

TEST_F(StorageViewTest, AnUpgradeAnimatesTheChangeOfLevel) {
    auto panel = open<StorageView>(2007, record(1, "2万"));
    ASSERT_TRUE(panel);
    // The upgrade button is disabled as soon as the new record arrives. At 0.31 s the sound has
    // played once, the box is near y 250 and the level label already reads 2. At 1.01 s the box is
    // back at 80 but the button is still disabled. At 1.31 s the button is enabled and the
    // next-level labels and price show the level-3 values.
    panel->updateAfterInited(record(2, "3万", 30000));
    EXPECT_FALSE(panel->upgradeButton()->isEnabled());
    host->advance(0.31);
    EXPECT_EQ(vipPlays(), 1);
    EXPECT_NEAR(boxY(*panel), 250, 1);
    EXPECT_EQ(panel->levelLabel()->level(), 2);
    host->advance(0.7);
    EXPECT_DOUBLE_EQ(boxY(*panel), 80);
    EXPECT_FALSE(panel->upgradeButton()->isEnabled());
    host->advance(0.3);
    EXPECT_TRUE(panel->upgradeButton()->isEnabled());
    EXPECT_EQ(panel->labelArray()[2]->string(), "300 /小时");
    EXPECT_EQ(panel->labelArray()[3]->string(), "3万");
    EXPECT_EQ(panel->priceLabel()->text(), "30,000");
    EXPECT_EQ(vipPlays(), 1);
}

TEST_F(StorageViewTest, AnUpgradeToTheTopLevelEndsWithTheNotice) {
    auto panel = open<StorageView>(2007, record(9, "2万"));
    ASSERT_TRUE(panel);
    // A next level of "0" ends the animation in the top-level state: upgrade hidden and disabled,
    // next view and arrows hidden, and the notice fully opaque.
    panel->updateAfterInited(record(10, "0", 0, 0));
    host->advance(1.4);
    EXPECT_EQ(vipPlays(), 1);
    EXPECT_TRUE(panel->upgradeButton()->isHidden());
    EXPECT_FALSE(panel->upgradeButton()->isEnabled());
    EXPECT_TRUE(panel->nextLevelView()->isHidden());
    EXPECT_TRUE(panel->arrows()->isHidden());
    EXPECT_FALSE(panel->alertLabel()->isHidden());
    EXPECT_DOUBLE_EQ(panel->alertLabel()->alpha(), 1);
    EXPECT_EQ(panel->alertLabel()->text(), "仓库已经是最高等级了。");
    EXPECT_DOUBLE_EQ(boxY(*panel), 80);
}

TEST_F(StorageViewTest, APanelOpenedAtTheTopLevel) {
    // When opened at the top level, the next view and the gem icon are never created, only two
    // labels exist, and the rebuild button is centred in the 320-wide panel.
    auto panel = open<StorageView>(2007, record(10, "0", 0, 0));
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->nextLevelView());
    EXPECT_FALSE(panel->gemsIcon());
    EXPECT_EQ(panel->labelArray().size(), 2u);
    EXPECT_TRUE(panel->arrows()->isHidden());
    EXPECT_TRUE(panel->priceLabel()->isHidden());
    EXPECT_TRUE(panel->upgradeButton()->isHidden());
    EXPECT_FALSE(panel->alertLabel()->isHidden());
    ui::Rect rebuild = panel->rebuildButton()->frame();
    EXPECT_EQ(rebuild.origin.x, (320 - rebuild.size.width) / 2);
    // A record without any keys reads as the top level and changes nothing else.
    panel->updateAfterInited(platform::Value());
    // A second of animation time passes without bringing the upgrade button back.
    host->advance(1.4);
    EXPECT_TRUE(panel->upgradeButton()->isHidden());
}

// The warehouse box opens the panel; its upgrade button raises the level in
// the model, and the box's keyed refresh animates the new level in.
TEST_F(StorageViewTest, AnUpgradeEndToEnd) {
    paneltest::GameBridge game(*scene, host->runLoop(), dirs.home());
    // Floor 2 is made a finished warehouse, handed to the floor map to own, and set to goods level
    // 1 before the box reads it.
    auto* warehouse = FloorInfo::getFinishFloorInfo(2, 4001, 2);
    General::floorInfoMap[2].reset(warehouse);
    warehouse->setGoodsInfo(1);
    WareHouseBox::getInstance()->showBox(warehouse);
    auto panel = std::dynamic_pointer_cast<StorageView>(scene->getViewWithTag(2007));
    ASSERT_TRUE(panel);
    host->advance(PopView::kSlideDuration + 0.01);
    EXPECT_EQ(panel->levelLabel()->level(), 1);

    tap(*panel->upgradeButton());
    // The tap sends the event, raises the model's level to 2 and asks for a keyed update of tag
    // 2007, all before any time passes.
    EXPECT_EQ(game.events, (std::vector<std::pair<int, int>>{{45, 3}}));
    EXPECT_EQ(General::findFloor(2)->goodsInfo->getLevel(), 2);
    EXPECT_EQ(game.updates, std::vector<int>{2007});
    EXPECT_FALSE(panel->upgradeButton()->isEnabled());
    // After the same 1.4 s as the direct upgrade tests, the sound has played once and the panel is
    // ready for another upgrade.
    host->advance(1.4);
    EXPECT_EQ(vipPlays(), 1);
    EXPECT_EQ(panel->levelLabel()->level(), 2);
    EXPECT_TRUE(panel->upgradeButton()->isEnabled());
}

} // namespace
