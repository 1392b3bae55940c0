#pragma once

#include <atomic>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A port of the loopback that takes every connection, reads what the client
// sends, and closes it without a byte of answer, as a server that hangs up
// on its clients does.
class ClosingPort {
  public:
    ClosingPort() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~ClosingPort() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    ClosingPort(const ClosingPort&) = delete;
    ClosingPort& operator=(const ClosingPort&) = delete;

    // 0 when the port could not be made.
    int port() const { return port_; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The connections taken so far (each closed, or about to be).
    int taken() const { return taken_; }

  private:
    void serve() {
        while (!stop_) {
            pollfd listening{listener_, POLLIN, 0};
            if (::poll(&listening, 1, 20) <= 0) continue;
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++taken_;
            // The request's head, or what comes of it within a moment.
            char buffer[4096];
            pollfd reading{fd, POLLIN, 0};
            if (::poll(&reading, 1, 1000) > 0) {
                [[maybe_unused]] ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            }
            ::close(fd);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_ = false;
    std::atomic<int> taken_ = 0;
    std::thread thread_;
};
