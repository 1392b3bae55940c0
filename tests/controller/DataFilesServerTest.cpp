/*
 * Drives the data-file pass against the local test server. Each test serves enciphered table
 * bodies under /xml/<name> and hands DataFileDownloader::downloadXmlFiles a check answer built by
 * answer(). pass() runs it to its end by waiting for the downloader's queue, draining, and waiting
 * for TableLoader to stop loading. The tests then read the Documents copies, the versions XmlData
 * stores, the tables in use and the calls recorded on the view and shell. The first fixture
 * installs ScriptedArt as the controller's art, so a pass that succeeds starts an art pass; the
 * second points the shell's ImageCache at the server's /res path to run the art pass itself.
 */
#include "ScriptedArt.h"
#include "ServerTestSupport.h"

#include "controller/DataFileDownloader.h"
#include "controller/NetManager.h"
#include "controller/ResourceDownloader.h"
#include "controller/ServerActions.h"
#include "controller/TableLoader.h"
#include "controller/XmlData.h"

#include "model/General.h"

#include "shell/ImageCache.h"
#include "shell/ImageCacheArt.h"

#include "ui/Canvas.h"
#include "ui/Image.h"

#include "platform/AtomicFile.h"
#include "platform/LogCapture.h"

#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;
using platform::Value;
using testserver::Response;

namespace {

// The static server of the local test server; floor art missing for 6001 so that an art pass shows.
class DataFilesServerTest : public ServerTest {
  protected:
    // The art is swapped on a copy of the current setup, which is then installed again, so the
    // downloader's art pass asks ScriptedArt which floor images exist.
    void SetUp() override {
        ServerTest::SetUp();
        ControllerSetup setup = ControllerSetup::current();
        setup.art = &art;
        ControllerSetup::install(std::move(setup));
        // Every floor but 6001 is marked present, so 6001's image is the one file an art pass
        // finds missing, hence the "0/1" the first test expects.
        for (const auto& entry : XMLInfo::floors())
            if (entry.first != 6001) art.present.insert(std::to_string(entry.first) + "_f.png");
        // Only these two tables are served; a fetch of any other name, such as sys_shop, would
        // show up in the recorded requests.
        files.serve("/xml/sys_task", Response::ok(TableFixtures::encipher(kNewTasks)));
        files.serve("/xml/sys_config", Response::ok(TableFixtures::encipher(newConfig())));
    }

    // One task row, id 14001, whose presence in XMLInfo and in the player's task list shows that
    // the new table was taken in.
    static constexpr const char* kNewTasks =
        R"(<rows><r id="14001" name="新任务" description="新" num="1" reward="5" unlock="0" pretask="0"/></rows>)";
    // The fixture's config rows plus MAX_FLOOR_NUM = 77; the first test asserts the value is 0
    // beforehand, so reading 77 afterwards proves a reload.
    static std::string newConfig() {
        return TableFixtures::rows(std::string(kConfig) + R"(<r type="MAX_FLOOR_NUM" value="77"/>)");
    }

    // A check answer: name -> "isDownload" and "version".
    static Value answer(std::initializer_list<std::tuple<const char*, const char*, const char*>> entries) {
        // Each entry is keyed by table name and holds the two strings the downloader reads, and
        // the whole dictionary goes under "list". An empty initializer list gives an empty "list",
        // which a pass finishes at once.
        Value list(Value::Dictionary{});
        for (const auto& [name, isDownload, version] : entries) {
            Value entry;
            entry.set("isDownload", isDownload);
            entry.set("version", version);
            list.set(name, entry);
        }
        Value data;
        data.set("list", list);
        return data;
    }
    // Runs a pass to its end; what it finished with.
    std::optional<bool> pass(const Value& check, bool onWifi = true) {
        // Stays empty if the callback never runs, so a pass that never finished can be told from
        // one that failed.
        std::optional<bool> outcome;
        downloader.downloadXmlFiles(check, onWifi, [&](bool ok) {
            EXPECT_FALSE(outcome.has_value()) << "finished twice";
            outcome = ok;
        });
        // The fetches run on the downloader's own queue; waiting for it and then draining lets any
        // work it handed on run before the outcome is read.
        downloader.waitForQueue();
        drain();
        // The tables are read again on their own queue.
        EXPECT_TRUE(waitUntil([] { return !TableLoader::getInstance().isLoading(); }));
        return outcome;
    }
    // Reads the Documents copy of a table straight from disk; nullopt means no file was written.
    std::optional<std::string> documents(const std::string& name) const {
        return platform::AtomicFile::readFile(tables->documentsDir() / name);
    }

