#include "NetTestSupport.h"

#include "controller/TableLoader.h"
#include "controller/XmlData.h"

#include "model/XMLInfo.h"

#include "platform/AtomicFile.h"
#include "platform/LogCapture.h"

#include <algorithm>
#include <filesystem>

namespace {

using platform::Value;

// An exchange offer of 150 coins (the bundle has none), as a newer sys_shop brings it.
const std::string& newShops() {
    static const std::string table =
        TableFixtures::encipherForJson({"<rows", ">", "<r", "gems", "=", "\"10\"", "goods", "=", "\"0\"",
                                        "coins", "=", "\"150\"", "/>", "</rows", ">"});
    return table;
}
// The coins of the first exchange offer in use; 0 when there is none.
int shopCoins() {
    return XMLInfo::shops().empty() ? 0 : XMLInfo::shops().front().coins;
}
// One share text, 901 "new", as a newer sys_weibo brings it.
const std::string& newTexts() {
    static const std::string table = TableFixtures::encipherForJson(
        {"<rows", ">", "<r", "id", "=", "\"901\"", "info", "=", "\"new\"", "/>", "</rows", ">"});
    return table;
}
// Share text 901 in use, or nullptr.
const std::string* newText() {
    auto on = XMLInfo::weibos().find(901);
    return on == XMLInfo::weibos().end() ? nullptr : &on->second;
}

Value entry(const char* name, std::string content, const char* version) {
    return Value::Dictionary{{"name", name}, {"content", std::move(content)}, {"edit_time", version}};
}

// The data files the game server sends of its own accord (1010) in the answer of a request.
class TableLoadTest : public NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        loginNow();
    }
    std::filesystem::path documents() const { return ControllerSetup::current().paths.documentsDir(); }
    // The answer to the next request holds these data files; the request goes out.
    void sendDataFiles(Value list) {
        server.addToEveryAnswer("1010", Value::Dictionary{{"list", std::move(list)}});
        net().sendRequest({}, ActionReportDevice);
    }
    TableLoader& loader = TableLoader::getInstance();
};

} // namespace

TEST_F(TableLoadTest, ARealAnswerLoadsOnceAndTablesAtTheVersionHeldAreNotWrittenOrReadAgain) {
    const Value list = Value::Array{entry("sys_weibo", newTexts(), "7"), entry("sys_shop", newShops(), "6")};
    LogCapture log;
    answer(1010, Value::Dictionary{{"list", list}});
    // Written as sent, and in use.
    EXPECT_EQ(platform::AtomicFile::readFile(documents() / "sys_weibo"), newTexts());
    EXPECT_EQ(platform::AtomicFile::readFile(documents() / "sys_shop"), newShops());
    EXPECT_EQ(defaults->get("sys_weibo"), Value("7"));
    EXPECT_EQ(defaults->get("sys_shop"), Value("6"));
    EXPECT_EQ(shopCoins(), 150);
    const std::string* text = newText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "new");
    EXPECT_TRUE(log.errors.empty()) << log.allText();
    for (const std::string& line : port.errors)
        EXPECT_TRUE(line.find("sys_weibo") == std::string::npos && line.find("sys_shop") == std::string::npos)
            << line;

    // The same versions again, in every answer: nothing is written, nothing read.
    std::filesystem::remove(documents() / "sys_weibo");
    answer(1010, Value::Dictionary{{"list", list}});
    answer(1010, Value::Dictionary{{"list", list}});
    EXPECT_FALSE(std::filesystem::exists(documents() / "sys_weibo"));
    EXPECT_EQ(newText(), text) << "the tables in use are the ones read before";
}

