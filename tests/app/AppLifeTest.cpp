#include "AppTestSupport.h"

#include "shell/MenuBar.h"
#include "shell/StandardErrorFilter.h"

#include "controller/DataError.h"
#include "controller/DataFileDownloader.h"
#include "controller/OCFloorInfo.h"
#include "controller/TableLoader.h"

#include "model/Des.h"
#include "model/GoodsInfo.h"

#include "money/IAPRewardManager.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/LogCapture.h"

#include <algorithm>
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

// The shipped table as the game server would send it after `edit` changed
// its plain XML.
std::string shippedTableEdited(const std::string& name, const std::function<void(std::string& plain)>& edit) {
    const std::filesystem::path bundle = TOWER_BUNDLE_DIR;
    const Des des(
        Des::keyFromText(platform::Settings::load(bundle / platform::Settings::kFileName).tableKey()));
    std::string plain = des.decipherToText(shippedTable(name));
    edit(plain);
    return des.encipherZeroPadded(plain);
}

// The shipped table with one row more, before the end of its root.
std::string shippedTableWithRow(const std::string& name, const std::string& row) {
    return shippedTableEdited(
        name, [&row](std::string& plain) { plain.insert(plain.rfind("</root>"), row + "\n"); });
}

// The shipped table with one attribute of the row holding `rowMark` set to `value`.
std::string shippedTableWithValue(const std::string& name, const std::string& rowMark,
                                  const std::string& attribute, const std::string& value) {
    return shippedTableEdited(name, [&](std::string& plain) {
        const std::size_t at = plain.find(rowMark);
        const std::size_t start =
            plain.find(" " + attribute + "=\"", plain.rfind('<', at)) + attribute.size() + 3;
        plain.replace(start, plain.find('"', start) - start, value);
    });
}