    // Installed as the controller's art in SetUp; its present set decides what an art pass
    // fetches.
    ScriptedArt art;
    DataFileDownloader& downloader = DataFileDownloader::getInstance();
    XmlData& xml = XmlData::getInstance();
    // Collects the error lines the code logs, for the tests that count them.
    LogCapture log;
};

} // namespace

TEST_F(DataFilesServerTest, TwoMarkedFilesArriveAndTheTablesReloadOnce) {
    // Starts at 0, so the 77 of the new config is only seen after a reload.
    ASSERT_EQ(XMLInfo::getConfig("MAX_FLOOR_NUM"), 0);
    // sys_shop is named with version 9 but marked "0", so it is neither fetched nor given a
    // version.
    std::optional<bool> outcome =
        pass(answer({{"sys_task", "1", "5"}, {"sys_config", "1", "6"}, {"sys_shop", "0", "9"}}));
    ASSERT_EQ(outcome, std::optional<bool>(true));

    // Each marked table is requested once, and nothing else reaches the file server.
    EXPECT_EQ(files.requestsFor("/xml/sys_task").size(), 1u);
    EXPECT_EQ(files.requestsFor("/xml/sys_config").size(), 1u);
    EXPECT_EQ(files.requests().size(), 2u) << "nothing for sys_shop";
    EXPECT_EQ(documents("sys_task"), TableFixtures::encipher(kNewTasks));
    EXPECT_EQ(documents("sys_config"), TableFixtures::encipher(newConfig()));
    // A fetched table stores the version the check named for it; an unmarked one keeps the default
    // "0".
    EXPECT_EQ(xml.xmlVersion("sys_task"), "5");
    EXPECT_EQ(xml.xmlVersion("sys_config"), "6");
    EXPECT_EQ(xml.xmlVersion("sys_shop"), "0");

    EXPECT_EQ(XMLInfo::getConfig("MAX_FLOOR_NUM"), 77) << "the tables reloaded";
    EXPECT_EQ(General::userInfo[0].task.count(14001), 1u) << "the task list follows the new task table";
    ASSERT_FALSE(netShell.calls.empty());
    // Only 6001's floor image is missing, so the art pass begins at 0 of 1.
    EXPECT_EQ(netShell.calls.front(), "showResourceProcess 资源更新中 0/1") << "an art pass started";
    // A pass that succeeds sends no notification to the view.
    EXPECT_TRUE(netView.calls.empty());
}

// A table that failed fails the pass: the player is told, no art pass and
// no task sync follow; the tables that came are written with their
// versions, and the tables in use follow the files.
TEST_F(DataFilesServerTest, AFailedFetchKeepsTheOthersAndTellsThePlayer) {
    // Overrides the fixture's config with a 404 page while sys_task still succeeds.
    files.serve("/xml/sys_config", Response::error(404, "<html>Not Found</html>"));
    std::optional<bool> outcome = pass(answer({{"sys_task", "1", "5"}, {"sys_config", "1", "6"}}));
    ASSERT_EQ(outcome, std::optional<bool>(false));
    EXPECT_EQ(documents("sys_task"), TableFixtures::encipher(kNewTasks));
    EXPECT_EQ(xml.xmlVersion("sys_task"), "5");
    // The table that did arrive is in use although the pass as a whole failed.
    EXPECT_NE(XMLInfo::getTask(14001), nullptr);
    EXPECT_EQ(documents("sys_config"), std::nullopt);
    // The failed table keeps the default version "0".
    EXPECT_EQ(xml.xmlVersion("sys_config"), "0");
    EXPECT_EQ(General::userInfo[0].task.count(14001), 0u) << "no task sync";
    // Exactly one notification, and nothing else, reaches the view.
    EXPECT_EQ(netView.calls, std::vector<std::string>{"showNotification 更新游戏资源失败，请尝试重新更新！"});
    EXPECT_TRUE(netShell.calls.empty()) << "no art pass";
}

