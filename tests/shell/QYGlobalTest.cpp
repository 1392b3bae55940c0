/*
 * Exercises QYGlobal's static helpers through the GlobalTest fixture, whose helpers set the screen
 * and device model, write art, and expose the bundle, home and Documents folders, a log and a
 * manual clock. Covered areas: screen metrics, device limits, cached cap and status images,
 * Documents-relative paths and their guards, folder listings, user defaults saved to a file, the
 * MD5, Base64 and URL text helpers, local time and day comparison, and the built-in price, store
 * and reward tables. Tests that change the device or the saved state call resetShellForTests and
 * setup again to act as a new launch.
 */
#include "GlobalTestSupport.h"

#include "shell/QYFileManager.h"

#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <vector>

#include <sys/stat.h>
#include <sys/utsname.h>

namespace fs = std::filesystem;
using platform::Value;

namespace {

// Makes any missing parent folders, then writes the text, replacing an existing file.
void touch(const fs::path& file, const std::string& text = "x") {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Listings come in no fixed order, so they are compared sorted.
std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// --- screen and device -------------------------------------------------------

TEST_F(GlobalTest, ScreenMetricsFollowTheScreen) {
    // gap is the height minus 480 (568 gives 88). A height of 567 gives a gap of 87 but is not
    // tall, so the tall check is more than gap > 0.
    struct Case {
        double height, scale, gap;
        bool tall;
    };
    for (Case c :
         {Case{480, 1, 0, false}, Case{568, 2, 88, true}, Case{480, 2, 0, false}, Case{567, 2, 87, false}}) {
        setScreen(c.height, c.scale);
        EXPECT_EQ(QYGlobal::width(), 320);
        EXPECT_EQ(QYGlobal::height(), c.height);
        EXPECT_EQ(QYGlobal::gap(), c.gap) << c.height;
        EXPECT_EQ(QYGlobal::isiPhone5(), c.tall) << c.height;
        EXPECT_EQ(QYGlobal::scale(), c.scale);
    }
}

// The two oldest listed models keep at most 30 floor images and the newer one 60. An empty model
// falls back to uname's machine name, with the 60 limit.
TEST_F(GlobalTest, TheOldestDevicesKeepFewerFloorImages) {
    for (auto [model, limit] :
         std::map<std::string, int>{{"iPod4,1", 30}, {"iPod3,1", 30}, {"iPod5,1", 60}}) {
        // Reset before each setup so the model is read again, as on a fresh launch.
        resetShellForTests();
        setup(model);
        EXPECT_EQ(QYGlobal::model(), model);
        EXPECT_EQ(QYGlobal::maxFloorCount(), limit) << model;
    }
    resetShellForTests();
    setup("");
    utsname name{};
    ASSERT_EQ(::uname(&name), 0);
    EXPECT_EQ(QYGlobal::model(), name.machine);
    EXPECT_EQ(QYGlobal::maxFloorCount(), 60);
}

// --- images ------------------------------------------------------------------

TEST_F(GlobalTest, TheFirstCapsAskedForANameWin) {
    // The first call fixes the caps, cutting 20.9 and 10.2 to 20 and 10. Later calls with other
    // caps return that same cached image until removeCapImageNamed drops it.
    writeArt("qy_box_show_board.png", 60, 50);
    ui::ImagePtr first = QYGlobal::capImageNamed("qy_box_show_board.png", 20.9, 10.2);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isStretchable());
    EXPECT_EQ(first->leftCap(), 20); // cut to whole points
    EXPECT_EQ(first->topCap(), 10);

    ui::ImagePtr again = QYGlobal::capImageNamed("qy_box_show_board.png", 6, 0);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->leftCap(), 20);

    QYGlobal::removeCapImageNamed("qy_box_show_board.png");
    ui::ImagePtr fresh = QYGlobal::capImageNamed("qy_box_show_board.png", 6, 0);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh->leftCap(), 6);
    EXPECT_EQ(fresh->topCap(), 0);
}

