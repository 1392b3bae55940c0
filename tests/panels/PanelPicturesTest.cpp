/*
 * Renders the shop in two states, the house, the warehouse and the statistics panel on the
 * 568-point screen at scale 2, and checks pixel samples. Every panel sits 88 points down on that
 * screen. The samples cover the board's rim and fill, the title strip, the shop's progress bar and
 * the shop's disabled stock button. The shoot helper renders a frame before any sample is read,
 * and it also writes the picture when TOWER_SCREENSHOT_DIR is set.
 */
#include "PanelTestSupport.h"

#include "panels/HouseView.h"
#include "panels/ShopView.h"
#include "panels/StatView.h"
#include "panels/StorageView.h"

#include "shell/CunstomButton.h"

#include "controller/HouseBoxStruct.h"
#include "controller/ShopBoxStruct.h"

#include <cstdlib>

namespace {

using paneltest::PanelTest;

// Each floor panel and the statistics on the 568-point screen at scale 2,
// checked by pixel samples of the generated art (panels stand 88 points
// down). Set TOWER_SCREENSHOT_DIR to also keep the pictures.
struct PanelPicturesTest : PanelTest {
    // The 88-point offset of the tall screen, added to every y sampled.
    static constexpr double kTop = 88;
    // Expected colours as 0-255 RGB for the board rim, the board fill and the title strip.
    const std::array<int, 3> kWood{150, 95, 55}, kCream{252, 236, 190}, kStrip{242, 208, 150};

    void shoot(const std::string& name) {
        // Runs half a second more and renders, so pixel() reads this panel's frame.
        host->advance(0.5);
        host->render();
        // getenv gives null when the variable is unset, and then no file is written.
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
            host->compositor().writePng(std::string(dir) + "/" + name + ".png");
    }
    static std::shared_ptr<ShopBoxStruct> shop(int status, int sellTime, int sellOutTime) {
        auto info = std::make_shared<ShopBoxStruct>();
        info->name = "便利店";
        info->shopStatus = status;
        info->sellTime = sellTime;
        info->sellOutTime = sellOutTime;
        // The decoration, citizen and addition arrays each have an empty middle slot, so the panel
        // must draw around missing entries.
        info->decorationArray =
            platform::Value::Array{platform::Value::object(resident(20001)), platform::Value(),
                                   platform::Value::object(resident(20002))};
        info->citizenArray = platform::Value::Array{12, platform::Value(), 8};
        info->totalArray = platform::Value::Array{1000, 500, 12000};
        info->additionArray = platform::Value::Array{3, platform::Value(), 150};
        return info;
    }
    // The standard board's rim and fill beside the panel's contents, and the title strip.
    void expectBoard(double boardTop) {
        // The board rim is sampled at x = 14.5 and the fill at x = 17, both 150 points below the
        // board's top.
        EXPECT_EQ(pixel(14.5, kTop + boardTop + 150), kWood) << "board rim";
        EXPECT_EQ(pixel(17, kTop + boardTop + 150), kCream) << "board fill";
        EXPECT_EQ(pixel(30, kTop + 20 + 15), kStrip) << "title strip";
    }
};

TEST_F(PanelPicturesTest, ShopSelling) {
    int now = static_cast<int>(clock.now());
    auto panel = open<ShopView>(
        2006,
        {platform::Value::Dictionary{{"shopBoxInfo", platform::Value::object(shop(2, 600, now + 600))}}});
    ASSERT_TRUE(panel);
    shoot("panel-shop-selling");
    expectBoard(56);
    // Progress 0.4: the fill ends at 35 + 250 × 0.4 = 135.
    double barY = kTop + 330 + 5;
    // The samples at 133 and 137 sit either side of the fill's end at 135.
    EXPECT_EQ(pixel(133, barY), (std::array<int, 3>{60, 210, 90})) << "fill";
    EXPECT_EQ(pixel(137, barY), (std::array<int, 3>{90, 60, 40})) << "back";
}

TEST_F(PanelPicturesTest, ShopWaitingDrawsTheDisabledButton) {
    int now = static_cast<int>(clock.now());
    auto panel = open<ShopView>(
        2006, {platform::Value::Dictionary{{"shopBoxInfo", platform::Value::object(shop(1, 0, now + 30))}}});
    ASSERT_TRUE(panel);
    shoot("panel-shop-waiting");
    ui::Rect button = panel->stockButton()->frame();
    // A grey sample 6 points in from the button's left and three quarters of the way down its
    // height.
    EXPECT_EQ(pixel(button.origin.x + 6, kTop + button.origin.y + button.size.height * 0.75),
              (std::array<int, 3>{125, 125, 130}));
}

TEST_F(PanelPicturesTest, House) {
    // Builds the same bed records as the house panel tests, returned as object Values for the
    // list.
    auto bed = [](int state, int time, int result, OCCitizenInfoPtr citizen) {
        auto record = std::make_shared<HouseBoxStruct>();
        record->state = state;
        record->time = time;
        record->result = result;
        record->citizen = std::move(citizen);
        return platform::Value::object(record);
    };
    auto friendly = resident(20001);
    friendly->setName("小红");
    friendly->setShopName("便利店");
    friendly->setFriendId("t-1");
    friendly->setFromType(2);
    // The dream job flag is set as well, so the picture covers that resident's row.
    friendly->setIsDreamJob(true);
    auto panel = open<HouseView>(
        2004, {platform::Value::Dictionary{
                  {"houseInfo", platform::Value::Array{bed(1, 0, 0, friendly), bed(2, 0, 0, nullptr),
                                                       bed(3, 40, 0, nullptr), bed(4, 0, 2, nullptr)}}}});
    ASSERT_TRUE(panel);
    shoot("panel-house");
    expectBoard(56);
}

TEST_F(PanelPicturesTest, Warehouse) {
    // The keys are read as they stand, "nextIncom" included.
    auto panel = open<StorageView>(2007, {platform::Value::Dictionary{{"level", 3},
                                                                      {"currentIncome", "300"},
                                                                      {"currentGoods", "3万"},
                                                                      {"nextIncom", "400"},
                                                                      {"nextGoods", "4万"},
                                                                      {"coins", 12500},
                                                                      {"gems", 0}}});
    ASSERT_TRUE(panel);
    shoot("panel-warehouse");
    expectBoard(56);
}

TEST_F(PanelPicturesTest, Statistics) {
    auto panel = open<StatView>(
        2032, {platform::Value::Dictionary{{"statList", platform::Value::Array{"1200", "3.5万", "3", "2", "1",
                                                                               "7", "1", "4", "10"}}}});
    ASSERT_TRUE(panel);
    shoot("panel-statistics");
    // The statistics board starts 66 points down, 10 lower than the other panels' boards.
    expectBoard(66);
}

} // namespace
