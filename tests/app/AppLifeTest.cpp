#include "AppTestSupport.h"

#include "shell/MenuBar.h"
#include "shell/StandardErrorFilter.h"

#include "controller/OCFloorInfo.h"
#include "controller/TableLoader.h"

#include "model/Des.h"

#include "money/IAPRewardManager.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/LogCapture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

using namespace apptest;

namespace {

using Kind = ui::RecordingSoundEngine::Kind;

constexpr const char* kDataCheckQuestion = "数据表有更新,更新后方可进入游戏，确定开始更新！";

// The tables a data-file check asks about, each beside the one whose
// shipped file stands in for it as a well-formed table of another kind (of
// no more bytes than the game takes of the table it stands in for: the
// resident templates only as the floor kinds).
const std::vector<std::pair<std::string, std::string>>& tablesOfAnotherKind() {
    static const std::vector<std::pair<std::string, std::string>> pairs = [] {
        const std::vector<std::string> names = {
            "sys_floor_zh-Hans", "sys_citizen_zh-Hans", "sys_config",  "sys_task",         "sys_weibo",
            "sys_newFloor",      "sys_activefloor",     "sys_recruit", "sys_registration", "sys_shop",
            "sys_warehouse",     "sys_randomDrop"};
        std::vector<std::pair<std::string, std::string>> out;
        for (std::size_t i = 0; i < names.size(); ++i)
            out.emplace_back(names[i], names[(i + 1) % names.size()]);
        return out;
    }();
    return pairs;
}

std::string shippedTable(const std::string& name) {
    return readFile(std::filesystem::path(TOWER_BUNDLE_DIR) / name);
}

} // namespace

class AppLifeTest : public AppTest {
  protected:
    // What the save holds of the tower: its floors' kinds.
    static std::string towerOfSave() {
        std::optional<std::string> text = JsonData::getInstance().getUserData();
        std::optional<platform::Value> save = text ? platform::Value::fromJson(*text) : std::nullopt;
        if (!save) return "no save";
        std::string tower;
        for (std::size_t i = 0; i < (*save)["f"].count(); ++i)
            tower += (*save)["f"].at(i)["si"].stringValue() + " ";
        return tower;
    }
    // The tower of writeTowerSave plays: its four floors shown, neither the
    // tables' question nor the data error on the screen, and the save as it
    // was written.
    void expectThePlayersTower() {
        EXPECT_EQ(scene()->floorCount(), 4);
        EXPECT_NE(alertText(), kDataCheckQuestion);
        EXPECT_EQ(alertText().find("游戏数据出现错误"), std::string::npos) << alertText();
        EXPECT_EQ(towerOfSave(), "1001 4001 5001 6001 ");
        EXPECT_TRUE(exits.empty());
    }
};

// The server marks every table as newer and sends, under each name, another
// table's well-formed file: none is written and no version stored, so the
// next start, on the home as the first left it, plays on the tables it had.
TEST_F(AppLifeTest, TablesOfAnotherKindAreRefusedAndTheNextStartPlays) {
    platform::Value list = platform::Value::Dictionary{};
    for (const auto& [name, other] : tablesOfAnotherKind()) {
        list.set(name, platform::Value::Dictionary{{"isDownload", "1"}, {"version", "7"}});
        server.server().serve("/xml/" + name, testserver::Response::ok(shippedTable(other)));
    }
    server.setData("1043", platform::Value::Dictionary{{"list", list}});
    LogCapture log;
    startPastTheGuide();
    auto refused = [&log] {
        return std::ranges::count_if(log.errors.snapshot(), [](const std::string& line) {
            return line.find("not written") != std::string::npos;
        });
    };
    auto stored = [] {
        return std::count_if(
            tablesOfAnotherKind().begin(), tablesOfAnotherKind().end(),
            [](const auto& table) { return !GameConvert::getUserStatusData(table.first).isNull(); });
    };
    const auto all = static_cast<std::ptrdiff_t>(tablesOfAnotherKind().size());
    ASSERT_TRUE(waitUntil([&] { return refused() == all || stored() == all; })) << log.allText();
    for (const auto& [name, other] : tablesOfAnotherKind()) {
        EXPECT_FALSE(std::filesystem::exists(home.documents() / name)) << name;
        EXPECT_TRUE(GameConvert::getUserStatusData(name).isNull()) << name;
    }
    expectThePlayersTower();

    restart();
    ASSERT_TRUE(settle());
    host->advance(1);
    expectThePlayersTower();
}

