#include "services/LoopbackListener.h"
#include "platform/LongestWait.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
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

// Reads until the listener closes the connection (kLongestWait at most).
std::string answerOf(int fd) {
    std::string answer;
    pollfd wait{fd, POLLIN, 0};
    char buffer[4096];
    while (::poll(&wait, 1, static_cast<int>(std::chrono::milliseconds(kLongestWait).count())) > 0) {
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

// Local programs that connect and send nothing, each coming back as soon
// as the listener lets it go, until the port refuses it or they are told
// to stop.
class SilentClients {
  public:
    SilentClients(int port, std::size_t count) : stop_(::eventfd(0, EFD_CLOEXEC)) {
        for (std::size_t i = 0; i < count; ++i)
            threads_.emplace_back([this, port] { keepComing(port); });
    }
    ~SilentClients() {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(stop_, &one, sizeof one);
        for (std::thread& thread : threads_)
            thread.join();
        ::close(stop_);
    }
    // Waits (kLongestWait at most) until each has connected once.
    bool waitConnected() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kLongestWait, [this] { return connected_ == threads_.size(); });
    }

  private:
    void keepComing(int port) {
        bool first = true;
        for (;;) {
            int fd = connectTo(port);
            if (fd < 0) return;
            if (std::exchange(first, false)) {
                std::lock_guard lock(mutex_);
                ++connected_;
                changed_.notify_all();
            }
            // Until the listener lets go, or the end.
            std::array<pollfd, 2> fds{{{fd, POLLIN, 0}, {stop_, POLLIN, 0}}};
            int count = ::poll(fds.data(), fds.size(),
                               static_cast<int>(std::chrono::milliseconds(kLongestWait).count()));
            ::close(fd);
            if (count <= 0 || fds[1].revents != 0) return;
        }
    }

    const int stop_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t connected_ = 0;
    std::vector<std::thread> threads_;
};

// Every place is held by a program that sent nothing, and comes back at
// once whenever it is pushed out: a browser's return, which sends its
// request a moment (20 ms) after it connects, keeps its place the while,
// and is answered, each time.
TEST(LoopbackListenerTest, AReturnThatSendsAMomentAfterConnectingKeepsItsPlaceAmongSilentClients) {
    std::unique_ptr<LoopbackListener> listener = LoopbackListener::bind();
    ASSERT_NE(listener, nullptr);
    ASSERT_TRUE(listener->listen("/back", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("back", "text/plain");
    }));
    {
        SilentClients silent(listener->port(), LoopbackListener::kMaxConnections);
        ASSERT_TRUE(silent.waitConnected());
        const std::string whole = "GET /back HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        for (int round = 0; round < 3; ++round) {
            int browser = connectTo(listener->port());
            ASSERT_GE(browser, 0);
            // The moment a browser takes: the input of the test, not a wait for a result.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ::send(browser, whole.data(), whole.size(), MSG_NOSIGNAL);
            std::string answer = answerOf(browser);
            ::close(browser);
            EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << "round " << round << ": \"" << answer << "\"";
        }
        listener->close(); // the silent ones are refused from here on
    }
}

} // namespace