// The tables of one answer together are held to what the game loads of one
// answer, each within its own bound: just within, they reach the table
// loader (which refuses them, as they are no tables); a byte past, none
// does, with one line.
TEST_F(TableLoadTest, TablesPastWhatOneAnswerMayBringTogetherAreAllRefused) {
    const XmlData::TableBounds bounds = XmlData::getInstance().tableBounds();
    const std::size_t first = bounds.together / 2;
    for (std::size_t past : {0, 1}) {
        SCOPED_TRACE(past);
        const std::size_t second = bounds.together - first + past;
        ASSERT_LE(std::max(first, second), XMLInfo::maxTableBytes("sys_shop"));
        ASSERT_LE(std::max(first, second), XMLInfo::maxTableBytes("sys_weibo"));
        const std::string version = std::to_string(10 + past);
        LogCapture log;
        answer(1010,
               Value::Dictionary{
                   {"list", Value::Array{entry("sys_shop", std::string(first, 'x'), version.c_str()),
                                         entry("sys_weibo", std::string(second, 'x'), version.c_str())}}});
        EXPECT_TRUE(defaults->get("sys_shop").isNull());
        EXPECT_TRUE(defaults->get("sys_weibo").isNull());
        auto lines = [&log](const char* text) {
            return std::ranges::count_if(log.errors.snapshot(), [text](const std::string& line) {
                return line.find(text) != std::string::npos;
            });
        };
        EXPECT_EQ(lines("bytes together"), past ? 1 : 0) << log.allText();
        EXPECT_EQ(lines("not written"), past ? 0 : 2) << log.allText();
    }
}

// A table that does not read as one, or is of another kind than its name,
// never replaces the table kept: not the file, not its version, not the
// tables in use (nothing is read again when nothing was written). Its
// version is refused for good, in one line: the server's answers that
// bring it again are not written nor said again; the server's next good
// table, at a version of its own, is taken.
TEST_F(TableLoadTest, ATableThatDoesNotLoadNeverReplacesTheOneKept) {
    answer(1010, Value::Dictionary{{"list", Value::Array{entry("sys_weibo", newTexts(), "501")}}});
    const std::string* text = newText();
    ASSERT_NE(text, nullptr);
    const std::string& good = newTexts();
    struct Case {
        const char* what;
        std::string bytes;
        const char* version;
    } cases[] = {
        {"1,024 bytes that are no table", std::string(1024, 'x'), "502"},
        {"the table cut short", good.substr(0, good.size() - 8 - 3), "503"},
        {"a table under another key",
         TableFixtures::encipherForJson({"<rows", ">", "</rows", ">"}, "another key"), "504"},
        {"an exchange table", newShops(), "505"},
        {"a text table without a row", TableFixtures::encipherForJson({"<rows", ">", "</rows", ">"}), "506"},
        {"a table past what the game loads of one", std::string(XMLInfo::maxTableBytes("sys_weibo") + 8, 'x'),
         "507"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int time = 0; time < 2; ++time) {
            LogCapture log;
            answer(1010, Value::Dictionary{{"list", Value::Array{entry("sys_weibo", c.bytes, c.version)}}});
            EXPECT_EQ(platform::AtomicFile::readFile(documents() / "sys_weibo"), good);
            EXPECT_FALSE(std::filesystem::exists(documents() / "sys_weibo.bad"));
            EXPECT_EQ(defaults->get("sys_weibo"), Value("501"));
            EXPECT_EQ(newText(), text) << "the tables in use are the ones read before";
            EXPECT_TRUE(loader.isRefused("sys_weibo", c.version));
            ASSERT_EQ(log.errors.size(), time == 0 ? 1u : 0u) << log.allText();
            if (time == 0) {
                EXPECT_NE(log.errors[0].find("sys_weibo version " + std::string(c.version) + " not written"),
                          std::string::npos)
                    << log.errors[0];
            }
        }
    }
    answer(1010, Value::Dictionary{{"list", Value::Array{entry("sys_weibo", good, "508")}}});
    EXPECT_EQ(defaults->get("sys_weibo"), Value("508"));
}