// Tables an earlier version kept in the home that do not fit: those of
// another kind, or floor kinds that leave out the save's house and shop. The
// game starts on the shipped tables, forgets the versions (the login's
// data-file check asks for every table again), and leaves the save alone.
TEST_F(AppLifeTest, TablesKeptThatDoNotFitGiveWayToTheShippedOnes) {
    const std::filesystem::path bundle = TOWER_BUNDLE_DIR;
    const Des des(
        Des::keyFromText(platform::Settings::load(bundle / platform::Settings::kFileName).tableKey()));
    std::string floors = des.decipherToText(shippedTable("sys_floor_zh-Hans"));
    for (const char* kind : {"5001", "6001"}) {
        const std::size_t row = floors.rfind("<row", floors.find("sysId=\"" + std::string(kind) + "\""));
        floors.erase(row, floors.find("/>", row) + 2 - row);
    }
    std::map<std::string, std::string> otherKinds;
    for (const auto& [name, other] : tablesOfAnotherKind())
        otherKinds[name] = shippedTable(other);
    const struct {
        const char* what;
        std::map<std::string, std::string> kept;
    } cases[] = {
        {"tables of another kind", otherKinds},
        {"floor kinds without the save's", {{"sys_floor_zh-Hans", des.encipherZeroPadded(floors)}}},
    };
    const std::filesystem::path defaultsFile = home.path() / platform::UserDefaults::kFileName;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeTowerSave();
        endGame();
        for (const auto& [name, bytes] : c.kept) {
            std::ofstream(home.documents() / name, std::ios::binary) << bytes;
            platform::UserDefaults(defaultsFile).set(name, platform::Value("7"));
        }
        server.clearRequests();
        makeGame(host->runLoop());
        start();
        ASSERT_TRUE(settle());
        host->advance(1);
        expectThePlayersTower();
        const std::vector<testserver::GameRequest> checks = requestsFor("1043");
        ASSERT_FALSE(checks.empty());
        for (const auto& [name, bytes] : c.kept) {
            EXPECT_FALSE(std::filesystem::exists(home.documents() / name)) << name;
            EXPECT_EQ(checks.front().dataFor("1043")["file_name"][name], platform::Value("0")) << name;
        }
        endGame();
        // The next case starts from the shipped tables, whatever this one left.
        for (const auto& [name, bytes] : c.kept) {
            std::filesystem::remove(home.documents() / name);
            platform::UserDefaults(defaultsFile).remove(name);
        }
        makeGame(host->runLoop());
    }
}

