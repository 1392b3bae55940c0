#include "platform/Reachability.h"
#include "platform/LongestWait.h"
#include "platform/ManualClock.h"
#include "platform/UnansweringPort.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <thread>

using platform::ScriptedReachability;
using platform::SystemReachability;

TEST(ReachabilityTest, HostAndPortOfEveryFormOfAddress) {
    using HostPort = std::optional<std::pair<std::string, int>>;
    struct Case {
        const char* text;
        HostPort expected;
    } cases[] = {
        {"127.0.0.1", HostPort({"127.0.0.1", 80})},
        {"127.0.0.1:8080", HostPort({"127.0.0.1", 8080})},
        {"http://game.example/view/index.php", HostPort({"game.example", 80})},
        {"HTTPS://game.example", HostPort({"game.example", 443})},
        {"https://127.0.0.1:9443/x?y", HostPort({"127.0.0.1", 9443})},
        {"[::1]:81", HostPort({"::1", 81})},
        {"http://user@host:82/", HostPort({"host", 82})},
        {"", std::nullopt},
        {"ftp://host", std::nullopt},
        {"host:0", std::nullopt},
        {"host:70000", std::nullopt},
        {"host:8x", std::nullopt},
        {"::1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemReachability::hostAndPort(c.text), c.expected) << c.text;
}

TEST(ReachabilityTest, ALoopbackGameHostIsReachableWhileItTakesConnections) {
    testserver::TestServer server;
    ASSERT_TRUE(server.start());
    std::string port = std::to_string(server.port());
    for (std::string host : {"http://127.0.0.1:" + port, "http://localhost:" + port + "/view"}) {
        SystemReachability reachability(host);
        EXPECT_TRUE(reachability.isHostReachable(host)) << host; // the check made at the start, waited for
        EXPECT_TRUE(reachability.isInternetReachable()) << host;
        EXPECT_TRUE(reachability.isWifiReachable()) << host;
    }
    // One keeps its answers for an hour, the other for no time at all.
    SystemReachability keeping(server.baseUrl(), 5, 3600);
    SystemReachability checking(server.baseUrl(), 5, 0);
    EXPECT_TRUE(keeping.isHostReachable(server.baseUrl()));
    EXPECT_TRUE(checking.isHostReachable(server.baseUrl()));
    server.stop();
    // Nothing listens there any more: the game plays offline once a check says so.
    EXPECT_TRUE(keeping.isInternetReachable()) << "the kept answer";
    EXPECT_FALSE(checking.isHostReachable(server.baseUrl()));
    EXPECT_FALSE(checking.isInternetReachable());
    EXPECT_FALSE(checking.isWifiReachable());
    EXPECT_TRUE(SystemReachability::isLoopbackHost("127.1.2.3"));
    EXPECT_TRUE(SystemReachability::isLoopbackHost("::1"));
    EXPECT_FALSE(SystemReachability::isLoopbackHost("128.0.0.1"));
    EXPECT_FALSE(SystemReachability::isLoopbackHost("game.example"));
}

namespace {

// Whether `done` comes true within kLongestWait, looked at every millisecond.
bool waitFor(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

// A game host that never answers a connect (a local server too busy to
// take one, a network that drops packets), with a connect time-out of ten
// minutes: the game's question is answered at once (reachable, until a
// check says otherwise) while the check runs on the object's thread; a
// worker waiting for a check and the connect under way both end as soon as
// the checks are stopped, and nothing is checked after.
TEST(ReachabilityTest, AHostThatNeverAnswersHoldsNoOneOnceTheChecksStop) {
    UnansweringPort silent;
    ASSERT_GT(silent.port(), 0);
    const std::string host = "http://" + silent.address();
    SystemReachability reachability(host, 600);
    EXPECT_TRUE(reachability.isInternetReachable());
    ASSERT_TRUE(waitFor([&] { return silent.connectsUnderWay().size() == 1; }));
    EXPECT_TRUE(reachability.isInternetReachable()) << "answered while the check is under way";

    // The reports' question waits for its own check, behind the game host's.
    auto asked =
        std::async(std::launch::async, [&] { return reachability.isHostReachable(silent.address()); });
    EXPECT_EQ(asked.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    reachability.stop();
    ASSERT_EQ(asked.wait_for(kLongestWait), std::future_status::ready);
    EXPECT_FALSE(asked.get());
    EXPECT_TRUE(waitFor([&] { return silent.connectsUnderWay().empty(); })) << "the connect gave up";
    EXPECT_FALSE(reachability.isHostReachable(host));
    reachability.isInternetReachable();
    EXPECT_TRUE(silent.connectsUnderWay().empty()) << "a check after the stop";
}

// An answer is kept: questions within its time make no connect.
TEST(ReachabilityTest, QuestionsWithinTheKeptTimeMakeNoConnect) {
    UnansweringPort silent;
    ASSERT_GT(silent.port(), 0);
    const std::string host = "http://" + silent.address();
    SystemReachability keeping(host, 0.05, 3600);
    EXPECT_FALSE(keeping.isHostReachable(host)) << "the connect's time-out passed";
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(keeping.isInternetReachable());
    EXPECT_TRUE(silent.connectsUnderWay().empty());

    SystemReachability checking(host, 600, 0);
    EXPECT_TRUE(waitFor([&] { return silent.connectsUnderWay().size() == 1; }));
    for (int i = 0; i < 100; ++i)
        checking.isInternetReachable();
    EXPECT_EQ(silent.connectsUnderWay().size(), 1u) << "one check at a time";
}

// The game's question before it refuses a request: a kept "unreachable"
// is taken while it is fresh (on the given clock); once it is old, it is
// checked again, and the caller told when the check has answered, so that
// a server back on its address is seen by the first request after it.
// A kept "reachable" is taken however old it is (a check runs meanwhile),
// and after the stop nothing is checked and no one told.
TEST(ReachabilityTest, AnOldUnreachableIsCheckedAgainBeforeItIsTaken) {
    testserver::TestServer server;
    ASSERT_TRUE(server.start());
    const int port = server.port();
    server.stop();
    platform::ManualClock clock;
    SystemReachability reachability(server.baseUrl(), 5, SystemReachability::kKeepSeconds, &clock);
    ASSERT_FALSE(reachability.isHostReachable(server.baseUrl())) << "nothing listens there";

    std::mutex mutex;
    std::condition_variable changed;
    int told = 0;
    auto tell = [&] {
        std::lock_guard lock(mutex);
        ++told;
        changed.notify_all();
    };
    auto waitTold = [&](int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kLongestWait, [&] { return told >= count; });
    };
    EXPECT_EQ(reachability.internetReachableOrCheck(tell), false) << "a fresh answer";
    clock.advance(SystemReachability::kKeepSeconds + 1);
    EXPECT_EQ(reachability.internetReachableOrCheck(tell), std::nullopt);
    ASSERT_TRUE(waitTold(1));
    EXPECT_EQ(reachability.internetReachableOrCheck(tell), false) << "the check's answer";

    ASSERT_TRUE(server.start(port));
    clock.advance(SystemReachability::kKeepSeconds + 1);
    EXPECT_EQ(reachability.internetReachableOrCheck(tell), std::nullopt);
    ASSERT_TRUE(waitTold(2));
    EXPECT_EQ(reachability.internetReachableOrCheck(tell), true) << "the server is back";
    EXPECT_TRUE(reachability.isInternetReachable());

    server.stop();
    clock.advance(SystemReachability::kKeepSeconds + 1);
    EXPECT_EQ(reachability.internetReachableOrCheck(tell), true) << "an old reachable";
    ASSERT_FALSE(reachability.isHostReachable(server.baseUrl())); // the check under way, waited for
    clock.advance(SystemReachability::kKeepSeconds + 1);
    reachability.stop();
    EXPECT_EQ(reachability.internetReachableOrCheck(tell), false) << "the kept answer, once stopped";
    std::lock_guard lock(mutex);
    EXPECT_EQ(told, 2);
}

TEST(ReachabilityTest, TheScriptedStandInAnswersAsTold) {
    ScriptedReachability reachability;
    EXPECT_TRUE(reachability.isInternetReachable());
    EXPECT_TRUE(reachability.isHostReachable("www.example.com"));
    reachability.setHostReachable("www.example.com", false);
    reachability.setWifiReachable(false);
    EXPECT_FALSE(reachability.isHostReachable("www.example.com"));
    EXPECT_FALSE(reachability.isWifiReachable());
    EXPECT_TRUE(reachability.isInternetReachable());
    reachability.setInternetReachable(false);
    reachability.setWifiReachable(true);
    EXPECT_FALSE(reachability.isWifiReachable()); // no Wi-Fi without a network
    EXPECT_FALSE(reachability.isHostReachable("other.example"));
}
