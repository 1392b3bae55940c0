#include "AppTestSupport.h"

#include "shell/IconList.h"
#include "shell/ImageCache.h"
#include "shell/ShellTestSupport.h"
#include "ui/PngStreams.h"

#include "money/AppRecommendView.h"

#include "controller/ResourceDownloader.h"

#include "model/Des.h"

#include "platform/LogCapture.h"

#include <future>

using namespace apptest;

// What comes from outside the game, at its worst within the bounds the game
// sets (a body of at most 16 MiB, say): a server's answer, a page, a
// picture, a set of art, clients of the login's listener, a file in the
// home. Each row sends one such input to the game as the program starts it
// and checks what the game keeps of it: what it refuses, what its caches
// and its disk hold, that the login still goes through, that the end still
// comes. The checks look at what the game holds, never at the clock.

namespace {

class HostileInputTest;

// One kind of input: `play` sets it up, plays it through the game and checks
// what the game kept.
struct HostileInput {
    const char* name;
    void (HostileInputTest::*play)();
};

class HostileInputTest : public AppTest, public ::testing::WithParamInterface<HostileInput> {
  public:
    // The rows, one member each.
    void artSet();
    void picture();
};

// A floor table at its size bound, naming as many new kinds as fit, each
// kind's picture at the largest file a floor's art may be (the art server's
// body a 1024 x 512 picture, stored uncompressed, padded to the limit): the
// art pass stores what the downloaded art's budget holds and refuses the
// rest, a line each, without asking for it once the folder is full; the
// refused kinds keep showing the bundle's picture, and the game ends.
void HostileInputTest::artSet() {
    static const std::string kTable = "sys_floor_zh-Hans";
    constexpr int kFirstKind = 6101;
    Des des(Des::keyFromText(platform::Settings().tableKey()));
    std::string table = des.decipherToText(readFile(std::filesystem::path(TOWER_BUNDLE_DIR) / kTable));
    const std::size_t shop = table.find("sysId=\"6001\"");
    const std::size_t start = table.rfind("<row", shop), end = table.find("/>", shop) + 2;
    const std::string row = table.substr(start, end - start);
    launch(); // the bound is the bundle's table's
    const std::size_t bound = XMLInfo::maxTableBytes(kTable);
    std::string rows;
    std::vector<std::string> names; // of the new kinds' art
    for (int kind = kFirstKind;; ++kind) {
        if (table.find("sysId=\"" + std::to_string(kind) + "\"") != std::string::npos) continue; // the bundle's
        std::string added = row;
        added.replace(added.find("6001"), 4, std::to_string(kind));
        if (table.size() + rows.size() + added.size() + 1 + 8 > bound) break;
        rows += added + "\n";
        names.push_back(std::to_string(kind) + "_f.png");
    }
    table.insert(table.rfind("</root>"), rows);
    const std::string enciphered = des.encipherZeroPadded(table);
    ASSERT_LE(enciphered.size(), bound);
    ASSERT_GT(names.size() * ImageCache::artLimit("Floors").maxFileBytes,
              2 * ImageCache::kDownloadBudget);

    server.setData("1043", dataFileCheck(kTable, "2"));
    server.server().serve("/xml/" + kTable, testserver::Response::ok(enciphered));
    auto art = std::make_shared<const std::string>(
        pngtest::storedRgbaPng(1024, 512, ImageCache::artLimit("Floors").maxFileBytes));
    ASSERT_EQ(art->size(), ImageCache::artLimit("Floors").maxFileBytes);
    ASSERT_TRUE(ui::Image::fromPngData(*art));
    const std::string artPath = "/res//normal/Floors/";
    server.server().setFallback([art, artPath](const testserver::Request& request) {
        return request.path.rfind(artPath, 0) == 0 ? testserver::Response::ok(*art, "image/png")
                                                   : testserver::Response::error(404);
    });

    LogCapture log;
    startPastTheGuide();
    ResourceDownloader& pass = ResourceDownloader::getInstance();
    // The pass runs for a while (the budget's worth of pictures): seen running, then ended.
    ASSERT_TRUE(waitUntil([&] { return pass.isRunning(); }));
    ASSERT_TRUE(waitUntil([&] { return !pass.isRunning(); }));
    ASSERT_TRUE(XMLInfo::floors().count(std::stoi(names.back())));
    ASSERT_TRUE(settle());
    host->advance(2);

    // What the disk holds stays within the budget.
    const std::filesystem::path downloads = home.documents() / ImageCache::kDownloadFolder;
    EXPECT_LE(ImageCache::downloadedBytes(), ImageCache::kDownloadBudget);
    std::size_t stored = 0, refused = 0, asked = 0;
    for (const std::string& name : names) {
        const bool kept = std::filesystem::exists(downloads / name);
        const std::size_t lines =
            std::count_if(log.errors.begin(), log.errors.end(),
                          [&](const std::string& line) { return line.find(name) != std::string::npos; });
        EXPECT_EQ(lines, kept ? 0u : 1u) << name;
        (kept ? stored : refused) += 1;
    }
    for (const testserver::Request& request : server.server().requests())
        if (request.path.rfind(artPath, 0) == 0) ++asked;
    EXPECT_EQ(stored, ImageCache::kDownloadBudget / art->size());
    EXPECT_EQ(asked, stored) << "a full folder is not asked for";
    // The refused kinds are missing still: their floors show the bundle's picture.
    EXPECT_EQ(ResourceDownloader::missingFloorArt().size(), refused);
    EXPECT_TRUE(exits.empty());
    endGame();
}

// The recommended apps' icons at their worst: one right icon and seven
// distinct 4096 x 4096 pictures of about 10 KB each (64 MiB apiece once
// decoded), the eight rows the panel shows at once. Closing the panel
// while their decodes wait drops them all; opened again, the oversized
// icons are refused from their header, a line each, the right one shows,
// and the caches keep within their budget; closed, the panel leaves no icon
// and no work behind, and the game ends.
void HostileInputTest::picture() {
    const std::string bomb = shelltest::sparsePngBytes(4096, 4096);
    platform::Value list = platform::Value::Array{};
    const std::string right = server.gameHost() + "/icons/right.png";
    server.server().serve("/icons/right.png",
                          testserver::Response::ok(shelltest::pngBytes(114, 114), "image/png"));
    list.append(platform::Value::Dictionary{{"app_name", "栖云农场"}, {"icon_url", right}});
    std::vector<std::string> bombs;
    for (int i = 0; i < 7; ++i) {
        bombs.push_back(server.gameHost() + "/icons/bomb" + std::to_string(i) + ".png");
        server.server().serve("/icons/bomb" + std::to_string(i) + ".png",
                              testserver::Response::ok(bomb, "image/png"));
        list.append(platform::Value::Dictionary{{"app_name", "应用" + std::to_string(i)},
                                                {"icon_url", bombs.back()}});
    }
    server.setData("1028", platform::Value::Dictionary{{"list", list}});
    const std::size_t icons = bombs.size() + 1;

    startPastTheGuide();
    LogCapture log;
    auto openApps = [&] {
        if (auto* settings = panel<SettingView>(3003)) {
            CunstomButton* row = findButton(*settings, 90);
            ASSERT_NE(row, nullptr);
            tapView(row);
        } else {
            tapSettingsRow(90);
        }
        ASSERT_NE(panel<AppRecommendView>(AppRecommendView::kTag), nullptr);
    };
    auto closeApps = [&] { tapView(panel<AppRecommendView>(AppRecommendView::kTag)->closeButton().get()); };

    // Every icon fetched, its decode waiting behind a busy picture queue.
    platform::SerialQueue& pictures = IconList::pictureQueue();
    struct Busy {
        std::promise<void> held;
        ~Busy() { held.set_value(); }
    };
    {
        Busy busy;
        pictures.async([held = busy.held.get_future().share()] { held.wait(); });
        ASSERT_NO_FATAL_FAILURE(openApps());
        ASSERT_TRUE(waitUntil([&] { return pictures.pendingCount() == 1 + icons; }));
        ASSERT_NO_FATAL_FAILURE(closeApps());
        EXPECT_EQ(pictures.pendingCount(), 1u) << "the closed panel's decodes still wait";
    }
    pictures.waitIdle();

    ASSERT_NO_FATAL_FAILURE(openApps());
    auto* apps = panel<AppRecommendView>(AppRecommendView::kTag);
    ASSERT_TRUE(
        waitUntil([&] { return AppRecommendView::iconImage(right) && apps->iconsOnTheirWay().empty(); }));
    for (const std::string& url : bombs)
        EXPECT_EQ(AppRecommendView::iconImage(url), nullptr) << url;
    const auto refusals = std::count_if(log.errors.begin(), log.errors.end(), [](const std::string& line) {
        return line.find("an app icon refused: 4096x4096") != std::string::npos;
    });
    EXPECT_EQ(refusals, static_cast<long>(bombs.size())) << "a line each, and none for the dropped decodes";
    auto cell = std::dynamic_pointer_cast<AppRecommendCell>(apps->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->iconView()->image(), AppRecommendView::iconImage(right));
    EXPECT_LE(ImageCache::keptBytes(), ImageCache::kKeptBytes);

    ASSERT_NO_FATAL_FAILURE(closeApps());
    EXPECT_EQ(AppRecommendView::iconImage(right), nullptr);
    EXPECT_EQ(pictures.pendingCount(), 0u);
    EXPECT_TRUE(exits.empty());
    endGame();
}

const HostileInput kInputs[] = {
    {"ArtSet", &HostileInputTest::artSet},
    {"Picture", &HostileInputTest::picture},
};

TEST_P(HostileInputTest, TheGameKeepsItsBounds) {
    (this->*GetParam().play)();
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileInputTest, ::testing::ValuesIn(kInputs),
                         [](const ::testing::TestParamInfo<HostileInput>& info) { return info.param.name; });

} // namespace