// Tables kept from the game server, each of its kind, beside the shipped
// one with one value changed. Where the game's own check of the save (the
// one that shows the data error) fails on the kept table and passes on the
// shipped ones, two starts each play the save on the shipped tables, and the
// kept table goes with its version; where the check passes, the kept table
// is played. The values the check reads of the tables: the beds of a house
// kind and the skills of a resident's template (writeTowerSave's two
// residents live in a 5001 house of two beds), and a new player's coins and
// gems.
TEST_F(AppLifeTest, KeptTablesTheSaveFailsOnGiveWayToTheShippedOnesAtEachStart) {
    const std::filesystem::path bundle = TOWER_BUNDLE_DIR;
    const Des des(
        Des::keyFromText(platform::Settings::load(bundle / platform::Settings::kFileName).tableKey()));
    // The shipped table with one attribute of one row set to `value`.
    auto edited = [&des](const std::string& name, const std::string& row, const std::string& attribute,
                         const std::string& value) {
        std::string plain = des.decipherToText(shippedTable(name));
        const std::size_t at = plain.find(row);
        const std::size_t start = plain.find(" " + attribute + "=\"", plain.rfind('<', at)) + attribute.size() + 3;
        plain.replace(start, plain.find('"', start) - start, value);
        return des.encipherZeroPadded(plain);
    };
    const std::string floors = "sys_floor_zh-Hans", citizens = "sys_citizen_zh-Hans", config = "sys_config";
    const struct {
        const char* what;
        bool newPlayer;
        std::string name, bytes;
        bool played;
    } cases[] = {
        {"a house kind with fewer beds than its residents", false, floors,
         edited(floors, "sysId=\"5001\"", "citizen", "1"), false},
        {"a house kind with more beds", false, floors, edited(floors, "sysId=\"5001\"", "citizen", "3"), true},
        {"a template's skills one number, 0", false, citizens, edited(citizens, "citizenId=\"10001\"", "value", "0"),
         false},
        {"a template's skill above 200", false, citizens,
         edited(citizens, "citizenId=\"10003\"", "value", "53,201,75"), false},
        {"a template's skills at their bounds", false, citizens,
         edited(citizens, "citizenId=\"10003\"", "value", "1,200,75"), true},
        {"a new player's coins below 0", true, config, edited(config, "\"INIT_COINS\"", "value", "-1"), false},
        {"a new player's gems below 0", true, config, edited(config, "\"INIT_GEMS\"", "value", "-1"), false},
        {"a new player's coins 0", true, config, edited(config, "\"INIT_COINS\"", "value", "0"), true},
    };
    const std::filesystem::path defaultsFile = home.path() / platform::UserDefaults::kFileName;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A home of its own, with the player's tower unless a new player's.
        endGame();
        for (const auto& entry : std::filesystem::directory_iterator(home.path()))
            std::filesystem::remove_all(entry.path());
        std::filesystem::create_directories(home.documents());
        writeSettings(settingsFile(), gameHost());
        makeGame(host->runLoop());
        if (!c.newPlayer) {
            writeTowerSave();
            endGame();
            makeGame(host->runLoop());
        }
        std::ofstream(home.documents() / c.name, std::ios::binary) << c.bytes;
        platform::UserDefaults(defaultsFile).set(c.name, platform::Value("7"));
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "the first start" : "the next start");
            if (run == 0)
                start();
            else
                restart();
            ASSERT_TRUE(settle());
            host->advance(1);
            EXPECT_EQ(alertText().find("游戏数据出现错误"), std::string::npos) << alertText();
            if (c.newPlayer) {
                EXPECT_GE(scene()->floorCount(), 2);
                EXPECT_GE(General::userInfo[0].coins, 0);
                EXPECT_GE(General::userInfo[0].gems, 0);
            } else {
                EXPECT_EQ(scene()->floorCount(), 4);
                EXPECT_EQ(towerOfSave(), "1001 4001 5001 6001 ");
            }
            EXPECT_EQ(std::filesystem::exists(home.documents() / c.name), c.played);
            EXPECT_EQ(GameConvert::getUserStatusData(c.name).isNull(), !c.played);
        }
    }
}