TEST_F(GlobalTest, AMissingCapImageIsNotCached) {
    // A failed load is not cached: once the file exists, the next call loads it with the caps
    // asked for.
    EXPECT_FALSE(QYGlobal::capImageNamed("qy_notification.png", 17, 10));
    writeArt("qy_notification.png", 40, 30);
    ui::ImagePtr image = QYGlobal::capImageNamed("qy_notification.png", 17, 10);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->leftCap(), 17);
}

// On a 2x screen the @2x file (60 × 28 pixels) is picked, giving 30 × 14 points at scale 2.
TEST_F(GlobalTest, CapImagesTakeTheDoubleSizeArtOnADoubleScaleScreen) {
    setScreen(568, 2);
    writeArt("qy_loading2.png", 30, 14);
    writeArt("qy_loading2@2x.png", 60, 28);
    ui::ImagePtr image = QYGlobal::capImageNamed("qy_loading2.png", 10, 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (ui::Size{30, 14}));
    // Nonsense caps do not reach the drawing.
    EXPECT_EQ(QYGlobal::capImageNamed("qy_loading2@2x.png", -3, std::nan(""))->leftCap(), 0);
}

// Each status image is redrawn to a fixed pixel size at scale 1 and cached, so the second call
// returns the same pointer. For example, the 100 × 80 hire page becomes 60 × 48, and the 10 × 10
// floorClose becomes 56 × 52.
TEST_F(GlobalTest, StatusImagesAreRedrawnToScreenPixelsAndKept) {
    setScreen(568, 2);
    writeArt("goodReach@2x.png", 44, 40);
    writeArt("qy_icon_money@2x.png", 50, 50);
    writeArt("qy_hire_page@2x.png", 100, 80); // 50 × 40 points
    writeArt("floorClose.png", 10, 10);       // only the small file: redrawn all the same
    writeArt("buildingState@2x.png", 56, 52);
    struct Case {
        ui::ImagePtr (*make)();
        int width, height;
    };
    for (Case c : {Case{QYGlobal::goodReachImage, 44, 40}, Case{QYGlobal::getMoneyImage, 44, 44},
                   Case{QYGlobal::getResultImage, 60, 48}, Case{QYGlobal::floorCloseImage, 56, 52},
                   Case{QYGlobal::buildStateImage, 56, 52}}) {
        ui::ImagePtr image = c.make();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->pixelHeight(), c.height);
        EXPECT_EQ(image->scale(), 1); // callers divide by the screen scale
        EXPECT_EQ(c.make(), image);
    }
}

TEST_F(GlobalTest, AMissingStatusImageIsTriedAgain) {
    // Missing now, but a later call looks for the file again because nothing was cached.
    EXPECT_FALSE(QYGlobal::goodReachImage());
    writeArt("goodReach.png", 22, 20);
    ASSERT_TRUE(QYGlobal::goodReachImage());
    EXPECT_EQ(QYGlobal::goodReachImage()->pixelWidth(), 22);
}

// The requested size is taken as pixels at scale 1, whatever the source scale. A null image gives
// a null result.
TEST_F(GlobalTest, ReSizeImageDrawsANewBitmapOfThatSize) {
    auto image = ui::Image::draw({10, 10}, 2, [](ui::Canvas&) {});
    ui::ImagePtr resized = QYGlobal::reSizeImage(image, {33, 7});
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->pixelWidth(), 33);
    EXPECT_EQ(resized->pixelHeight(), 7);
    EXPECT_EQ(resized->scale(), 1);
    EXPECT_FALSE(QYGlobal::reSizeImage(nullptr, {10, 10}));
}

// --- paths -------------------------------------------------------------------