// The tables a check fetched and those the server sends of its own accord
// (1010) have one writer, which takes them in the order they came: a
// fetched table waits for the load under way and is written after it, so
// the file and its stored version always agree.
TEST_F(DataFilesServerTest, FetchedTablesAndThoseOfAnAnswerAreWrittenInTheOrderTheyCame) {
    // Logs in so that net() can send a request whose answer carries action 1010.
    loginNow();
    TableLoader& loader = TableLoader::getInstance();
    // The version of sys_weibo the check fetches, with row 901.
    const std::string fetched =
        TableFixtures::encipher(TableFixtures::rows(R"(<r id="901" info="fetched"/>)"));
    files.serve("/xml/sys_weibo", Response::ok(fetched));
    // The same table as the server sends it inside an answer, enciphered for JSON, with row 902.
    const std::string sent = TableFixtures::encipherForJson(
        {"<rows", ">", "<r", "id", "=", "\"902\"", "info", "=", "\"sent\"", "/>", "</rows", ">"});
    // Makes the loader stop just before it loads sys_weibo, so the sent table stays under way
    // while the check's fetch comes in.
    loader.holdBefore("sys_weibo");
    // Every answer now carries action 1010 with the sent table at edit_time 2; the report-device
    // request below only serves to get one answer.
    server.addToEveryAnswer(
        "1010",
        Value::Dictionary{{"list", Value::Array{Value::Dictionary{
                                       {"name", "sys_weibo"}, {"content", sent}, {"edit_time", "2"}}}}});
    net().sendRequest({}, ActionReportDevice);
    // The sent table has reached the loader and is held there.
    ASSERT_TRUE(waitUntil([&] { return loader.heldAt() == "sys_weibo"; }));
    // Cleared so no later answer brings the sent table again.
    server.clearEveryAnswer();

    std::optional<bool> outcome;
    // The check fetches sys_weibo at version 1 while the loader is still held.
    downloader.downloadXmlFiles(answer({{"sys_weibo", "1", "1"}}), true, [&](bool ok) { outcome = ok; });
    downloader.waitForQueue();
    drain();
    // The fetched body waits behind the held load instead of going to disk itself.
    EXPECT_EQ(documents("sys_weibo"), std::nullopt) << "the fetch wrote nothing itself";
    // Releasing lets the sent table load first and the fetched one after it.
    loader.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value() && !loader.isLoading(); }));
    EXPECT_EQ(outcome, std::optional<bool>(true));
    // The file ends as the fetched body and the version as the check's "1", so the two agree, and
    // row 902 of the sent table is gone from the tables in use.
    EXPECT_EQ(documents("sys_weibo"), fetched) << "the fetched table came last";
    EXPECT_EQ(xml.xmlVersion("sys_weibo"), "1");
    EXPECT_EQ(XMLInfo::weibos().count(901), 1u);
    EXPECT_EQ(XMLInfo::weibos().count(902), 0u);
}