// The login's data-file check marks newer one table, each of its kind:
// where the game's own check of the save fails on it (the values the check
// reads of the tables: a house kind's beds, a template's skills), the table
// is not put in use, its version is not stored, the file it replaced is back,
// and the next start neither fetches that version again nor loses the
// tower; where the check passes, the table is played with its version.
TEST_F(AppLifeTest, ADownloadedTableTheSaveFailsOnIsNotPlayedNorFetchedAgain) {
    const std::filesystem::path bundle = TOWER_BUNDLE_DIR;
    const Des des(
        Des::keyFromText(platform::Settings::load(bundle / platform::Settings::kFileName).tableKey()));
    auto edited = [&des](const std::string& name, const std::string& row, const std::string& attribute,
                         const std::string& value) {
        std::string plain = des.decipherToText(shippedTable(name));
        const std::size_t at = plain.find(row);
        const std::size_t start = plain.find(" " + attribute + "=\"", plain.rfind('<', at)) + attribute.size() + 3;
        plain.replace(start, plain.find('"', start) - start, value);
        return des.encipherZeroPadded(plain);
    };
    const std::string floors = "sys_floor_zh-Hans", citizens = "sys_citizen_zh-Hans";
    const struct {
        const char* what;
        std::string name, bytes;
        bool played;
    } cases[] = {
        {"a house kind with fewer beds than its residents", floors,
         edited(floors, "sysId=\"5001\"", "citizen", "1"), false},
        {"a house kind with more beds", floors, edited(floors, "sysId=\"5001\"", "citizen", "3"), true},
        {"a template's skills one number, 0", citizens, edited(citizens, "citizenId=\"10001\"", "value", "0"),
         false},
        {"a template's skills at their bounds", citizens,
         edited(citizens, "citizenId=\"10003\"", "value", "1,200,75"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        endGame();
        for (const auto& entry : std::filesystem::directory_iterator(home.path()))
            std::filesystem::remove_all(entry.path());
        std::filesystem::create_directories(home.documents());
        writeSettings(settingsFile(), gameHost());
        makeGame(host->runLoop());
        server.clearRequests();
        server.server().clearRequests();
        server.setData("1043", platform::Value::Dictionary{
                                   {"list", platform::Value::Dictionary{
                                                {c.name, platform::Value::Dictionary{{"isDownload", "1"},
                                                                                     {"version", "7"}}}}}});
        server.server().serve("/xml/" + c.name, testserver::Response::ok(c.bytes));
        // The start settles once the table that came is judged, in use or refused.
        startPastTheGuide();
        auto fetched = [&] { return server.server().requestsFor("/xml/" + c.name).size(); };
        ASSERT_EQ(fetched(), 1u);
        TableLoader::getInstance().waitForQueue(); // a refused table's file is put back
        EXPECT_EQ(GameConvert::getUserStatusData(c.name).isNull(), !c.played);
        EXPECT_EQ(std::filesystem::exists(home.documents() / c.name), c.played);
        EXPECT_EQ(XMLInfo::getFloor(5001)->citizen, c.name == floors && c.played ? 3 : 2);
        expectThePlayersTower();

        restart();
        ASSERT_TRUE(settle());
        host->advance(1);
        ASSERT_TRUE(settle());
        expectThePlayersTower();
        // The tests' server marks the table newer at every check: the game
        // fetches again what it played, never what it refused.
        EXPECT_EQ(fetched(), c.played ? 2u : 1u);
    }
}

TEST_F(AppLifeTest, ASavedTowerComesBackAndTheLifeCycleReachesTheController) {
    writeTowerSave();
    start();
    ASSERT_TRUE(settle());
    host->advance(1);
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(scene()->floorCount(), 4);
    EXPECT_EQ(scene()->menuBar()->coins(), 1234);
    EXPECT_EQ(scene()->menuBar()->gems(), 17);

    // The background writes the backup and pauses the music.
    EXPECT_TRUE(JsonData::getInstance().getAllBackupFiles().empty());
    ui::Application::getInstance().enterBackground();
    EXPECT_FALSE(JsonData::getInstance().getAllBackupFiles().empty());
    ASSERT_FALSE(sound->calls().empty());
    EXPECT_EQ(sound->calls().back().kind, Kind::PauseMusic);

    // The foreground resumes it; becoming active clears the reminders and the badge.
    ui::Application::getInstance().enterForeground();
    EXPECT_EQ(sound->calls().back().kind, Kind::ResumeMusic);
    delegate->shell().scheduleLocalNotification(kStart + 60, "x", "visitorInElevator.wav", 1);
    delegate->shell().setApplicationIconBadgeNumber(3);
    ui::Application::getInstance().becomeActive();
    EXPECT_TRUE(delegate->shell().notifications().empty());
    EXPECT_EQ(delegate->shell().applicationIconBadgeNumber(), 0);
}

// A home of an earlier version whose user defaults hold 100 discount
// offers (some 70 KB, none of them able to start): the game keeps them,
// and sending it to the background and back writes a few KB on the main
// thread at each step, not the offers again and again.
TEST_F(AppLifeTest, AHundredOffersFromAnEarlierVersionAreKeptAndNotRewrittenAtEachTrip) {
    platform::Value offers = platform::Value::Dictionary{};
    for (int id = 1; id <= static_cast<int>(IAPRewardManager::kMostOffers); ++id) {
        IAPRewardItem offer;
        offer.iapID = id;
        offer.startTime = offer.endTime = 5; // an hour that never opens
        offer.itemId = "com.Vantrel.qiyunTowerCN.cashoff" + std::to_string(id);
        offer.rate = "20%";
        offer.price = 30;
        offer.discountPrice = 25;
        offer.itemCount = 80;
        offers.set(std::to_string(id), offer.encodeWithCoder());
    }
    ASSERT_GT(offers.toJson().size(), 10000u);
    platform::UserDefaults(home.path() / platform::UserDefaults::kFileName)
        .set(IAPRewardManager::kItemsKey, offers);
    startPastTheGuide();
    EXPECT_EQ(IAPRewardManager::getInstance().rewardItemes().size(), IAPRewardManager::kMostOffers);

    ui::Application& app = ui::Application::getInstance();
    constexpr std::uint64_t kFewKB = 4096;
    std::uint64_t most = 0; // the most one step wrote on the main thread
    auto step = [&most](const std::function<void()>& run) {
        const std::uint64_t before = platform::AtomicFile::bytesWrittenOnThisThread();
        run();
        most = std::max(most, platform::AtomicFile::bytesWrittenOnThisThread() - before);
    };
    for (int trip = 0; trip < 4; ++trip) {
        step([&app] { app.enterBackground(); });
        step([&app] { app.enterForeground(); });
        step([&app] { app.becomeActive(); });
        for (int turn = 0; turn < 40; ++turn)
            step([this] { host->advance(0.1); });
        ASSERT_TRUE(settle());
    }
    EXPECT_LE(most, kFewKB);

    restart();
    ASSERT_TRUE(settle());
    EXPECT_EQ(IAPRewardManager::kept(), offers);
    EXPECT_EQ(IAPRewardManager::getInstance().rewardItemes().size(), IAPRewardManager::kMostOffers);
    EXPECT_TRUE(platform::UserDefaults(home.path() / platform::UserDefaults::kFileName)
                    .get(IAPRewardManager::kItemsKey)
                    .isNull());
}

TEST_F(AppLifeTest, AFailedDataFileFetchAtStartEndsTheGameAfterItsDialog) {
    writeTowerSave([](platform::Value& save) {
        platform::Value residents = save["b"];
        ASSERT_GT(residents.count(), 0u);
        platform::Value first = residents.at(0);
        first.set("bi", 99999); // no such resident template
        platform::Value::Array list;
        list.push_back(first);
        for (std::size_t i = 1; i < residents.count(); ++i)
            list.push_back(residents.at(i));
        save.set("b", platform::Value(std::move(list)));
    });
    start();
    ASSERT_TRUE(settle());
    ASSERT_EQ(alertText(), kDataCheckQuestion);
    server.enqueueFault(testserver::GameFault::of(testserver::GameFault::Kind::HttpError));
    tapAlertButton(AlertView::kSingleTag);
    ASSERT_TRUE(waitUntil([this] { return alertText() == ViewController::kResourceFailedText; }));
    EXPECT_TRUE(exits.empty());
    tapAlertButton(AlertView::kSingleTag);
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_EQ(scene()->floorCount(), 0);
    EXPECT_TRUE(General::floorInfoMap.empty());
}

// The static server is slow (a byte every two seconds) while the table that
// the login's check marked is fetched: the game's end stops the pass at
// once, leaving the server with most of the table to send, and the game's
// table as it was.
TEST_F(AppLifeTest, TheEndStopsADataFilePassWhateverTheStaticServerDoes) {
    server.setData("1043", dataFileCheck("sys_task", "7"));
    server.server().serve("/xml/sys_task", tricklingTable());
    writeTowerSave();
    start();
    ASSERT_TRUE(waitUntil([this] { return !server.server().requestsFor("/xml/sys_task").empty(); }));

    endGame();
    std::vector<testserver::Departure> gone = server.server().departures(1, kLongestWait);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_LT(gone[0].sent, gone[0].size / 4);
    EXPECT_FALSE(std::filesystem::exists(home.documents() / "sys_task"));
}

TEST_F(AppLifeTest, TheDeviceTokenGoesToTheServerWithoutBlanksAndBrackets) {
    start();
    ASSERT_TRUE(settle());
    delegate->didRegisterForRemoteNotifications("<ab cd ef 12>");
    ASSERT_TRUE(waitUntil([this] { return !requestsFor("1056").empty(); }));
    EXPECT_EQ(requestsFor("1056").front().dataFor("1056")["deviceToken"].stringValue(), "abcdef12");

    // Too short to lose its brackets: nothing goes out.
    server.clearRequests();
    delegate->didRegisterForRemoteNotifications("<");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(requestsFor("1056").empty());
}

TEST_F(AppLifeTest, ACompletedPurchaseCreditsTheProductsGemsOnlyForAKnownProduct) {
    writeTowerSave();
    start();
    int gems = General::userInfo[0].gems;
    AppDelegate::consumablePurchase("com.Vantrel.qiyunTowerCN.cash002");
    EXPECT_EQ(General::userInfo[0].gems, gems + 80);
    AppDelegate::consumablePurchase("com.Vantrel.qiyunTowerCN.nothing");
    EXPECT_EQ(General::userInfo[0].gems, gems + 80);
}

TEST_F(AppLifeTest, TheResetDialogAnswersWithItsButtonAndStaysUntilTheAnswerLetsItGo) {
    start();
    std::vector<int> buttons;
    AttributedText text;
    text.text = "重置";
    scene()->showResetDialog(text, [&](int button, const std::string& typed) {
        EXPECT_EQ(typed, "");
        buttons.push_back(button);
        return button == AlertView::kCancelTag;
    });
    tapAlertButton(AlertView::kApplyTag);
    EXPECT_NE(topAlert(), nullptr) << "the answer keeps it";
    tapAlertButton(AlertView::kCancelTag);
    EXPECT_EQ(topAlert(), nullptr);
    EXPECT_EQ(buttons, (std::vector<int>{AlertView::kApplyTag, AlertView::kCancelTag}));
}

TEST(StandardErrorFilterTest, DropsOnlyWritesThatBeginWithTheNoiseAndKeepsTheStreamWorking) {
    std::string path = (std::filesystem::temp_directory_path() / "tower-stderr-XXXXXX").string();
    int file = mkstemp(path.data());
    ASSERT_GE(file, 0);
    std::fflush(stderr);
    int saved = dup(2);
    dup2(file, 2);
    ASSERT_TRUE(StandardErrorFilter::install());
    std::fputs("AssertMacros: x", stderr);
    std::fputs("x AssertMacros:", stderr);
    platform::Log::error("after");
    StandardErrorFilter::uninstall();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path.c_str());
    EXPECT_EQ(text.str(), "x AssertMacros:[error] after\n");
}
