#include "shell/SystemInfo.h"

#include "ShellTestSupport.h"

#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

TEST(SystemInfoTest, FormatNumberShortensByGroupsOfFourWithoutCarrying) {
    const struct {
        std::int64_t amount;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-5, "0"},
        {9999, "9999"},
        {10000, "1万"},
        {10500, "1.05万"},
        {19999, "1万"}, // 0.9999 rounds to "1.00": nothing after the point, and no carry
        {105000, "10.5万"},
        {123456, "12.35万"},
        {99999999, "9999万"},
        {100050000, "1亿"},
        {150000000, "1.5亿"},
        {1234567890123LL, "1.23术"},
        {12345678901234567LL, "12345.68术"}, // no unit above 术: the top group grows
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemInfo::formatNumber(c.amount), c.text) << c.amount;
}

TEST(SystemInfoTest, ColoursByLevelPositionAndWord) {
    auto rgb = [](ui::Color c) {
        return std::array<long, 3>{std::lround(c.r * 255), std::lround(c.g * 255), std::lround(c.b * 255)};
    };
    using C = std::array<long, 3>;
    EXPECT_EQ(rgb(SystemInfo::getNameColor(2)), (C{34, 145, 55}));
    EXPECT_EQ(rgb(SystemInfo::getNameColor(7)), (C{252, 88, 153}));
    EXPECT_EQ(rgb(SystemInfo::getNameColor(6)), (C{255, 255, 255}));
    EXPECT_EQ(rgb(SystemInfo::getPositionColor(0)), (C{240, 40, 40}));
    EXPECT_EQ(rgb(SystemInfo::getPositionColor(9)), (C{131, 60, 34}));
    EXPECT_EQ(rgb(SystemInfo::getColor("darkblue")), (C{41, 156, 206}));
    EXPECT_EQ(rgb(SystemInfo::getColor("Red")), (C{1, 1, 1}));
    EXPECT_EQ(SystemInfo::getColor("pink").a, 1);
}

// On the panels' cream a dark name keeps its colour; white, gold and pink
// names darken in their own hue until they read at least 3:1.
TEST(SystemInfoTest, NameColoursOnLightPanelsStayReadable) {
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    auto luminance = [&](ui::Color c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); };
    const double cream = luminance({252 / 255.0, 236 / 255.0, 190 / 255.0, 1});
    EXPECT_EQ(SystemInfo::getNameColorOnLight(2), SystemInfo::getNameColor(2));
    for (int level : {1, 2, 3, 4, 5, 6, 7}) {
        ui::Color light = SystemInfo::getNameColorOnLight(level), own = SystemInfo::getNameColor(level);
        EXPECT_GE((cream + 0.05) / (luminance(light) + 0.05), 3.0) << level;
        // The same hue: the channels keep their proportions.
        EXPECT_NEAR(light.r * own.g, light.g * own.r, 1e-9) << level;
        EXPECT_NEAR(light.b * own.g, light.g * own.b, 1e-9) << level;
    }
}

// The texts come from the bundle's enciphered text table.
TEST(SystemInfoTest, TextsByIdAndMissingIdsGiveEmptyText) {
    shelltest::TempDirs dirs;
    Utils::setPaths(TOWER_BUNDLE_DIR, dirs.home().string());
    XMLInfo::setKey("");
    XMLInfo::setLanguage("zh-Hans");
    XMLInfo::loadAllXml();

    EXPECT_EQ(SystemInfo::getInfo(1025), "确定");
    EXPECT_EQ(SystemInfo::getInfo(999999), "");
    EXPECT_STREQ(SystemInfo::getString("1026"), "取消");
    EXPECT_STREQ(SystemInfo::getString("1026abc"), "取消");
    EXPECT_STREQ(SystemInfo::getString("abc"), ""); // reads as id 0
    EXPECT_STREQ(SystemInfo::getString(nullptr), "");

    XMLInfo::clearAllXml();
    Utils::setPaths("", "");
}

} // namespace