// A body that is no table of its name, or past what the game loads of one,
// never replaces the table kept, and its version is refused for good: the
// next check that names it again does not fetch it. A failed fetch (an
// error status, a dropped connection) leaves the version to be fetched
// again.
TEST_F(DataFilesServerTest, BadBodiesNeverReplaceATable) {
    // The good body, enciphered with the usual key; the truncated case is cut from it.
    const std::string good = TableFixtures::encipher(newConfig());
    // The kept table and its version "3": no case below may change either.
    TableFixtures::writeBytes(tables->documentsDir() / "sys_config", "the old table");
    xml.setXmlVersion("sys_config", "3");
    // Drops the last 11 bytes of the good body.
    Response truncated = Response::ok(good.substr(0, good.size() - 8 - 3));
    // The right table enciphered with a key built from other text.
    Response otherKey = Response::ok(Des(Des::keyFromText("another key")).encipherZeroPadded(newConfig()));
    // A good table, but longer than the game loads on its main thread.
    Response tooLong = Response::ok(TableFixtures::encipher(TableFixtures::rows(
        std::string(kConfig) + "<!--" + std::string(XMLInfo::maxTableBytes("sys_config"), 'x') + "-->")));
    // The two transport failures, an error status and a dropped connection, are the only cases not
    // refused.
    struct Case {
        const char* what;
        Response answer;
        bool refused; // for what it is: not fetched again
    } cases[] = {
        {"HTTP 500 with an HTML page", Response::error(500, "<html><body>error</body></html>"), false},
        {"an empty body", Response::ok(""), true},
        {"a truncated body", truncated, true},
        {"random bytes", Response::ok(std::string("\x13\x9a\x07\xff\x00\x42\x99\x10", 8) + "abcdefgh"), true},
        {"another key", otherKey, true},
        {"a table far longer than the bundle's", tooLong, true},
        {"a dropped connection", Response::dropped(), false},
    };
    // Each case names a fresh version, 6 upwards, so a version refused by one case cannot hide a
    // fetch in the next.
    int version = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string named = std::to_string(version++);
        files.serve("/xml/sys_config", c.answer);
        // Requests are counted from here, since earlier cases served the same path.
        const std::size_t before = files.requestsFor("/xml/sys_config").size();
        // Both checks name the same version. For "an empty body" the first check fetches, fails
        // with one notification, and the body is refused; the second fetches nothing and succeeds
        // silently, so the server saw one request. For HTTP 500 both checks fetch and fail, giving
        // two requests.
        for (int check = 0; check < 2; ++check) {
            netView.calls.clear();
            const bool fetched = check == 0 || !c.refused;
            // A pass that fetched something bad fails; one that skipped a refused version has
            // nothing left to do and succeeds.
            EXPECT_EQ(pass(answer({{"sys_config", "1", named.c_str()}})), std::optional<bool>(!fetched));
            EXPECT_EQ(documents("sys_config"), std::optional<std::string>("the old table"));
            EXPECT_EQ(xml.xmlVersion("sys_config"), "3");
            EXPECT_EQ(netView.calls.size(), fetched ? 1u : 0u);
        }
        // One request when the version was refused after the first check, two when it was fetched
        // again.
        EXPECT_EQ(files.requestsFor("/xml/sys_config").size() - before, c.refused ? 1u : 2u);
        // Only the bad bodies are refused for good; the transport failures leave the version open.
        EXPECT_EQ(TableLoader::getInstance().isRefused("sys_config", named), c.refused);
    }
}

TEST_F(DataFilesServerTest, OnlyTablesBecomePathsAndEmptyListsFinishAtOnce) {
    // Any path would get a valid empty table, so the zero requests below come from the names, not
    // from failing fetches.
    files.setFallback(
        [](const testserver::Request&) { return Response::ok(TableFixtures::encipher("<rows/>")); });
    // Neither name is a table name, so neither becomes a path: nothing is fetched or written, and
    // the pass still succeeds.
    EXPECT_EQ(pass(answer({{"../info.json", "1", "1"}, {"evil", "1", "1"}})), std::optional<bool>(true));
    EXPECT_EQ(files.requestCount(), 0u);
    // "../info.json" would have climbed out of Documents into the home directory.
    EXPECT_FALSE(fs::exists(tables->homeDir() / "info.json"));
    EXPECT_FALSE(fs::exists(tables->documentsDir() / "evil"));
    // The two refused names share a single log line that counts them.
    ASSERT_EQ(log.errors.size(), 1u) << "one line for all the names that are no tables";
    EXPECT_NE(log.errors[0].find("names 2 files"), std::string::npos) << log.errors[0];

    // A check with no list, an empty list or only unmarked tables finishes true without a request.
    EXPECT_EQ(pass(Value()), std::optional<bool>(true)) << "no list";
    EXPECT_EQ(pass(answer({})), std::optional<bool>(true)) << "an empty list";
    EXPECT_EQ(pass(answer({{"sys_task", "0", "5"}})), std::optional<bool>(true)) << "nothing marked";
    EXPECT_EQ(files.requestCount(), 0u);
}

