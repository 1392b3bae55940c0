/*
 * Tests the statistics panel opened under view tag 2032. Each test builds the panel from a
 * dictionary whose "statList" array holds the raw entries, then reads back the row name and value
 * text layers. The fixture's helpers turn a list of strings into that dictionary and collect the
 * value strings in row order. The last test drives the same panel through the statistics box and a
 * game bridge. It checks that the box is registered under the tag while the panel is open and
 * removed once the close button sends its event.
 */
#include "GameBridge.h"
#include "PanelTestSupport.h"

#include "panels/StatView.h"

#include "shell/QYGlobal.h"
#include "shell/SystemInfo.h"

#include "model/BoxEventManage.h"
#include "model/BuildingStatusBox.h"

#include "ui/TextLayer.h"

namespace {

using paneltest::PanelTest;

struct StatViewTest : PanelTest {
    // An empty vector gives an empty "statList" array, and the panel still opens with it (see
    // ClosingReportsTheTag).
    static platform::Value stats(std::vector<std::string> entries) {
        platform::Value list = platform::Value::Array{};
        for (auto& e : entries)
            list.append(e);
        return platform::Value::Dictionary{{"statList", list}};
    }
    static std::vector<std::string> values(const StatView& panel) {
        std::vector<std::string> out;
        for (const auto& layer : panel.rowValues())
            out.push_back(layer->string());
        return out;
    }
};

// Nine entries go in but only eight values come out. The ninth ("10") appears only as the
// denominator of the fifth row, "0 / 10", and the first row gets the "/小时" suffix.
TEST_F(StatViewTest, ATowerWithoutWarehouses) {
    auto panel = open<StatView>(
        2032, stats({"0", SystemInfo::formatNumber(150000000), "3", "2", "0", "7", "1", "4", "10"}));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->viewTitle()->text(), "大楼统计");
    EXPECT_EQ(values(*panel),
              (std::vector<std::string>{"0 /小时", "1.5亿", "3", "2", "0 / 10", "7", "1", "4"}));
    EXPECT_EQ(panel->rowNames()[0]->string(), "货物产量");
    EXPECT_EQ(panel->rowNames()[4]->string(), "仓库");
}

TEST_F(StatViewTest, GoodsRowNamesFollowTheLanguage) {
    // Each round sets AppleLanguages and then opens a fresh panel. For "fr" the first two row
    // names use 11 points, for "en" and "zh-Hant" 14, and the third row is 14 in every language.
    for (const auto& [language, size] :
         {std::pair{"fr", 11.0}, std::pair{"en", 14.0}, std::pair{"zh-Hant", 14.0}}) {
        QYGlobal::setUserDefaultsObject(platform::Value::Array{language}, "AppleLanguages");
        auto panel = open<StatView>(2032, stats({}));
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->rowNames()[0]->fontSize(), size) << language;
        EXPECT_EQ(panel->rowNames()[1]->fontSize(), size) << language;
        EXPECT_EQ(panel->rowNames()[2]->fontSize(), 14) << language;
        // Closing by tag is needed so the next round's open builds a new panel that reads the new
        // language.
        scene->closeViewByTag(2032);
    }
}

TEST_F(StatViewTest, ClosingReportsTheTag) {
    auto panel = open<StatView>(2032, stats({}));
    ASSERT_TRUE(panel);
    EXPECT_EQ(values(*panel)[4], " / "); // no data: empty texts, nothing refused
    tap(*panel->closeButton());
    // The close button sends exactly one pair, the event code followed by the panel's tag.
    EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{42, 2032}}));
}

// The statistics box counts a tower of one shop and no warehouse, opens the
// panel through the controller and stops listening when it closes.
TEST_F(StatViewTest, TheStatisticsBoxEndToEnd) {
    // The bridge stands in for the controller: a shop on floor 2 and no warehouse give the counts
    // checked below.
    paneltest::GameBridge game(*scene, host->runLoop(), dirs.home());
    game.addShop(2, {}, 0, 0);
    BuildingStatusBox::getInstance()->showBox();
    auto panel = std::dynamic_pointer_cast<StatView>(scene->getViewWithTag(2032));
    ASSERT_TRUE(panel);
    // Values are read only after the panel's slide-in has finished.
    host->advance(PopView::kSlideDuration + 0.01);
    EXPECT_EQ(values(*panel), (std::vector<std::string>{"0 /小时", "0", "1", "0", "0 / 10", "0", "0", "0"}));
    // While the panel is open the box has exactly one entry under the tag; closing it removes that
    // entry.
    EXPECT_EQ(BoxEventManage::entries().count(2032), 1u);
    tap(*panel->closeButton());
    EXPECT_EQ(game.events, (std::vector<std::pair<int, int>>{{42, 2032}}));
    EXPECT_EQ(BoxEventManage::entries().count(2032), 0u);
}

} // namespace
