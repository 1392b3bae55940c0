#include "AppTestSupport.h"

#include "platform/LogCapture.h"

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
    void answerWithManyNames();
};

// The login's data-file check (1043) lists 10,000 files besides the task
// table, every one marked: the game fetches and keeps its own table, names
// the rest once in its log, and keeps nothing of them. A later check is
// answered with the largest body the game takes, a list of zeros: its
// reading stops at the values an answer may hold, and it is refused whole.
void HostileInputTest::answerWithManyNames() {
    constexpr int kNames = 10000;
    platform::Value marked = platform::Value::Dictionary{{"isDownload", "1"}, {"version", "9"}};
    platform::Value list = platform::Value::Dictionary{};
    for (int i = 0; i < kNames; ++i) {
        list.set("sys_table" + std::to_string(i), marked);
        if (i == kNames / 2)
            list.set("sys_task", platform::Value::Dictionary{{"isDownload", "1"}, {"version", "7"}});
    }
    server.setData("1043", platform::Value::Dictionary{{"list", list}});
    std::string table = readFile(std::filesystem::path(TOWER_BUNDLE_DIR) / "sys_task");
    ASSERT_FALSE(table.empty());
    server.server().serve("/xml/sys_task", testserver::Response::ok(table, "application/octet-stream"));
    LogCapture log;
    startPastTheGuide();
    ASSERT_TRUE(waitUntil([] { return GameConvert::getUserStatusData("sys_task") == platform::Value("7"); }));
    EXPECT_EQ(readFile(home.documents() / "sys_task"), table);
    EXPECT_EQ(server.loginCount(), 1);

    std::size_t fetched = 0;
    for (const testserver::Request& request : server.server().requests())
        fetched += request.path.rfind("/xml/", 0) == 0 ? 1 : 0;
    EXPECT_EQ(fetched, 1u) << "only the game's own table";
    EXPECT_TRUE(GameConvert::getUserStatusData("sys_table0").isNull());
    std::vector<std::string> named;
    for (const std::string& line : log.errors)
        if (line.find("sys_table") != std::string::npos) named.push_back(line);
    ASSERT_EQ(named.size(), 1u) << "one line for all of them";
    EXPECT_NE(named[0].find(std::to_string(kNames) + " files"), std::string::npos) << named[0];

    std::string largest(platform::HttpClient::kDefaultMaxBodyBytes - 1, ',');
    largest.front() = '[';
    largest.back() = ']';
    for (std::size_t i = 1; i < largest.size(); i += 2)
        largest[i] = '0';
    server.server().enqueue(testserver::GameServer::kPath, {testserver::Response::ok(largest)});
    log.errors.clear();
    NetManager::getInstance().downloadXMLs();
    ASSERT_TRUE(settle());
    ASSERT_EQ(log.errors.size(), 1u) << log.allText();
    EXPECT_EQ(log.errors[0],
              "game server: the answer to 1043 is not a list of results (JSON holds more than " +
                  std::to_string(platform::HttpClient::kDefaultMaxJsonValues) + " values)");
    EXPECT_EQ(GameConvert::getUserStatusData("sys_task"), platform::Value("7"));

    endGame();
}

const HostileInput kInputs[] = {
    {"Answer", &HostileInputTest::answerWithManyNames},
};

TEST_P(HostileInputTest, TheGameKeepsItsBounds) {
    (this->*GetParam().play)();
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileInputTest, ::testing::ValuesIn(kInputs),
                         [](const ::testing::TestParamInfo<HostileInput>& info) { return info.param.name; });

} // namespace
