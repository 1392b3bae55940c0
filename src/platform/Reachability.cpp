/*
 * Tells whether the internet, the game host or a given host can be reached. For a loopback game
 * host, and for every isHostReachable() call, the answer comes from real TCP connects made on one
 * detached thread, one host at a time, with each answer kept for a while; a game host that is not
 * loopback only needs a running non-loopback interface. The object and that thread share a Checks
 * block through shared_ptr, so the thread may outlive the object. stop(), also run by the
 * destructor, wakes the thread through an eventfd and drops queued hosts and callbacks.
 * ScriptedReachability answers whatever a test has set.
 */
#include "platform/Reachability.h"

#include "platform/SystemClock.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// Connects without waiting longer than `timeoutMillis`, nor once `stopFd`
// can be read; true when the connection stood, none when stopped first.
std::optional<bool> connectsWithin(const addrinfo& address, int timeoutMillis, int stopFd) {
    // Non-blocking, so connect returns at once with EINPROGRESS and the poll below can honour both
    // the time-out and the stop; close-on-exec keeps the socket out of child processes.
    int fd =
        ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    // A socket that cannot be made counts as unreachable for this address, and connects() tries
    // the next one.
    if (fd < 0) return false;
    std::optional<bool> connected = false;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        // Waits for the socket to become writable (the connect finished, either way) or for stopFd
        // to become readable; poll skips a negative stopFd, so without an eventfd only the
        // time-out ends the wait.
        std::array<pollfd, 2> waiting{{{fd, POLLOUT, 0}, {stopFd, POLLIN, 0}}};
        int ready = ::poll(waiting.data(), waiting.size(), timeoutMillis);
        // The stop wins even when the connect finished in the same poll; a time-out (0) or a
        // failed poll (-1) leaves false.
        if (ready > 0 && waiting[1].revents != 0) {
            connected = std::nullopt;
        } else if (ready > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            // Being writable does not mean connected: SO_ERROR holds the connect's outcome, such
            // as a refusal, and only 0 counts.
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    ::close(fd);
    return connected;
}

} // namespace

// The kept answers and the hosts waiting for a check, shared by the object
// and its checking thread.
struct SystemReachability::Checks {
    // count lets isHostReachable tell a new answer from the one kept before it asked, even when
    // reachable stays the same.
    struct Answer {
        bool reachable = false;
        double at = 0;           // the clock's monotonic seconds
        std::uint64_t count = 0; // checks answered for the host so far
    };

    // Clamped ranges: a time-out of 0.0005 s becomes 1 ms and 3,600,000 s becomes 600,000 ms; the
    // keeping time stays within 0 to one day.
    Checks(double connectTimeoutSeconds, double keepSeconds, const Clock& clock)
        : timeoutMillis(static_cast<int>(std::clamp(connectTimeoutSeconds * 1000, 1.0, 600000.0))),
          keep(std::clamp(keepSeconds, 0.0, 86400.0)), clock(clock),
          stopFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Checks() {
        if (stopFd >= 0) ::close(stopFd);
    }

