#include "platform/Reachability.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// Connects without blocking longer than `timeoutMillis`; true when the connection stood.
bool connectsWithin(const addrinfo& address, int timeoutMillis) {
    int fd =
        ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) return false;
    bool connected = false;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        if (::poll(&waiting, 1, timeoutMillis) == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    ::close(fd);
    return connected;
}

} // namespace

SystemReachability::SystemReachability(std::string gameHost, double connectTimeoutSeconds)
    : gameHost_(std::move(gameHost)), loopbackGameHost_(false), connectTimeoutSeconds_(connectTimeoutSeconds) {
    if (auto host = hostAndPort(gameHost_)) loopbackGameHost_ = isLoopbackHost(host->first);
}

bool SystemReachability::isInternetReachable() {
    return loopbackGameHost_ ? loopbackGameHostListens() : hasNetworkLink();
}

bool SystemReachability::isWifiReachable() {
    return isInternetReachable();
}

bool SystemReachability::loopbackGameHostListens() {
    return isHostReachable(gameHost_);
}

bool SystemReachability::hasNetworkLink() const {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr) continue;
        int family = entry->ifa_addr->sa_family;
        unsigned flags = entry->ifa_flags;
        found = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) != 0 &&
                (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
    }
    ::freeifaddrs(list);
    return found;
}

bool SystemReachability::isHostReachable(const std::string& host) {
    auto target = hostAndPort(host);
    if (!target) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string port = std::to_string(target->second);
    if (::getaddrinfo(target->first.c_str(), port.c_str(), &hints, &found) != 0) return false;
    int millis = static_cast<int>(std::clamp(connectTimeoutSeconds_ * 1000, 1.0, 600000.0));
    bool reachable = false;
    for (addrinfo* address = found; address != nullptr && !reachable; address = address->ai_next)
        reachable = connectsWithin(*address, millis);
    ::freeaddrinfo(found);
    return reachable;
}

std::optional<std::pair<std::string, int>> SystemReachability::hostAndPort(std::string_view text) {
    int port = 80;
    if (size_t scheme = text.find("://"); scheme != std::string_view::npos) {
        std::string name(text.substr(0, scheme));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name == "https")
            port = 443;
        else if (name != "http")
            return std::nullopt;
        text.remove_prefix(scheme + 3);
    }
    text = text.substr(0, text.find_first_of("/?#"));
    if (size_t at = text.rfind('@'); at != std::string_view::npos) text.remove_prefix(at + 1);
    std::string_view host = text;
    std::string_view portText;
    if (text.starts_with('[')) {
        size_t close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = text.substr(1, close - 1);
        std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (!rest.starts_with(':')) return std::nullopt;
            portText = rest.substr(1);
        }
    } else if (size_t colon = text.find(':'); colon != std::string_view::npos) {
        if (text.find(':', colon + 1) != std::string_view::npos) return std::nullopt; // a bare IPv6 address
        host = text.substr(0, colon);
        portText = text.substr(colon + 1);
    }
    if (host.empty()) return std::nullopt;
    if (!portText.empty()) {
        auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (error != std::errc() || end != portText.data() + portText.size() || port <= 0 || port > 65535)
            return std::nullopt;
    }
    return std::make_pair(std::string(host), port);
}

bool SystemReachability::isLoopbackHost(std::string_view host) {
    std::string name(host);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name == "localhost" || name == "::1") return true;
    in_addr address{};
    return ::inet_pton(AF_INET, name.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

void ScriptedReachability::setInternetReachable(bool reachable) {
    std::lock_guard lock(mutex_);
    internet_ = reachable;
}

void ScriptedReachability::setWifiReachable(bool reachable) {
    std::lock_guard lock(mutex_);
    wifi_ = reachable;
}

void ScriptedReachability::setHostReachable(const std::string& host, bool reachable) {
    std::lock_guard lock(mutex_);
    hosts_[host] = reachable;
}

bool ScriptedReachability::isInternetReachable() {
    std::lock_guard lock(mutex_);
    return internet_;
}

bool ScriptedReachability::isWifiReachable() {
    std::lock_guard lock(mutex_);
    return internet_ && wifi_;
}

bool ScriptedReachability::isHostReachable(const std::string& host) {
    std::lock_guard lock(mutex_);
    if (!internet_) return false;
    auto it = hosts_.find(host);
    return it == hosts_.end() || it->second;
}

} // namespace platform