TEST_F(GlobalTest, DocumentsPathsStayInsideDocuments) {
    EXPECT_EQ(QYGlobal::bundlePath(), bundle().string());
    EXPECT_EQ(QYGlobal::fileApendDocuments("info.json"), home().string() + "/Documents/info.json");
    EXPECT_EQ(QYGlobal::fileApendDocuments("download_images/101.png"),
              home().string() + "/Documents/download_images/101.png");
    EXPECT_EQ(QYGlobal::fileApendDocuments("encode/"), home().string() + "/Documents/encode/");
    // An absolute name, "..", or a path that climbs out through ".." yields "". So does "a/..",
    // which resolves to Documents itself. Each such name logs an error: five names with two calls
    // each make the ten errors checked below.
    for (const char* name : {"..", "../info.json", "download_images/../../x.png", "/etc/passwd", "a/.."}) {
        EXPECT_EQ(QYGlobal::fileApendDocuments(name), "") << name;
        EXPECT_EQ(QYGlobal::fileApendDocumentsCreateIfNotExist(std::string(name) + "/"), "") << name;
    }
    // The escaping names created nothing next to the home folder.
    EXPECT_FALSE(fs::exists(home().parent_path() / "x.png"));
    EXPECT_EQ(log_.errors.size(), 10u);
}

TEST_F(GlobalTest, CreateIfNotExistMakesOneFolderLevel) {
    ASSERT_FALSE(fs::exists(documents())); // a fresh home: Documents is made too
    // Documents is created along with the one level asked for, and the path comes back with its
    // trailing slash.
    std::string backup = QYGlobal::fileApendDocumentsCreateIfNotExist("backup/");
    EXPECT_EQ(backup, documents().string() + "/backup/");
    EXPECT_TRUE(fs::is_directory(documents() / "backup"));

    // No other missing parents are made, and a name without "/" makes nothing.
    QYGlobal::fileApendDocumentsCreateIfNotExist("missing/notice_image/");
    EXPECT_FALSE(fs::exists(documents() / "missing"));
    QYGlobal::fileApendDocumentsCreateIfNotExist("daily_note");
    EXPECT_FALSE(fs::exists(documents() / "daily_note"));

    // Something already there is left as it is.
    touch(documents() / "encode");
    QYGlobal::fileApendDocumentsCreateIfNotExist("encode/");
    EXPECT_TRUE(fs::is_regular_file(documents() / "encode"));
}

// Removes a file or a whole folder with its contents inside Documents. A missing name is ignored,
// and empty, dot or escaping names remove nothing, so Documents itself and the file in home
// survive.
TEST_F(GlobalTest, RemoveDocumentsFileDeletesOnlyInsideDocuments) {
    touch(documents() / "sys_weibo");
    touch(documents() / "backup" / "2024010112.backup");
    touch(documents() / "info.json");
    touch(home() / "userdefaults.json");

    QYGlobal::removeDocumentsFile("sys_weibo");
    QYGlobal::removeDocumentsFile("backup");
    QYGlobal::removeDocumentsFile("no_such_file"); // ignored
    for (const char* name : {"", ".", "./", "../userdefaults.json", "backup/../../userdefaults.json"})
        QYGlobal::removeDocumentsFile(name);

    EXPECT_FALSE(fs::exists(documents() / "sys_weibo"));
    EXPECT_FALSE(fs::exists(documents() / "backup"));
    EXPECT_TRUE(fs::exists(documents() / "info.json"));
    EXPECT_TRUE(fs::exists(home() / "userdefaults.json"));
}

// A folder found in the bundle is listed recursively with the folder prefix, each parent before
// its contents. That is why the Documents xml file never appears.
TEST_F(GlobalTest, AllFileNamesListsTheBundleFolderBeforeDocuments) {
    touch(bundle() / "xml" / "sys_task");
    touch(bundle() / "xml" / "old" / "sys_config");
    touch(documents() / "xml" / "ignored");
    touch(documents() / "notice_image" / "a.png");
    touch(documents() / "notice_image" / "sub" / "b.png");
    // A link pointing back at its own folder: it is listed as a name but not followed, so the
    // listing ends.
    fs::create_directory_symlink(documents() / "notice_image", documents() / "notice_image" / "loop");

    std::vector<std::string> inBundle = QYGlobal::allFileNames("xml");
    EXPECT_EQ(sorted(inBundle), (std::vector<std::string>{"xml/old", "xml/old/sys_config", "xml/sys_task"}));
    auto at = [&](const std::string& n) {
        return std::find(inBundle.begin(), inBundle.end(), n) - inBundle.begin();
    };
    EXPECT_LT(at("xml/old"), at("xml/old/sys_config"));

    // From Documents the names are relative to the folder; a link to a folder is listed, not entered.
    EXPECT_EQ(sorted(QYGlobal::allFileNames("notice_image/")),
              (std::vector<std::string>{"a.png", "loop", "sub", "sub/b.png"}));
    EXPECT_TRUE(QYGlobal::allFileNames("nowhere").empty());
}