    // The kept answer for the host while it is fresh. Locked.
    const Answer* fresh(const std::string& host) const {
        auto it = answers.find(host);
        // Only an age strictly above keep expires an answer: with keep 5 and an answer at 100, it
        // is fresh through 105 and stale at 105.1.
        if (it == answers.end() || clock.monotonic() - it->second.at > keep) return nullptr;
        return &it->second;
    }
    // Asks for a check of the host, unless one is asked or under way. Locked.
    void ask(const std::string& host, const std::shared_ptr<Checks>& self) {
        // A host already queued or under check is not queued again, and nothing is queued once
        // stopped.
        if (stopped || host == checking || std::find(asked.begin(), asked.end(), host) != asked.end()) return;
        asked.push_back(host);
        // The thread starts on the first ask and holds its own shared_ptr, so the block lives
        // until the thread returns, even after the object is gone.
        if (!threadStarted) {
            threadStarted = true;
            std::thread([self] { self->work(); }).detach();
        }
        changed.notify_all();
    }
    // The checking thread: one host at a time, in the order asked, until stopped.
    void work() {
        std::unique_lock lock(mutex);
        for (;;) {
            // A stop wakes it even with hosts queued; stop() empties the queue as well.
            changed.wait(lock, [this] { return stopped || !asked.empty(); });
            if (stopped) return;
            checking = asked.front();
            asked.pop_front();
            // A local copy lets the connect run with the lock released, so callers keep reading
            // answers and queuing hosts meanwhile, while checking still keeps a second ask for
            // this host out.
            std::string host = checking;
            lock.unlock();
            std::optional<bool> reached = connects(host);
            lock.lock();
            checking.clear();
            // Stopped on the way: the clock may be gone with the game.
            if (!reached || stopped) continue;
            // operator[] makes the entry on the host's first answer, whose count then goes from 0
            // to 1.
            Answer& answer = answers[host];
            answer.reachable = *reached;
            answer.at = clock.monotonic();
            ++answer.count;
            // Wakes the isHostReachable callers that wait for count to grow.
            changed.notify_all();
            // Called under the lock: once stop() has returned, none is.
            if (auto it = waiting.find(host); it != waiting.end()) {
                // Each callback waiting for this host runs once, for this answer only; empty ones
                // are skipped.
                std::vector<std::function<void()>> told = std::move(it->second);
                waiting.erase(it);
                for (const std::function<void()>& checked : told)
                    if (checked) checked();
            }
        }
    }
    // Whether the host resolves and takes a connection; none when stopped first.
    std::optional<bool> connects(const std::string& text) const {
        // An address that does not parse, or that names a scheme other than http or https, counts
        // as unreachable.
        auto target = hostAndPort(text);
        if (!target) return false;
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        std::string port = std::to_string(target->second);
        // A lookup that fails counts as unreachable.
        if (::getaddrinfo(target->first.c_str(), port.c_str(), &hints, &found) != 0) return false;
        std::optional<bool> reachable = false;
        // Tries the resolved addresses in turn, IPv4 and IPv6 alike, until one connects (true) or
        // a stop comes (none); each gets the full time-out, so two silent addresses take twice as
        // long.
        for (addrinfo* address = found; address != nullptr && reachable == false; address = address->ai_next)
            reachable = connectsWithin(*address, timeoutMillis, stopFd);
        ::freeaddrinfo(found);
        return reachable;
    }

    const int timeoutMillis;
    const double keep;
    const Clock& clock;
    const int stopFd; // readable once stopped: a connect under way gives up

    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Answer> answers;
    std::deque<std::string> asked;
    std::string checking; // the host whose check is under way
    // Called once the host's next check has answered.
    std::map<std::string, std::vector<std::function<void()>>> waiting;
    bool threadStarted = false;
    bool stopped = false;
};

namespace {

const Clock& machineClock() {
    static const SystemClock clock;
    return clock;
}

} // namespace

SystemReachability::SystemReachability(std::string gameHost, double connectTimeoutSeconds, double keepSeconds,
                                       const Clock* clock)
    : gameHost_(std::move(gameHost)), loopbackGameHost_(false),
      checks_(std::make_shared<Checks>(connectTimeoutSeconds, keepSeconds,
                                       clock != nullptr ? *clock : machineClock())) {
    // Only a loopback game host gets real connects, and its first check is queued at once so that
    // an answer may be ready by the first question.
    if (auto host = hostAndPort(gameHost_)) loopbackGameHost_ = isLoopbackHost(host->first);
    if (loopbackGameHost_) {
        std::lock_guard lock(checks_->mutex);
        checks_->ask(gameHost_, checks_);
    }
}

SystemReachability::~SystemReachability() {
    stop();
}

// Runs once: a later call, such as the destructor's after an explicit stop(), returns at this
// check.
void SystemReachability::stop() {
    {
        std::lock_guard lock(checks_->mutex);
        if (checks_->stopped) return;
        checks_->stopped = true;
        checks_->asked.clear();
        // Callbacks still waiting are dropped without being called.
        checks_->waiting.clear();
    }
    // The eventfd write makes stopFd readable, so a poll in connectsWithin returns at once; the
    // notify wakes the thread if it is waiting for work.
    if (checks_->stopFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(checks_->stopFd, &one, sizeof one);
    }
    checks_->changed.notify_all();
}

