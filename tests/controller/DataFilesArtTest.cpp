/*
 * Tests for ResourceDownloader running against ScriptedArt. They check how a resident's decoration
 * list turns into part image names, which floor and resident images count as missing, and how a
 * download pass reports progress, stops and closes its progress view. The fixture marks every
 * floor kind's art present and installs the art into the current setup. Each test then removes
 * entries to create missing art and runs the queued fetches with finishFetches.
 */
#include "ControllerTestSupport.h"
#include "ScriptedArt.h"

#include "controller/ArtInterface.h"
#include "controller/ResourceDownloader.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// The fixture's tables with the art of every floor kind present, unless a test takes some away.
class DataFilesArtTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // One "<kind>_f.png" per floor entry, so missingFloorArt stays empty until a test erases
        // one.
        for (const auto& entry : XMLInfo::floors())
            art.present.insert(std::to_string(entry.first) + "_f.png");
        // The current setup is copied and reinstalled with the art added, keeping every double
        // ControllerTest installed.
        ControllerSetup setup = ControllerSetup::current();
        setup.art = &art;
        ControllerSetup::install(std::move(setup));
    }
    // The tables with one resident template 60001 of these parts.
    void withCitizen(const std::string& decoration) {
        tables->writeBundle(
            "sys_citizen_zh-Hans",
            TableFixtures::rows(R"(<r citizenId="60001" name="甲" decoration=")" + decoration + R"("/>)"));
        // The rewritten citizen table only counts after reload, so missingCitizenArt sees template
        // 60001.
        reload();
    }
    // Runs the pass's fetches and their results.
    void finishFetches() {
        // The downloader's queue is waited on first; the run loop is then drained until runReady
        // reports nothing ran, so results posted back to the loop are handled too.
        downloader.waitForQueue();
        while (loop.runReady()) {
        }
    }

    ScriptedArt art;
    // A single shared instance, so every test here uses the same downloader.
    ResourceDownloader& downloader = ResourceDownloader::getInstance();
};

} // namespace

TEST_F(DataFilesArtTest, ResidentPartsByPosition) {
    using Names = std::vector<std::string>;
    // As expected here, parts 3xx and 4xx take "_o", parts 6xx and 7xx split into "_l" and "_r",
    // and the others stay plain.
    EXPECT_EQ(ResourceDownloader::partNames("101,201,301,401,501,601,701,803"),
              (Names{"101.png", "201.png", "301_o.png", "401_o.png", "501.png", "601_l.png", "601_r.png",
                     "701_l.png", "701_r.png", "803.png"}));
    // Zeros, non-numeric and empty entries give no names, and 904 gives none either.
    EXPECT_EQ(ResourceDownloader::partNames("0,abc,302,,500,0,702,803,904"),
              (Names{"302_o.png", "500.png", "702_l.png", "702_r.png", "803.png"}));
    EXPECT_EQ(ResourceDownloader::partNames(""), Names{});

    withCitizen("101,201,301,401,501,601,701,803");
    // With 201 present, it is the only part left out of the missing list.
    art.present.insert("201.png");
    EXPECT_EQ(ResourceDownloader::missingCitizenArt(),
              (Names{"101.png", "301_o.png", "401_o.png", "501.png", "601_l.png", "601_r.png", "701_l.png",
                     "701_r.png", "803.png"}));
    EXPECT_TRUE(ResourceDownloader::missingFloorArt().empty());
    art.present.erase("6002_f.png");
    EXPECT_EQ(ResourceDownloader::missingFloorArt(), Names{"6002_f.png"});
}

TEST_F(DataFilesArtTest, NothingHappensOffWifiOrWithNothingMissing) {
    EXPECT_FALSE(downloader.downloadResource(true)) << "nothing missing";
    art.present.erase("6002_f.png");
    // Off Wi-Fi nothing starts even with 6002 missing, so no fetch is made and the shell gets no
    // line.
    EXPECT_FALSE(downloader.downloadResource(false)) << "not on Wi-Fi";
    finishFetches();
    EXPECT_TRUE(art.fetches.empty());
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(DataFilesArtTest, ProgressCountsUpOnSuccessAndDownOnFailure) {
    // Only part 803 is set, so one resident image and two floor images are missing, and 6002 will
    // fail.
    withCitizen("0,0,0,0,0,0,0,803");
    art.present.erase("6001_f.png");
    art.present.erase("6002_f.png");
    art.failing.insert("6002_f.png");
    ASSERT_TRUE(downloader.downloadResource(true));
    // A second start while the first pass runs is refused.
    EXPECT_FALSE(downloader.downloadResource(true)) << "one pass at a time";
    finishFetches();

    EXPECT_EQ(art.fetches,
              (std::vector<std::string>{"Floors/6001_f.png", "Floors/6002_f.png", "Citizens/803.png"}));
    // Traced: the total starts at 3; 6001 succeeds (1/3); the 6002 failure lowers the total (1/2);
    // 803 succeeds (2/2); then the completion message follows.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{
                               "showResourceProcess 资源更新中 0/3",
                               "showResourceProcess 资源更新中 1/3",
                               "showResourceProcess 资源更新中 1/2",
                               "showResourceProcess 资源更新中 2/2",
                               "showResourceProcess 资源更新完成！",
                           }));
    EXPECT_EQ(art.removed, std::vector<std::string>{"803.png"}) << "resident art leaves the image cache";
    EXPECT_FALSE(downloader.isRunning());
    // The completion message stays up past 0.99 s, and the view is removed by 1.01 s.
    loop.advance(0.99);
    EXPECT_EQ(shell.calls.back(), "showResourceProcess 资源更新完成！");
    loop.advance(0.02);
    EXPECT_EQ(shell.calls.back(), "removeResourceProcessView");
}

TEST_F(DataFilesArtTest, StoppingDropsWhatIsQueued) {
    art.present.erase("6001_f.png");
    ASSERT_TRUE(downloader.downloadResource(true));
    // Stopping right after the start drops the queued fetch, so only the 0/1 line and the stop
    // message appear, and the view closes after one second.
    downloader.stopDownloadResource();
    finishFetches();
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"showResourceProcess 资源更新中 0/1",
                                                     "showResourceProcess 停止下载!"}));
    loop.advance(1.0);
    EXPECT_EQ(shell.calls.back(), "removeResourceProcessView");
    EXPECT_FALSE(downloader.isRunning());
}