// Lists one level and only files, each with the folder prefix. The old subfolder and its contents
// are skipped.
TEST_F(GlobalTest, FileManagerListsOnlyTheFilesOfOneFolder) {
    touch(bundle() / "xml" / "sys_task");
    touch(bundle() / "xml" / "old" / "sys_config");
    touch(documents() / "daily_note" / "1");
    touch(documents() / "daily_note" / "2");
    EXPECT_EQ(QYFileManager::allFilesAtDirectory("xml"), (std::vector<std::string>{"xml/sys_task"}));
    EXPECT_EQ(sorted(QYFileManager::allFilesAtDirectory("daily_note")),
              (std::vector<std::string>{"daily_note/1", "daily_note/2"}));
    EXPECT_TRUE(QYFileManager::allFilesAtDirectory("nowhere").empty());
}

// --- user defaults -----------------------------------------------------------

TEST_F(GlobalTest, UserDefaultsReachTheFileAtOnce) {
    QYGlobal::setUserDefaultsObject("1.4.0", "version");
    QYGlobal::setUserDefaultsObject(Value::Dictionary{{"12", "1"}}, "reward_ids");
    QYGlobal::setUserDefaultsObject("2.1.0", "sys_weibo");
    QYGlobal::removeUserDefaultsObjectForKey("sys_weibo");
    QYGlobal::setUserDefaultsObject(nullptr, "missing");
    EXPECT_EQ(QYGlobal::objectForKeyInUserDefaults("version"), Value("1.4.0"));

    // A fresh reading of the file, as after a crash, sees every change.
    platform::UserDefaults reloaded(home() / platform::UserDefaults::kFileName);
    EXPECT_EQ(reloaded.get("version"), Value("1.4.0"));
    EXPECT_EQ(reloaded.get("reward_ids")["12"], Value("1"));
    EXPECT_TRUE(reloaded.get("sys_weibo").isNull());
    struct stat st {};
    ASSERT_EQ(::stat((home() / platform::UserDefaults::kFileName).c_str(), &st), 0);
    // The defaults file can be read and written by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The next run of the game reads them back.
    resetShellForTests();
    setup("");
    EXPECT_EQ(QYGlobal::objectForKeyInUserDefaults("reward_ids")["12"], Value("1"));
}

// --- text --------------------------------------------------------------------

