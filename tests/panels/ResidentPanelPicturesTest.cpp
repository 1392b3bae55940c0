/*
 * Renders each resident panel with fixed sample data and writes a PNG when the
 * TOWER_SCREENSHOT_DIR environment variable names a directory. The static helper `person` builds
 * one resident record from an id, a name, a shop and a dream flag, deriving the level and the
 * three values from the id so that rows differ. Each test opens a panel by its tag and data
 * dictionary, asserts that it exists, then calls `shoot`. Only the list test also checks a pixel
 * of the drawn frame.
 */
#include "PanelTestSupport.h"

#include "panels/CitizenInfoBoxView.h"
#include "panels/CitizenListView.h"
#include "panels/CitizensPurcharseView.h"
#include "panels/FloorList.h"
#include "panels/HouseListView.h"

#include "shell/SystemInfo.h"

#include <cstdlib>

namespace {

using paneltest::PanelTest;

// The resident panels on the 568-point screen at scale 2. Set
// TOWER_SCREENSHOT_DIR to keep the pictures.
struct ResidentPanelPicturesTest : PanelTest {
    // Advances the host clock by 0.5 s before rendering, so the picture shows the panel as it
    // stands half a second after opening.
    void shoot(const std::string& name) {
        host->advance(0.5);
        host->render();
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
            host->compositor().writePng(std::string(dir) + "/" + name + ".png");
    }
    static OCCitizenInfoPtr person(int id, const std::string& name, int shopId, int position, bool dream) {
        auto info = resident(id);
        info->setName(name);
        // Integer division by 10000 gives the level from the id's leading digit: 20001 becomes 2
        // and 50001 becomes 5.
        info->setLevel(id / 10000);
        info->setShopId(shopId);
        info->setPosition(position);
        // A shop id of 0 means the resident has no job, so the system text 1210 stands in for the
        // shop name.
        info->setShopName(shopId ? "便利店" : SystemInfo::getInfo(1210));
        info->setHomeName("公寓");
        info->setDreamName("销售员");
        info->setIsDreamJob(dream);
        // The values vary with the id: for 20001, value0 is 12 + 2 = 14, value1 is 8 + 1 = 9 and
        // value2 is 20 + 3 = 23.
        info->setValue0(12 + id % 7);
        info->setValue1(8 + id % 5);
        info->setValue2(20 + id % 9);
        info->setAddition0(3);
        info->setAddition1(0.125);
        info->setAddition2(0.129);
        return info;
    }
};

TEST_F(ResidentPanelPicturesTest, ResidentList) {
    platform::Value list = platform::Value::Array{};
    auto friendly = person(20003, "小刚", 0, 3, false);
    friendly->setFriendId("rr-1");
    friendly->setFromType(3);
    // The resident with a friend id and from-type 3 sits third, so the list also draws a row of
    // that kind.
    for (auto& r : {person(20001, "小红", 4, 2, true), person(30002, "王老板", 4, 0, false), friendly,
                    person(40004, "李师傅", 6, 1, true)})
        list.append(platform::Value::object(r));
    // dreamCount 2 matches the two residents built with the dream flag on (20001 and 40004).
    auto panel = open<CitizenListView>(
        2012, platform::Value::Dictionary{{"citizenList", list}, {"shopName", nullptr}, {"dreamCount", 2}});
    ASSERT_TRUE(panel);
    shoot("panel-resident-list");
    // The full-height panel stands at the top of the screen.
    EXPECT_EQ(pixel(300, 360), (std::array<int, 3>{250, 250, 245})) << "white fill below the last row";
}

TEST_F(ResidentPanelPicturesTest, ResidentCard) {
    auto info = person(50001, "明星", 4, 2, true);
    info->setFriendId("s-1");
    info->setFromType(1);
    auto panel = open<CitizenInfoBoxView>(
        2011, platform::Value::Dictionary{{"citizenInfo", platform::Value::object(info)}});
    ASSERT_TRUE(panel);
    // The follow button is disabled and given its label before the shot, so the card is captured
    // in that state.
    panel->setFollowButtonEnable(false, "已关注");
    shoot("panel-resident-card");
}

TEST_F(ResidentPanelPicturesTest, StaffChoice) {
    auto row = [](int id, const std::string& name) {
        return platform::Value::Dictionary{{"shopId", id}, {"shopName", name}};
    };
    // The same three rows fill the manager, buyer and seller lists; the row with shop id 0 takes
    // system text 1023 as its name.
    platform::Value rows =
        platform::Value::Array{row(0, SystemInfo::getInfo(1023)), row(4, "便利店"), row(6, "书店")};
    auto panel = open<FloorList>(
        2013, platform::Value::Dictionary{{"manager", rows}, {"buyer", rows}, {"seller", rows}});
    ASSERT_TRUE(panel);
    shoot("panel-staff-choice");
}

// Two houses with different floor ids and sizes, so the list draws more than one row.
TEST_F(ResidentPanelPicturesTest, HouseChoice) {
    auto panel = open<HouseListView>(
        2024, platform::Value::Dictionary{
                  {"list", platform::Value::Array{
                               platform::Value::Dictionary{{"floorId", 3}, {"size", 3}, {"name", "公寓"}},
                               platform::Value::Dictionary{{"floorId", 8}, {"size", 1}, {"name", "别墅"}}}}});
    ASSERT_TRUE(panel);
    shoot("panel-house-choice");
}

TEST_F(ResidentPanelPicturesTest, ResidentShop) {
    platform::Value list = platform::Value::Array{};
    // The second entry costs 0 coins and the others 500 × i (500 and 1500), so both a free price
    // and a paid price are drawn.
    for (int i = 1; i <= 3; ++i)
        list.append(platform::Value::Dictionary{
            {"citizenId", std::to_string(20000 + i)}, {"coins", i == 2 ? 0 : 500 * i}, {"gems", 10}});
    // list2 holds one id string next to the three priced entries of list.
    auto panel = open<CitizensPurcharseView>(
        2021, platform::Value::Dictionary{{"list", list}, {"list2", platform::Value::Array{"30001"}}});
    ASSERT_TRUE(panel);
    shoot("panel-resident-shop");
}

} // namespace
