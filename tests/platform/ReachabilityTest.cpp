#include "platform/Reachability.h"
#include "testserver/TestServer.h"

#include <gtest/gtest.h>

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
        EXPECT_TRUE(reachability.isInternetReachable()) << host;
        EXPECT_TRUE(reachability.isWifiReachable()) << host;
    }
    SystemReachability reachability(server.baseUrl());
    server.stop();
    // Nothing listens there any more: the game plays offline.
    EXPECT_FALSE(reachability.isInternetReachable());
    EXPECT_FALSE(reachability.isWifiReachable());
    EXPECT_TRUE(SystemReachability::isLoopbackHost("127.1.2.3"));
    EXPECT_TRUE(SystemReachability::isLoopbackHost("::1"));
    EXPECT_FALSE(SystemReachability::isLoopbackHost("128.0.0.1"));
    EXPECT_FALSE(SystemReachability::isLoopbackHost("game.example"));
}

TEST(ReachabilityTest, ANamedHostIsReachableWhenItTakesAConnection) {
    testserver::TestServer server;
    ASSERT_TRUE(server.start());
    SystemReachability reachability("http://127.0.0.1:8080");
    std::string listening = "127.0.0.1:" + std::to_string(server.port());
    EXPECT_TRUE(reachability.isHostReachable(listening));
    EXPECT_TRUE(reachability.isHostReachable(server.baseUrl() + "/anything"));
    server.stop();
    EXPECT_FALSE(reachability.isHostReachable(listening));
    EXPECT_FALSE(reachability.isHostReachable(""));
    EXPECT_EQ(server.requestCount(), 0u); // a connection, not a request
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