// The data-file check marks those tables newer, at version 7, and the
// static server serves each as its bytes.
void serveNewerTables(testserver::GameServer& server, const std::map<std::string, std::string>& tables) {
    platform::Value list = platform::Value::Dictionary{};
    for (const auto& [name, bytes] : tables) {
        list.set(name, platform::Value::Dictionary{{"isDownload", "1"}, {"version", "7"}});
        server.server().serve("/xml/" + name, testserver::Response::ok(bytes));
    }
    server.setData("1043", platform::Value::Dictionary{{"list", list}});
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
    // The first start (run 0) or the next one on the same home, its first
    // answers in and a second on, without the data error on the screen.
    ::testing::AssertionResult startPlaying(int run) {
        if (run == 0)
            start();
        else
            restart();
        if (!settle()) return ::testing::AssertionFailure() << "the first answers did not come";
        host->advance(1);
        if (alertText().find("游戏数据出现错误") != std::string::npos)
            return ::testing::AssertionFailure() << alertText();
        return ::testing::AssertionSuccess();
    }
    // A home and a screen of its own for the next case: the game ended, the
    // home emptied, a new host (no view of the last game's is left on it)
    // and the game made again, the servers' records and answers cleared.
    void emptyHome() {
        const double now = host->clock().now();
        endGame();
        for (const auto& entry : std::filesystem::directory_iterator(home.path()))
            std::filesystem::remove_all(entry.path());
        std::filesystem::create_directories(home.documents());
        writeSettings(settingsFile(), gameHost());
        host = std::make_unique<ui::HeadlessHost>(
            ui::HeadlessHost::Options{{320, height()}, static_cast<double>(scale()), now + 1, 8 * 3600});
        makeGame(host->runLoop());
        server.clearEveryAnswer();
        server.setData("1043", platform::Value());
        server.clearRequests();
        server.server().clearRequests();
    }
    // On a home of its own with writeTowerSave's tower, the login's
    // data-file check marks the table newer (version 7) and the static
    // server serves those bytes: once the game has played or refused it,
    // it played it or not (its version stored and its file kept), and the
    // player's tower plays either way.
    void expectNewerTableJudged(const std::string& name, const std::string& bytes, bool played) {
        emptyHome();
        serveNewerTables(server, {{name, bytes}});
        startPastTheGuide();
        TableLoader& loader = TableLoader::getInstance();
        ASSERT_TRUE(waitUntil(
            [&] { return !GameConvert::getUserStatusData(name).isNull() || loader.isRefused(name, "7"); }));
        loader.waitForQueue(); // a refused table's file goes on the queue once it is refused
        EXPECT_EQ(GameConvert::getUserStatusData(name).isNull(), !played);
        EXPECT_EQ(std::filesystem::exists(home.documents() / name), played);
        expectThePlayersTower();
    }
    // writeTowerSave's save with resident `id` in the bed of 10003, in its
    // place: as the player hires one when a bed is free.
    static void replaceResident(platform::Value& save, int id) {
        platform::Value residents = save["b"];
        for (platform::Value& resident : *residents.mutableArray())
            if (resident["bi"].intValue() == 10003) resident.set("bi", id);
        save.set("b", residents);
        platform::Value floors = save["f"];
        for (platform::Value& floor : *floors.mutableArray()) {
            platform::Value beds = floor["bi"];
            platform::Value::Array* ids = beds.find("bi") ? beds.find("bi")->mutableArray() : nullptr;
            if (ids == nullptr) continue;
            for (platform::Value& bed : *ids)
                if (bed.intValue() == 10003) bed = platform::Value(id);
            floor.set("bi", beds);
        }
        save.set("f", floors);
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
            ASSERT_TRUE(startPlaying(run));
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

// On a busy machine the start's login can be answered before the start's
// turn reaches the first appearance, which logs in too: the game logs in
// once (one login, one data-file check, one batch) and keeps that login.
TEST_F(AppLifeTest, TheStartLogsInOnceWhenItsLoginIsAnsweredBeforeTheFirstAppearance) {
    writeTowerSave();
    launch();
    NetManager& net = NetManager::getInstance();
    // The start's first turn runs up to its login; the main thread then
    // holds until the login's answer is queued on the run loop.
    const std::size_t handed = platform::HttpClient::resultsHandedToTheirLoops();
    bool held = false;
    loop_->runReady([&] {
        if (!net.isLoginLoading() || std::exchange(held, true)) return false;
        EXPECT_TRUE(waitOffLoop([&] {
            return server.loginCount() == 1 && platform::HttpClient::resultsHandedToTheirLoops() > handed;
        }));
        return false;
    });
    ASSERT_TRUE(held) << "the start's turn asked for no login";
    ASSERT_TRUE(settle());
    host->advance(1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.loginCount(), 1);
    EXPECT_EQ(loginFollowUps().checks, 1u);
    EXPECT_EQ(loginFollowUps().batches, 1u);
    EXPECT_EQ(net.token(), server.token());
    expectThePlayersTower();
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
        // The data-file checks the server was sent (one a login; a busy
        // machine can see a second login before the first start settles).
        auto checks = [&] {
            std::size_t n = 0;
            for (const testserver::GameRequest& request : server.requests())
                n += std::count(request.actions.begin(), request.actions.end(), "1043");
            return n;
        };
        if (c.played)
            ASSERT_LE(fetched(), checks());
        else
            ASSERT_EQ(fetched(), 1u);
        const std::size_t fetchedAtFirst = fetched();
        ASSERT_GE(fetchedAtFirst, 1u);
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
        if (c.played)
            EXPECT_GT(fetched(), fetchedAtFirst);
        else
            EXPECT_EQ(fetched(), 1u);
    }
}

// The data-file check brings a table with a new row the save does not use
// yet: the row is judged as if the save used it, by the game's own check
// of the record made from it. A resident template with skills out of
// 1..200, a guide's first resident (INIT_CITIZEN) of no template, a new
// tower's coins below 0: the table is not played. The real row beside each
// wrong one is played, and so is a new shop kind (every floor kind a rough
// floor is built as fits its floor). Then the player uses what the game
// plays on (hires the new template or the guide's first resident, starts a
// new tower, builds the new shop kind) and two starts play that tower.
TEST_F(AppLifeTest, ANewRowIsJudgedAsIfTheSaveUsedIt) {
    using platform::Value;
    const std::string citizens = "sys_citizen_zh-Hans", config = "sys_config", floors = "sys_floor_zh-Hans";
    auto withTemplate10999 = [&citizens](const std::string& skills) {
        return shippedTableWithRow(citizens,
                                   R"(<row citizenId="10999" name="新人" dreamId="0" value=")" + skills +
                                       R"(" level="1" decoration="107,201,305,401,510,601,708,806"/>)");
    };
    const std::string withShop6033 = shippedTableEdited(floors, [](std::string& plain) {
        const std::size_t at = plain.rfind('<', plain.find(R"(sysId="6001")"));
        std::string row = plain.substr(at, plain.find("/>", at) + 2 - at);
        row.replace(row.find("6001"), 4, "6033");
        plain.insert(plain.rfind("</root>"), row + "\n");
    });
    // What the player does on the tables the game plays on, in the save.
    const std::function<void(Value&)> hire10999 = [](Value& save) {
        if (XMLInfo::getCitizen(10999) != nullptr) replaceResident(save, 10999);
    };
    const std::function<void(Value&)> hireTheGuidesFirst = [](Value& save) {
        replaceResident(save, XMLInfo::getConfig("INIT_CITIZEN"));
    };
    const std::function<void(Value&)> buildShop6033 = [](Value& save) {
        if (XMLInfo::getFloor(6033) == nullptr) return;
        Value tower = save["f"];
        for (Value& floor : *tower.mutableArray())
            if (floor["si"].intValue() == 6001) floor.set("si", 6033);
        save.set("f", tower);
    };
    const std::function<void(Value&)> newTower; // none: a new tower, the fresh save of the tables
    const struct {
        const char* what;
        std::string name, bytes;
        bool played;
        std::function<void(Value&)> use;
    } cases[] = {
        {"a new template with its skills", citizens, withTemplate10999("50,50,50"), true, hire10999},
        {"a new template whose skills are 0", citizens, withTemplate10999("0"), false, hire10999},
        {"a new template with a skill of 201", citizens, withTemplate10999("50,201,50"), false, hire10999},
        {"the guide's first resident another template", config,
         shippedTableWithValue(config, R"("INIT_CITIZEN")", "value", "10081"), true, hireTheGuidesFirst},
        {"the guide's first resident of no template", config,
         shippedTableWithValue(config, R"("INIT_CITIZEN")", "value", "19999"), false, hireTheGuidesFirst},
        {"a new tower's coins 0", config, shippedTableWithValue(config, R"("INIT_COINS")", "value", "0"),
         true, newTower},
        {"a new tower's coins below 0", config,
         shippedTableWithValue(config, R"("INIT_COINS")", "value", "-1"), false, newTower},
        {"a new shop kind", floors, withShop6033, true, buildShop6033},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(expectNewerTableJudged(c.name, c.bytes, c.played));

        // The save that uses what the game plays on.
        endGame();
        makeGame(host->runLoop());
        if (c.use) {
            writeTowerSave(c.use);
        } else {
            launch();
            ASSERT_TRUE(JsonData::getInstance().AsynSaveUserData(JsonData::getInstance().freshSaveText()));
        }
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "the first start" : "the next start");
            ASSERT_TRUE(startPlaying(run));
            if (c.use)
                EXPECT_EQ(scene()->floorCount(), 4);
            else
                EXPECT_GE(scene()->floorCount(), 2);
            EXPECT_GE(General::userInfo[0].coins, 0);
            EXPECT_EQ(GameConvert::getUserStatusData(c.name).isNull(), !c.played);
        }
    }
}