TEST_F(GlobalTest, Md5AndBase64WorkOnUtf8Text) {
    EXPECT_EQ(QYGlobal::MD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(QYGlobal::MD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(QYGlobal::encodeBase64String("中文"), "5Lit5paH");
    EXPECT_EQ(QYGlobal::decodeBase64String("5Lit5paH"), "中文");
    std::string json = R"({"1058":{"list":[{"id":"7","name":"塔+楼"}]}})";
    EXPECT_EQ(QYGlobal::decodeBase64String(QYGlobal::encodeBase64String(json)), json);
    // Empty input decodes to empty text. Truncated input, a stray character and bytes that are not
    // UTF-8 give a result that tests false.
    EXPECT_EQ(QYGlobal::decodeBase64String(""), "");
    EXPECT_FALSE(QYGlobal::decodeBase64String("5Lit5pa")); // cut short
    EXPECT_FALSE(QYGlobal::decodeBase64String("5L!t"));    // stray character
    EXPECT_FALSE(QYGlobal::decodeBase64String("/w=="));    // the byte 0xFF is no UTF-8 text
}

// Only letters, digits and the four marks pass unchanged. Every other byte of the UTF-8 text
// becomes "%" plus two uppercase hex digits, and a space becomes %20, never "+".
TEST_F(GlobalTest, UrlEscapingLeavesOnlyLettersDigitsAndFourMarks) {
    EXPECT_EQ(QYGlobal::urlEnconde("AZaz09-._~"), "AZaz09-._~");
    const std::string reserved = "!*'();:@&=$,/?%#[]";
    for (char c : reserved) {
        char expected[4];
        // Builds the expected "%XX" for each reserved character. The buffer holds "%", two hex
        // digits and the terminator.
        std::snprintf(expected, sizeof expected, "%%%02X", static_cast<unsigned char>(c));
        EXPECT_EQ(QYGlobal::urlEnconde(std::string(1, c)), expected) << c;
    }
    EXPECT_EQ(QYGlobal::urlEnconde("a b+c"), "a%20b%2Bc"); // a "+" would reach the server as a blank
    EXPECT_EQ(QYGlobal::urlEnconde("元"), "%E5%85%83");
    EXPECT_EQ(QYGlobal::urlEnconde(R"({"1034":{"name":"小 明"}})"),
              "%7B%221034%22%3A%7B%22name%22%3A%22%E5%B0%8F%20%E6%98%8E%22%7D%7D");
}

// --- time --------------------------------------------------------------------

TEST_F(GlobalTest, LocalSecondsAddTheZoneOffset) {
    // 1700000000.75 plus 8 hours is 1700028800.75, and the fraction is dropped, giving 1700028800.
    clock_.set(1700000000.75);
    clock_.setUtcOffset(8 * 3600);
    EXPECT_EQ(QYGlobal::timeIntervalSince1970(), 1700028800);
    clock_.setUtcOffset(-5 * 3600);
    EXPECT_EQ(QYGlobal::timeIntervalSince1970(), 1700000000 - 5 * 3600);
    // Cut to 32 bits past 2038, as the saved times are.
    clock_.set(2147483648.0 + 10);
    clock_.setUtcOffset(0);
    EXPECT_EQ(QYGlobal::timeIntervalSince1970(), -2147483648 + 10);
}

TEST_F(GlobalTest, LocalTimeFallsBackToTheApplicationClock) {
    // A setup without a clock makes the helper read the application's run loop clock: 1000 plus
    // its 3600 s offset gives 4600.
    QYGlobal::setSetup({platform::Paths(bundle(), home()), nullptr, nullptr, ""});
    platform::ManualClock appClock(1000.0, 3600);
    platform::RunLoop loop(appClock);
    ui::Application::getInstance().setRunLoop(&loop);
    EXPECT_EQ(QYGlobal::timeIntervalSince1970(), 4600);
    // Detaches the loop before it goes out of scope at the end of the test.
    ui::Application::getInstance().setRunLoop(nullptr);
}

// The cases fit a rule where time1 holds once whole-day indices t / 86400 differ by at least day.
// For example, 86399 and 0 are both day 0, so one day has not passed (false). 2 × 86400 − 1 and
// 86400 are both day 1, so the difference is 0 < 2 (false). 5 and 5 with day 0 give 0 ≥ 0 (true).
TEST_F(GlobalTest, DayComparisonCountsWholeLocalDays) {
    struct Case {
        std::int64_t t1, t2, day;
        bool expected;
    };
    for (Case c : {Case{86399, 0, 1, false}, Case{86400, 0, 1, true}, Case{86400, 86399, 1, true},
                   Case{2 * 86400 + 5, 86400 - 1, 2, true}, Case{2 * 86400 - 1, 86400, 2, false},
                   Case{0, 86400, 0, false}, Case{5, 5, 0, true}}) {
        EXPECT_EQ(QYGlobal::time1(c.t1, c.t2, c.day), c.expected) << c.t1 << " " << c.t2 << " " << c.day;
    }
}

// --- tables ------------------------------------------------------------------

TEST_F(GlobalTest, PriceLabelsCarryTheYuanSign) {
    // Each call builds a 22-entry map whose labels end in the yuan sign.
    Value prices = QYGlobal::priceInfo();
    EXPECT_EQ(prices.count(), 22u);
    EXPECT_EQ(prices["com.Vantrel.qiyunTowerCN.cash002"], Value("30元"));
    EXPECT_EQ(prices["com.Vantrel.qiyunTowerCN.cashoff007"], Value("388元"));
    EXPECT_EQ(prices["com.Vantrel.qiyunTowerCN.coin006"], Value("518元"));
    // Each call makes a new map.
    prices.set("com.Vantrel.qiyunTowerCN.cash002", "0元");
    EXPECT_EQ(QYGlobal::priceInfo()["com.Vantrel.qiyunTowerCN.cash002"], Value("30元"));
}

TEST_F(GlobalTest, ProductTableHoldsTheStoreItems) {
    const Value& products = QYGlobal::storeConfig()["Consumables"];
    ASSERT_EQ(products.count(), 22u);
    std::map<std::string, int> perType;
    int icons = 0;
    // Every product id shares one prefix, every record carries four string fields, and the
    // optional icon appears only on cashoff entries.
    for (const auto& [id, record] : products.dictionary()) {
        EXPECT_TRUE(id.starts_with("com.Vantrel.qiyunTowerCN.")) << id;
        for (const char* key : {"Count", "Name", "Type", "Price"})
            EXPECT_TRUE(record[key].isString()) << id << key;
        ++perType[record["Type"].stringValue()];
        if (record.contains("icon")) {
            ++icons;
            EXPECT_NE(id.find(".cashoff"), std::string::npos) << id;
        }
    }
    EXPECT_EQ(perType, (std::map<std::string, int>{{"Cash", 12}, {"flower", 4}, {"coin", 6}}));
    EXPECT_EQ(icons, 6);
    const Value& pack = products["com.Vantrel.qiyunTowerCN.cashoff003"];
    EXPECT_EQ(pack["Count"], Value("180"));
    EXPECT_EQ(pack["Name"], Value("180 cash"));
    EXPECT_EQ(pack["Price"], Value("50"));
    EXPECT_EQ(pack["icon"], Value("qy_gems_charge2.png"));
    EXPECT_EQ(products["com.Vantrel.qiyunTowerCN.flower1004"]["Name"], Value("1500 flower"));
    EXPECT_EQ(products["com.Vantrel.qiyunTowerCN.coin001"]["Count"], Value("80"));
    // storeConfig hands back a reference to one stored table, so both calls give the same address.
    EXPECT_EQ(&QYGlobal::storeConfig(), &QYGlobal::storeConfig());
}

// The table holds one record per day for 30 days. Day indices 1 to 30 are valid, and 0, 31 and −1
// give null.
TEST_F(GlobalTest, SignInRewardsCoverThirtyDays) {
    const Value& table = QYGlobal::rewardInfo();
    ASSERT_EQ(table.count(), 30u);
    // Totals per kind catch a slipped row: coins, gems and the free uses.
    std::map<int, std::int64_t> perType;
    for (int day = 1; day <= 30; ++day) {
        Value record = QYGlobal::rewardInfoByDay(day);
        ASSERT_TRUE(record["count"].isInteger()) << day;
        // Summing counts per type catches a shifted or swapped row that checking single days could
        // miss.
        perType[record["type"].intValue()] += record["count"].longLongValue();
    }
    EXPECT_EQ(perType, (std::map<int, std::int64_t>{{5, 2022000}, {4, 300}, {3, 8}, {2, 2}, {1, 1}}));
    EXPECT_EQ(QYGlobal::rewardInfoByDay(1), (Value(Value::Dictionary{{"count", 1000}, {"type", 5}})));
    EXPECT_EQ(QYGlobal::rewardInfoByDay(25), (Value(Value::Dictionary{{"count", 100}, {"type", 4}})));
    EXPECT_EQ(QYGlobal::rewardInfoByDay(30), (Value(Value::Dictionary{{"count", 1}, {"type", 1}})));
    for (int day : {0, 31, -1})
        EXPECT_TRUE(QYGlobal::rewardInfoByDay(day).isNull()) << day;
}

} // namespace
