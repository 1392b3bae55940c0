#include "services/LoopbackListener.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

int connectTo(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the listener has let go of the connection (it reads as ended).
bool letGo(int fd) {
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// Reads until the listener closes the connection (30 s at most).
std::string answerOf(int fd) {
    std::string answer;
    pollfd wait{fd, POLLIN, 0};
    char buffer[4096];
    while (::poll(&wait, 1, 30'000) > 0) {
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    return answer;
}

// Every place is held by a request begun (its request line sent, within
// the time a request has): a newcomer whose request comes whole pushes out
// the oldest of them, and no other.
TEST(LoopbackListenerTest, ANewcomerPushesOutOnlyTheOldestRequestBegun) {
    std::unique_ptr<LoopbackListener> listener = LoopbackListener::bind();
    ASSERT_NE(listener, nullptr);
    ASSERT_TRUE(listener->listen("/back", [](const httplib::Request&, httplib::Response&) {}));

    std::vector<int> holders;
    for (std::size_t i = 0; i < LoopbackListener::kMaxConnections; ++i) {
        int fd = connectTo(listener->port());
        ASSERT_GE(fd, 0);
        ::send(fd, "GET /back HTTP/1.1\r\n", 20, MSG_NOSIGNAL);
        holders.push_back(fd);
    }
    const std::string whole = "GET /back HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    int newcomer = connectTo(listener->port());
    ASSERT_GE(newcomer, 0);
    ::send(newcomer, whole.data(), whole.size(), MSG_NOSIGNAL);
    EXPECT_NE(answerOf(newcomer).find("HTTP/1.1"), std::string::npos);
    ::close(newcomer);
    for (std::size_t i = 0; i < holders.size(); ++i)
        EXPECT_EQ(letGo(holders[i]), i == 0) << "holder " << i;
    listener->close();
    for (int fd : holders)
        ::close(fd);
}

} // namespace
