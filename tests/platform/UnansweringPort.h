#pragma once

#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A port of the loopback that listens and never answers a connect: its
// queue of connections is full and nothing takes them, so a new connect is
// neither taken nor refused (its first packet is dropped) and ends only at
// the connecting side's time-out, as on a network that drops packets or
// with a local server too busy to take more.
class UnansweringPort {
  public:
    UnansweringPort() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 0) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        // The queue takes one connection; the others wait on it for good.
        for (int i = 0; i < 3; ++i) {
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0) continue;
            [[maybe_unused]] int ignored =
                ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            sockaddr_in own{};
            socklen_t ownLength = sizeof own;
            if (::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &ownLength) == 0)
                fillerPorts_.insert(ntohs(own.sin_port));
            fillers_.push_back(fd);
        }
    }
    ~UnansweringPort() {
        for (int fd : fillers_)
            ::close(fd);
        if (listener_ >= 0) ::close(listener_);
    }
    UnansweringPort(const UnansweringPort&) = delete;
    UnansweringPort& operator=(const UnansweringPort&) = delete;

    // 0 when the port could not be made.
    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

    // The connects to the port under way now, by anyone but the port itself
    // (the system's table of connections: each by its own local port).
    std::set<int> connectsUnderWay() const {
        std::set<int> found;
        std::ifstream table("/proc/net/tcp");
        std::string line;
        std::getline(table, line); // the titles
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            const int localPort = portOf(local), remotePort = portOf(remote);
            if (state == "02" && remotePort == port_ && remote.rfind("0100007F:", 0) == 0 &&
                fillerPorts_.count(localPort) == 0) // 02: the connect is under way
                found.insert(localPort);
        }
        return found;
    }

  private:
    // The port of "HEXADDR:HEXPORT".
    static int portOf(const std::string& address) {
        std::size_t colon = address.find(':');
        return colon == std::string::npos
                   ? -1
                   : static_cast<int>(std::stoul(address.substr(colon + 1), nullptr, 16));
    }

    int listener_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
    std::set<int> fillerPorts_;
};

// A port of the loopback that nothing listens on, held for the object's
// life: a connect to it is refused at once. The port stays bound (not
// listening), so that no other server, of this process or of the tests
// running beside it, takes it meanwhile.
class RefusingPort {
  public:
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    // 0 when no port could be had.
    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

  private:
    int fd_ = -1;
    int port_ = 0;
};
