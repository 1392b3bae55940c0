#include "AppTestSupport.h"

#include "shell/ImageCache.h"
#include "shell/ShellTestSupport.h"

#include "controller/ResourceDownloader.h"

#include "model/Des.h"

#include "platform/LogCapture.h"

using namespace apptest;

namespace {

// The game as the program starts it, past the guide, against the tests' game
// server, whose data-file check offers a floor table with twenty new kinds.
// The art pass that follows fetches their pictures from the art server:
// some right (299 × 122 pixels, as the 1x floor art is), some oversized
// (2048 × 1024) and some decompression bombs (4096 × 4096 pixels of one bit,
// a few kilobytes that unpack into 64 MiB).
class ArtPassTest : public AppTest {
  protected:
    static constexpr int kFirstKind = 6101;
    static constexpr int kKinds = 20;

    enum class Art { Right, Oversized, Bomb };
    static Art artOf(int kind) {
        int i = kind - kFirstKind;
        return i % 5 == 0 ? Art::Right : i % 2 ? Art::Oversized : Art::Bomb;
    }
    static std::string artName(int kind) { return std::to_string(kind) + "_f.png"; }

    // The bundle's floor table with the new kinds, shops like 6001.
    static std::string floorTableWithNewKinds() {
        Des des(Des::keyFromText(platform::Settings().tableKey()));
        std::string table = des.decipherToText(readFile(std::filesystem::path(TOWER_BUNDLE_DIR) / kTable));
        std::size_t shop = table.find("sysId=\"6001\"");
        std::size_t start = table.rfind("<row", shop), end = table.find("/>", shop) + 2;
        std::string row = table.substr(start, end - start), rows;
        for (int kind = kFirstKind; kind < kFirstKind + kKinds; ++kind) {
            std::string added = row;
            added.replace(added.find("6001"), 4, std::to_string(kind));
            rows += added + "\n";
        }
        table.insert(table.rfind("</root>"), rows);
        return des.encipherZeroPadded(table);
    }

    void offerTheNewKinds() {
        platform::Value entry = platform::Value::Dictionary{};
        entry.set("isDownload", "1");
        entry.set("version", "2");
        platform::Value list = platform::Value::Dictionary{};
        list.set(kTable, entry);
        platform::Value answer = platform::Value::Dictionary{};
        answer.set("list", list);
        server.setData("1043", answer);
        server.server().serve(std::string("/xml/") + kTable,
                              testserver::Response::ok(floorTableWithNewKinds()));
        const std::string right = shelltest::pngBytes(299, 122), oversized = shelltest::pngBytes(2048, 1024),
                          bomb = shelltest::sparsePngBytes(4096, 4096);
        for (int kind = kFirstKind; kind < kFirstKind + kKinds; ++kind) {
            Art art = artOf(kind);
            server.server().serve("/res//normal/Floors/" + artName(kind),
                                  testserver::Response::ok(art == Art::Right       ? right
                                                           : art == Art::Oversized ? oversized
                                                                                   : bomb,
                                                           "image/png"));
        }
    }

    std::size_t artRequests() {
        std::size_t count = 0;
        for (const testserver::Request& request : server.server().requests())
            if (request.path.rfind("/res//normal/Floors/", 0) == 0) ++count;
        return count;
    }

    static constexpr const char* kTable = "sys_floor_zh-Hans";
};

} // namespace

// The game plays on: the right pictures are stored, the others refused from
// their header with one line each, nothing of them decoded, and the caches
// keep within their budget.
TEST_F(ArtPassTest, OversizedArtAndBombsAreRefusedAndTheGamePlaysOn) {
    LogCapture log;
    offerTheNewKinds();
    startPastTheGuide();
    ResourceDownloader& pass = ResourceDownloader::getInstance();
    ASSERT_TRUE(waitUntil([&] { return artRequests() == kKinds && !pass.isRunning(); })) << artRequests();
    ASSERT_TRUE(settle());
    host->advance(2);

    const std::filesystem::path downloads = home.documents() / ImageCache::kDownloadFolder;
    for (int kind = kFirstKind; kind < kFirstKind + kKinds; ++kind) {
        SCOPED_TRACE(artName(kind));
        const bool right = artOf(kind) == Art::Right;
        EXPECT_EQ(std::filesystem::exists(downloads / artName(kind)), right);
        std::size_t lines = std::ranges::count_if(log.errors.snapshot(), [&](const std::string& line) {
            return line.find(artName(kind)) != std::string::npos;
        });
        EXPECT_EQ(lines, right ? 0u : 1u);
    }
    EXPECT_LE(ImageCache::keptBytes(), ImageCache::kKeptBytes);
    EXPECT_EQ(ResourceDownloader::missingFloorArt().size(), static_cast<std::size_t>(kKinds - kKinds / 5));

    // The game plays on: a tap on the warehouse opens its panel.
    EXPECT_TRUE(exits.empty());
    host->tap(scene()->floorMap().at("2")->convertPoint({200, 60}, nullptr));
    host->advance(1);
    EXPECT_EQ(scene()->viewList().size(), 1u);
}