bool SystemReachability::isInternetReachable() {
    if (!loopbackGameHost_) return hasNetworkLink();
    std::lock_guard lock(checks_->mutex);
    if (const Checks::Answer* answer = checks_->fresh(gameHost_)) return answer->reachable;
    // A stale or missing answer queues a new check without waiting for it: until it comes, the
    // last answer stands, and with no answer yet the host counts as reachable.
    checks_->ask(gameHost_, checks_);
    auto kept = checks_->answers.find(gameHost_);
    return kept == checks_->answers.end() || kept->second.reachable;
}

std::optional<bool> SystemReachability::internetReachableOrCheck(std::function<void()> checked) {
    if (!loopbackGameHost_) return hasNetworkLink();
    std::lock_guard lock(checks_->mutex);
    if (const Checks::Answer* answer = checks_->fresh(gameHost_)) return answer->reachable;
    auto kept = checks_->answers.find(gameHost_);
    const bool reachable = kept == checks_->answers.end() || kept->second.reachable;
    // After stop() no check can run, so the last known answer is returned and nothing is kept to
    // call.
    if (checks_->stopped) return reachable;
    checks_->ask(gameHost_, checks_);
    // Only a host last seen unreachable, with that answer stale, gets none here; `checked` then
    // runs on the checking thread, under the lock, once the next check answers.
    if (reachable) return true;
    checks_->waiting[gameHost_].push_back(std::move(checked));
    return std::nullopt;
}

// Wi-Fi is not told apart from other links; it answers as the internet does.
bool SystemReachability::isWifiReachable() {
    return isInternetReachable();
}

bool SystemReachability::hasNetworkLink() const {
    ifaddrs* list = nullptr;
    // A listing that fails counts as no link.
    if (::getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr) continue;
        int family = entry->ifa_addr->sa_family;
        unsigned flags = entry->ifa_flags;
        // Only an interface that is up and running, has an IPv4 or IPv6 address and is not
        // loopback counts; a machine with only lo gives false.
        found = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) != 0 &&
                (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
    }
    ::freeifaddrs(list);
    return found;
}

// Unlike the internet checks, this blocks the calling thread until the check answers or stop()
// comes, for any host, loopback game host or not.
bool SystemReachability::isHostReachable(const std::string& host) {
    std::unique_lock lock(checks_->mutex);
    if (const Checks::Answer* answer = checks_->fresh(host)) return answer->reachable;
    auto answered = [&] {
        auto it = checks_->answers.find(host);
        return it == checks_->answers.end() ? std::uint64_t{0} : it->second.count;
    };
    // The count taken before asking tells a new answer from the stale one kept.
    const std::uint64_t before = answered();
    checks_->ask(host, checks_);
    checks_->changed.wait(lock, [&] { return checks_->stopped || answered() > before; });
    // After a stop with no new answer the host counts as unreachable.
    return answered() > before && checks_->answers[host].reachable;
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
    // rfind drops all user info, even user info that holds an '@' itself.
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
        // An unbracketed address with more than one colon is refused rather than read as
        // host:port.
        if (text.find(':', colon + 1) != std::string_view::npos) return std::nullopt; // a bare IPv6 address
        host = text.substr(0, colon);
        portText = text.substr(colon + 1);
    }
    if (host.empty()) return std::nullopt;
    // A colon with nothing after it keeps the scheme's port; "80x", "0" or "70000" make the whole
    // address invalid.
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

// The scripted answer is always known, so the callback is never kept or called.
std::optional<bool> ScriptedReachability::internetReachableOrCheck(std::function<void()>) {
    return isInternetReachable();
}

bool ScriptedReachability::isWifiReachable() {
    std::lock_guard lock(mutex_);
    // Wi-Fi counts only while the internet does too.
    return internet_ && wifi_;
}

bool ScriptedReachability::isHostReachable(const std::string& host) {
    std::lock_guard lock(mutex_);
    if (!internet_) return false;
    auto it = hosts_.find(host);
    // A host never set counts as reachable, though only while the internet does.
    return it == hosts_.end() || it->second;
}

} // namespace platform