// The login's data-file check brings a warehouse table whose levels skip
// one, as a content update may: a level numbered past a gap, one keyed "",
// "-1" or "0x10" (read as 0 or below), a middle level left out. The
// upgrades reach as many levels as the table has rows, and one of them
// would have no row (holding, making and costing nothing): the table is
// not played. Nor is a floor table without the look the upgrades give a
// warehouse at level 7, nor a sign-in table whose days skip one (the series
// goes up to as many days as it has rows). The sound table beside them, a
// level 13 on its own row, is played. Then a tower whose warehouse stands
// at level 12 plays at two starts, and can go up only where the level
// above has its row.
TEST_F(AppLifeTest, ATableThatSkipsALevelOrADayIsNotPlayed) {
    using platform::Value;
    const std::string warehouses = "sys_warehouse", floors = "sys_floor_zh-Hans", days = "sys_registration";
    auto withLevel = [&warehouses](const std::string& key) {
        return shippedTableWithRow(warehouses, R"(<row level=")" + key +
                                                   R"(" income="350" storage="80000" )"
                                                   R"(upgradeCoins="0" upgradeGems="0"/>)");
    };
    auto without = [](const std::string& name, const std::string& rowMark) {
        return shippedTableEdited(name, [&rowMark](std::string& plain) {
            const std::size_t at = plain.rfind('<', plain.find(rowMark));
            plain.erase(at, plain.find("/>", at) + 2 - at);
        });
    };
    const struct {
        const char* what;
        std::string name, bytes;
        bool played;
    } cases[] = {
        {"a level 13", warehouses, withLevel("13"), true},
        {"a level 14, 13 skipped", warehouses, withLevel("14"), false},
        {"a level keyed \"\"", warehouses, withLevel(""), false},
        {"a level keyed -1", warehouses, withLevel("-1"), false},
        {"a level keyed 0x10", warehouses, withLevel("0x10"), false},
        {"level 5 left out", warehouses, without(warehouses, R"(level="5")"), false},
        {"the floor kinds without the look of level 7", floors, without(floors, R"(sysId="4003")"), false},
        {"sign-in days with day 3 left out", days, without(days, R"(day="3")"), false},
    };
    // The tower's warehouse at level 12, as the upgrades leave it.
    const std::function<void(Value&)> atLevel12 = [](Value& save) {
        Value tower = save["f"];
        for (Value& floor : *tower.mutableArray())
            if (floor["si"].intValue() == 4001) {
                floor.set("si", 4003);
                floor.set("l", 12);
            }
        save.set("f", tower);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(expectNewerTableJudged(c.name, c.bytes, c.played));

        endGame();
        makeGame(host->runLoop());
        writeTowerSave(atLevel12);
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "the first start" : "the next start");
            ASSERT_TRUE(startPlaying(run));
            ASSERT_EQ(scene()->floorCount(), 4);
            const FloorInfo* warehouse = General::findFloor(2);
            ASSERT_TRUE(warehouse != nullptr && warehouse->goodsInfo);
            EXPECT_EQ(warehouse->goodsInfo->level, 12);
            EXPECT_GT(warehouse->goodsInfo->storage, 0);
            EXPECT_EQ(warehouse->goodsInfo->canUpgrade(), c.played ? 1 : 0);
            EXPECT_EQ(GameConvert::getUserStatusData(c.name).isNull(), !c.played);
        }
    }
}