namespace {

// The art pass end to end: the shell's image cache fetches from the local art server.
class DataFilesArtServerTest : public ServerTest {
  protected:
    void SetUp() override {
        ServerTest::SetUp();
        // The bundle's art folder holds a PNG for each floor but 6001 and 6002, so those two are
        // the ones the art pass must look for.
        artFolder = tables->bundleDir() / "art";
        fs::create_directories(artFolder);
        for (const auto& entry : XMLInfo::floors())
            if (entry.first != 6001 && entry.first != 6002)
                writePng(artFolder / (std::to_string(entry.first) + "_f.png"));
        // The cache gets the bundle's art folder, Documents and the server's /res path, with scale
        // fixed at 1.
        ImageCache::Setup images;
        images.bundleDir = artFolder;
        images.documentsDir = tables->documentsDir();
        images.artBase = files.baseUrl() + "/res";
        images.scale = [] { return 1.0; };
        ImageCache::setSetup(images);
        // ImageCacheArt makes the art pass go through the real image cache rather than a scripted
        // one.
        ControllerSetup setup = ControllerSetup::current();
        setup.art = &art;
        ControllerSetup::install(std::move(setup));
    }
    void TearDown() override {
        ServerTest::TearDown();
        // The cache's setup is reset after the server stops, so later tests start without it.
        ImageCache::resetForTests();
    }
    // Draws a 2×2 red image and gets its PNG bytes by writing a temporary file, reading it back
    // and removing it; the bytes are empty if the read fails.
    static std::string png() {
        ui::ImagePtr image = ui::Image::draw({2, 2}, 1, [](ui::Canvas& c) {
            c.fillRect(ui::Rect(0, 0, 2, 2), {1, 0, 0, 1});
        });
        // The process id keeps test processes running at once from sharing the file.
        std::string file =
            (fs::temp_directory_path() / ("tower-art-" + std::to_string(::getpid()) + ".png")).string();
        image->writePng(file);
        std::string bytes = platform::AtomicFile::readFile(file).value_or("");
        fs::remove(file);
        return bytes;
    }
    static void writePng(const fs::path& path) { TableFixtures::writeBytes(path, png()); }

    fs::path artFolder;
    ImageCacheArt art;
};

} // namespace

TEST_F(DataFilesArtServerTest, MissingArtIsFetchedIntoTheImageCache) {
    // A resident whose decoration names 803 adds the citizen image 803.png to the art to fetch.
    tables->writeBundle(
        "sys_citizen_zh-Hans",
        TableFixtures::rows(R"(<r citizenId="60001" name="甲" decoration="0,0,0,0,0,0,0,803"/>)"));
    // Takes the new citizen table in.
    reload();
    // Only 6001 and 803 are served, so 6002 gets the 404.
    files.serve("/res/normal/Floors/6001_f.png", Response::ok(png(), "image/png"));
    files.serve("/res/normal/Citizens/803.png", Response::ok(png(), "image/png"));
    ResourceDownloader& downloader = ResourceDownloader::getInstance();
    // true means a pass started; it runs in the background until isRunning turns false.
    ASSERT_TRUE(downloader.downloadResource(true));
    ASSERT_TRUE(waitUntil([&] { return !downloader.isRunning(); }));

    // One request each for 6001, 6002 and 803.
    EXPECT_EQ(files.requests().size(), 3u);
    // The total starts at 3 and reads 1/3 after the first file arrives. The 404 takes its file out
    // of the total, giving 1/2, and the last file brings it to 2/2 before the closing message.
    EXPECT_EQ(netShell.calls, (std::vector<std::string>{
                                  "showResourceProcess 资源更新中 0/3",
                                  "showResourceProcess 资源更新中 1/3",
                                  "showResourceProcess 资源更新中 1/2",
                                  "showResourceProcess 资源更新中 2/2",
                                  "showResourceProcess 资源更新完成！",
                              }));
    EXPECT_TRUE(ImageCache::isExist("6001_f.png"));
    EXPECT_FALSE(ImageCache::isExist("6002_f.png")) << "the 404 left nothing";
    EXPECT_TRUE(ImageCache::isExist("803.png"));
    // 6002 is still reported as missing floor art after the pass.
    EXPECT_EQ(ResourceDownloader::missingFloorArt(), std::vector<std::string>{"6002_f.png"});
}