// The tables in use fail the check on a row already (template 20003 has
// two skills, as in tables an earlier version of the game took): a table
// is refused for a failure it brings, in one line that names it, and taken
// when it brings none, as when it mends the old row.
TEST_F(TableLoadTest, ATableIsRefusedForWhatItBringsNotForWhatTheTablesInUseHold) {
    const std::string citizens = "sys_citizen_zh-Hans";
    const std::string first = R"(<r citizenId="20001" name="甲" value="10,20,30" level="2"/>)";
    const std::string twoSkills = R"(<r citizenId="20003" name="丙" value="150,80" level="2"/>)";
    const struct {
        const char* what;
        std::string rows;
        const char* version;
        bool taken;
    } cases[] = {
        {"a good new template beside the old ones",
         first + twoSkills + R"(<r citizenId="20009" value="5,5,5"/>)", "8", true},
        {"a new template whose skills are 0", first + twoSkills + R"(<r citizenId="20999" value="0"/>)", "9",
         false},
        {"the old template mended", first + R"(<r citizenId="20003" name="丙" value="150,80,1" level="2"/>)",
         "10", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        std::optional<bool> written;
        loader.load({{citizens, TableFixtures::encipher(TableFixtures::rows(c.rows)), c.version}},
                    [&written](bool all) { written = all; });
        ASSERT_TRUE(waitUntil([&written] { return written.has_value(); }));
        EXPECT_EQ(*written, c.taken);
        EXPECT_EQ(defaults->get(citizens) == Value(c.version), c.taken);
        EXPECT_EQ(loader.isRefused(citizens, c.version), !c.taken);
        if (c.taken) {
            EXPECT_TRUE(log.errors.empty()) << log.allText();
        } else {
            ASSERT_EQ(log.errors.size(), 1u) << log.allText();
            EXPECT_NE(log.errors[0].find("resident template 20999: citizen->value error:0"),
                      std::string::npos)
                << log.errors[0];
        }
    }
}

// A disk that takes no file (here: a folder where the table goes): the
// version stays, and the tables are not read again at each answer.
TEST_F(TableLoadTest, ALoadThatWroteNothingReadsNothing) {
    std::filesystem::create_directories(documents() / "sys_shop" / "in the way");
    const SysFloorRow* floor = XMLInfo::getFloor(1001);
    for (const char* version : {"6", "7"}) {
        LogCapture log;
        answer(1010, Value::Dictionary{{"list", Value::Array{entry("sys_shop", newShops(), version)}}});
        EXPECT_TRUE(defaults->get("sys_shop").isNull());
        EXPECT_EQ(XMLInfo::getFloor(1001), floor) << "the tables in use are the ones read before";
        EXPECT_EQ(log.errors.size(), 1u) << log.allText();
    }
}

// The answer's turn asks for the load and goes on; the files are written and
// read while the main thread does nothing; the tables swap in at a later turn.
TEST_F(TableLoadTest, NewTablesAreWrittenAndReadOffTheMainThread) {
    sendDataFiles(Value::Array{entry("sys_shop", newShops(), "6")});
    ASSERT_TRUE(waitUntil([this] { return loader.isLoading(); })) << "the answer's turn is over";
    loader.waitForQueue(); // no turn of the main thread meanwhile
    EXPECT_EQ(platform::AtomicFile::readFile(documents() / "sys_shop"), newShops());
    EXPECT_EQ(shopCoins(), 0) << "read, not yet in use";
    EXPECT_TRUE(defaults->get("sys_shop").isNull());
    ASSERT_TRUE(settle());
    EXPECT_EQ(shopCoins(), 150);
    EXPECT_EQ(defaults->get("sys_shop"), Value("6"));
}

// The game ends while new tables load, the loader at the first file: the
// end waits for that file, written whole, and for no more (the next is not
// written); no tables swap in and no version is stored (the server sends
// them again), and a later game loads them.
TEST_F(TableLoadTest, TheEndDuringALoadLetsItGo) {
    const Value list = Value::Array{entry("sys_weibo", newTexts(), "7"), entry("sys_shop", newShops(), "6")};
    loader.holdBefore("sys_weibo");
    sendDataFiles(list);
    ASSERT_TRUE(waitUntil([this] { return loader.heldAt() == "sys_weibo"; }));
    net().stopDownloads();
    EXPECT_FALSE(loader.isLoading());
    EXPECT_EQ(platform::AtomicFile::readFile(documents() / "sys_weibo"), newTexts());
    EXPECT_FALSE(std::filesystem::exists(documents() / "sys_shop"));
    while (loop.runReady()) {
    }
    EXPECT_EQ(shopCoins(), 0);
    EXPECT_EQ(newText(), nullptr);
    EXPECT_TRUE(defaults->get("sys_shop").isNull());
    EXPECT_TRUE(defaults->get("sys_weibo").isNull());

    server.clearEveryAnswer();
    answer(1010, Value::Dictionary{{"list", list}});
    EXPECT_EQ(shopCoins(), 150);
    EXPECT_NE(newText(), nullptr);
}