// A table the static server serves as what it is not (a table of another
// kind, one cut short, bytes that are no table, more than the game loads
// of one) at a version the data-file check marks newer at every start, or
// that the game server's answers bring each time: the first start refuses
// that version in one line, and the next two neither fetch it nor write it
// nor say so again. The tower plays at each.
TEST_F(AppLifeTest, AVersionRefusedForWhatItIsIsNeitherFetchedNorWrittenAgain) {
    const std::string floors = "sys_floor_zh-Hans", shops = "sys_shop";
    const std::string floorTable = shippedTable(floors);
    const struct {
        const char* what;
        std::string name, bytes;
        bool byAnswers; // in the game server's answers (1010), else fetched after the data-file check
    } cases[] = {
        {"a floor table that is a shop table", floors, shippedTable(shops), false},
        {"a shop table that is a floor table", shops, floorTable, false},
        {"a floor table cut short", floors, floorTable.substr(0, floorTable.size() - 8 - 3), false},
        {"a floor table that is no table", floors, std::string(1024, 'x'), false},
        {"a shop table past what the game loads", shops, std::string(XMLInfo::maxTableBytes(shops) + 8, 'x'),
         false},
        {"a shop table that is a floor table, in every answer", shops, floorTable, true},
        {"a shop table past what the game loads, in every answer", shops,
         std::string(XMLInfo::maxTableBytes(shops) + 8, 'x'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emptyHome();
        if (c.byAnswers)
            server.addToEveryAnswer(
                "1010", platform::Value::Dictionary{
                            {"list", platform::Value::Array{platform::Value::Dictionary{
                                         {"name", c.name}, {"content", c.bytes}, {"edit_time", "7"}}}}});
        else
            serveNewerTables(server, {{c.name, c.bytes}});
        LogCapture log;
        auto said = [&log, &c] {
            return std::ranges::count_if(log.errors.snapshot(), [&c](const std::string& line) {
                return line.find(c.name) != std::string::npos &&
                       line.find("not written") != std::string::npos;
            });
        };
        auto fetched = [&] { return server.server().requestsFor("/xml/" + c.name).size(); };
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE("start " + std::to_string(run + 1));
            if (run == 0)
                startPastTheGuide();
            else
                restart();
            ASSERT_TRUE(settle());
            host->advance(1);
            if (run == 0) {
                EXPECT_TRUE(waitUntil([&] {
                    return TableLoader::getInstance().isRefused(c.name, "7") || said() > 0;
                })) << log.allText();
            }
            // This start's data-file check answered, and a fetch it asked for made.
            ASSERT_TRUE(
                waitUntil([&] { return requestsFor("1043").size() >= static_cast<std::size_t>(run + 1); }));
            ASSERT_TRUE(settle());
            DataFileDownloader::getInstance().waitForQueue();
            ASSERT_TRUE(settle());
            EXPECT_EQ(fetched(), c.byAnswers ? 0u : 1u);
            EXPECT_EQ(said(), 1) << log.allText();
            EXPECT_FALSE(std::filesystem::exists(home.documents() / c.name));
            EXPECT_TRUE(GameConvert::getUserStatusData(c.name).isNull());
            expectThePlayersTower();
        }
    }
    server.clearEveryAnswer();
}

// Tables the game's check refuses at a download (a house kind of fewer beds
// than the save's residents, a new template whose skills are 0) and a table
// of another kind: the player's error report holds one line for each table
// the check refused, naming it, its version and why, and nothing the check
// wrote while it tried them. The tower plays on.
TEST_F(AppLifeTest, TheErrorReportHoldsOneLineForEachTableTheCheckRefusedAndNothingOfItsTrials) {
    const std::string floors = "sys_floor_zh-Hans", citizens = "sys_citizen_zh-Hans", shops = "sys_shop";
    serveNewerTables(
        server, {{floors, shippedTableWithValue(floors, R"(sysId="5001")", "citizen", "1")},
                 {citizens, shippedTableWithRow(citizens, R"(<row citizenId="10999" name="新人" dreamId="0" )"
                                                          R"(value="0" level="1" decoration=""/>)")},
                 {shops, shippedTable("sys_weibo")}});
    LogCapture log;
    startPastTheGuide();
    TableLoader& loader = TableLoader::getInstance();
    ASSERT_TRUE(waitUntil([&] {
        return std::ranges::all_of(
            std::vector<std::string>{floors, citizens, shops}, [&](const std::string& name) {
                // An earlier version said a table of another kind, and no more.
                return loader.isRefused(name, "7") || !GameConvert::getUserStatusData(name).isNull() ||
                       (name == shops && log.allText().find(shops + " not written") != std::string::npos);
            });
    })) << log.allText();
    expectThePlayersTower();
    std::vector<std::string> lines;
    const platform::Value store = DataError::getInstance().getAllError();
    for (const auto& [hour, kept] : store.dictionary())
        for (const platform::Value& line : kept.array())
            lines.push_back(line.stringValue());
    auto linesOf = [&lines](const std::string& words) {
        return std::ranges::count_if(
            lines, [&words](const std::string& line) { return line.find(words) != std::string::npos; });
    };
    // The check's lines are in the refusals' lines, and nowhere else.
    EXPECT_EQ(linesOf("data file "), 2) << store.toJson();
    EXPECT_EQ(linesOf("data file sys_floor_zh-Hans version 7 not put in use"), 1) << store.toJson();
    EXPECT_EQ(linesOf("not found citizenInfo->citizenId(house):10003"), 1) << store.toJson();
    EXPECT_EQ(linesOf("data file sys_citizen_zh-Hans version 7 not put in use"), 1) << store.toJson();
    EXPECT_EQ(linesOf("citizen->value error:0"), 1) << store.toJson();
    EXPECT_EQ(linesOf("resident template 10999: citizen->value error:0"), 1) << store.toJson();
    EXPECT_EQ(linesOf("citizen->"), 1) << store.toJson();
    EXPECT_EQ(linesOf(shops), 0) << store.toJson();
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
    // The start's answers in first: what they show (the update prompt of
    // the day) comes before the dialog, not over it.
    start();
    ASSERT_TRUE(settle());
    host->advance(1);
    AlertView* before = topAlert();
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
    EXPECT_EQ(topAlert(), before);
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