TEST_F(DataFilesServerTest, TheCheckAnswerHandsTheOutcomeToTheRequestsItem) {
    NetManager& net = NetManager::getInstance();
    // Login sends its own requests; all of them settle and the view's calls are cleared before the
    // check.
    net.login();
    ASSERT_TRUE(waitUntil([&] { return net.outstandingCount() == 0; }));
    downloader.waitForQueue();
    drain();
    netView.calls.clear();

    std::vector<Value> outcomes;
    auto item = std::make_shared<NetCallBackItem>();
    item->addFinishedBlock([&](const Value& outcome) { outcomes.push_back(outcome); });
    // The server answers action 1043 with sys_task marked at version 5.
    server.setData("1043", answer({{"sys_task", "1", "5"}}));
    // The item travels with the request so the check's outcome can reach it.
    net.sendRequest(Value::Dictionary{{"file_name", net.getDownloadXMLsInfo("0")}}, ActionCheckDataFiles,
                    item);
    ASSERT_TRUE(waitUntil([&] { return !outcomes.empty(); }));
    ASSERT_EQ(outcomes.size(), 1u);
    // A pass that succeeds hands the item a null value.
    EXPECT_TRUE(outcomes[0].isNull());

    // Now sys_task fails, and the same request hands the item a NetError with code -1 and the view
    // a notification.
    files.serve("/xml/sys_task", Response::error(404));
    auto failing = std::make_shared<NetCallBackItem>();
    failing->addFinishedBlock([&](const Value& outcome) { outcomes.push_back(outcome); });
    net.sendRequest(Value::Dictionary{{"file_name", net.getDownloadXMLsInfo("0")}}, ActionCheckDataFiles,
                    failing);
    ASSERT_TRUE(waitUntil([&] { return outcomes.size() == 2; }));
    std::shared_ptr<NetError> error = NetError::of(outcomes[1]);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->domain, "资源更新失败");
    EXPECT_EQ(error->code, -1);
    EXPECT_EQ(netView.calls.back(), "showNotification 更新游戏资源失败，请尝试重新更新！");
}

// An answer that gives the check's result again and again starts one pass:
// the table is fetched once, and one line says what was refused.
TEST_F(DataFilesServerTest, AResultGivenAgainInOneAnswerIsTakenOnce) {
    NetManager& net = NetManager::getInstance();
    net.login();
    ASSERT_TRUE(waitUntil([&] { return net.outstandingCount() == 0; }));
    downloader.waitForQueue();
    drain();
    log.errors.clear();

    // One successful 1043 result with sys_task marked, as the game server writes it.
    const std::string result =
        testserver::GameServer::element("1043", "true", "0", answer({{"sys_task", "1", "5"}}), nullptr)
            .toJson();
    // The answer is a JSON array of 100 copies of that result.
    std::string body = "[" + result;
    for (int i = 1; i < 100; ++i)
        body += "," + result;
    // Queued on the game server's path, so the next request gets this body instead of a built
    // answer.
    files.enqueue(testserver::GameServer::kPath, {Response::ok(body + "]", "application/json")});
    std::vector<Value> outcomes;
    auto item = std::make_shared<NetCallBackItem>();
    item->addFinishedBlock([&](const Value& outcome) { outcomes.push_back(outcome); });
    net.sendRequest(Value::Dictionary{{"file_name", net.getDownloadXMLsInfo("0")}}, ActionCheckDataFiles,
                    item);
    ASSERT_TRUE(waitUntil([&] { return !outcomes.empty(); }));
    downloader.waitForQueue();
    drain();
    // Only one outcome and one fetch of sys_task come of it, and one log line counts the 99 extra
    // results.
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(files.requestsFor("/xml/sys_task").size(), 1u);
    EXPECT_EQ(xml.xmlVersion("sys_task"), "5");
    ASSERT_EQ(log.errors.size(), 1u) << log.allText();
    EXPECT_NE(log.errors[0].find("repeats results of 99 action(s)"), std::string::npos) << log.errors[0];
}
