#include "services/LoopbackListener.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kBacklog = 64;

void dropConnection(int fd) {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

// Milliseconds from now to the deadline, rounded up, for poll(); 0 when it has passed.
int millisUntil(SteadyClock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// The socket side of one request. Every wait ends at the connection's
// deadline, a read also at once when the listener closes (`wake` turns
// readable); no more than kMaxRequestBytes are read.
class DeadlineStream final : public httplib::Stream {
  public:
    DeadlineStream(int fd, int wake, SteadyClock::time_point deadline)
        : fd_(fd), wake_(wake), deadline_(deadline) {}

    bool is_readable() const override { return next_ < filled_ || ready(POLLIN); }
    bool is_writable() const override { return ready(POLLOUT); }

    ssize_t read(char* ptr, size_t size) override {
        if (next_ == filled_) {
            ssize_t got = receive();
            if (got <= 0) return got;
        }
        size_t count = std::min(size, filled_ - next_);
        std::memcpy(ptr, buffer_.data() + next_, count);
        next_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override {
        for (;;) {
            if (!ready(POLLOUT)) return -1;
            ssize_t sent = ::send(fd_, ptr, size, MSG_NOSIGNAL);
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            return sent;
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address(::getpeername, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address(::getsockname, ip, port);
    }
    socket_t socket() const override { return fd_; }

  private:
    // The next bytes into the buffer: their count, 0 at the end, -1 on failure.
    ssize_t receive() {
        next_ = filled_ = 0;
        size_t room = std::min(buffer_.size(), LoopbackListener::kMaxRequestBytes - received_);
        if (room == 0) return -1; // longer than any return to the game
        for (;;) {
            if (!ready(POLLIN)) return -1;
            ssize_t got = ::recv(fd_, buffer_.data(), room, 0);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            if (got < 0) return -1;
            filled_ = static_cast<size_t>(got);
            received_ += filled_;
            return got;
        }
    }

    // Whether the socket is ready (or hung up) before the deadline. A read
    // also stops waiting when the listener closes; an answer under way is
    // still written (it is small: the system takes it at once).
    bool ready(short events) const {
        const bool reading = (events & POLLIN) != 0;
        for (;;) {
            int wait = millisUntil(deadline_);
            if (wait == 0) return false;
            std::array<pollfd, 2> fds{{{fd_, events, 0}, {wake_, POLLIN, 0}}};
            int count = ::poll(fds.data(), reading ? 2 : 1, wait);
            if (count < 0 && errno == EINTR) continue;
            if (count < 0 || fds[1].revents != 0) return false;
            if (count > 0) return true;
        }
    }

    template <typename Get> void address(Get get, std::string& ip, int& port) const {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (get(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET)
            return;
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr) return;
        ip = text;
        port = ntohs(address.sin_port);
    }

    int fd_;
    int wake_;
    SteadyClock::time_point deadline_;
    std::array<char, 4096> buffer_{};
    size_t next_ = 0;
    size_t filled_ = 0;
    size_t received_ = 0;
};

} // namespace

struct LoopbackListener::State {
    // A connection the listener holds, and when its time is up.
    struct HeldConnection {
        int fd = -1;
        SteadyClock::time_point deadline;
    };

    // cpp-httplib's server for its parsing, routing and answers; the sockets
    // and the threads are the listener's own.
    class AnsweringServer : public httplib::Server {
      public:
        int listeningSocket() const { return svr_sock_; }
        void closeListeningSocket() {
            int fd = svr_sock_.exchange(INVALID_SOCKET);
            if (fd != INVALID_SOCKET) ::close(fd);
        }
        // Reads one request from the stream and answers it; the answer closes the connection.
        void answer(httplib::Stream& stream) {
            bool closed = false;
            process_request(stream, true, closed, nullptr);
        }
    };

    AnsweringServer server;
    int port = 0;
    int wake = -1; // readable once the listener is closed

    std::mutex mutex; // guards what follows
    std::condition_variable speaking;
    std::deque<HeldConnection> ready; // have begun to speak, for the answering threads
    std::size_t answering = 0;        // connections the answering threads hold
    bool closed = false;

    std::mutex handlerMutex; // held while the handler runs
    bool handlerClosed = false;
    Handler handler;

    ~State() {
        for (const HeldConnection& connection : ready)
            dropConnection(connection.fd);
        server.closeListeningSocket();
        if (wake >= 0) ::close(wake);
    }

    // The accepting thread: takes newcomers, keeps the quiet ones until they
    // speak or their time is up, and hands the speaking ones on.
    void watch() {
        const int listening = server.listeningSocket();
        std::vector<HeldConnection> quiet;
        std::vector<pollfd> fds;
        bool pause = false; // no descriptor to be had for a newcomer: a short rest
        for (;;) {
            SteadyClock::time_point now = SteadyClock::now();
            std::erase_if(quiet, [now](const HeldConnection& connection) {
                if (connection.deadline > now) return false;
                dropConnection(connection.fd);
                return true;
            });
            fds.assign({{wake, POLLIN, 0}, {listening, static_cast<short>(pause ? 0 : POLLIN), 0}});
            int wait = pause ? 100 : -1;
            for (const HeldConnection& connection : quiet) {
                fds.push_back({connection.fd, POLLIN, 0});
                int left = std::max(1, millisUntil(connection.deadline));
                wait = wait < 0 ? left : std::min(wait, left);
            }
            int count = ::poll(fds.data(), fds.size(), wait);
            if (count < 0 && errno != EINTR) break;
            if (fds[0].revents != 0) break; // closed
            pause = false;
            if (count <= 0) continue;

            std::vector<HeldConnection> still;
            std::vector<HeldConnection> spoke;
            for (size_t i = 0; i < quiet.size(); ++i)
                (fds[i + 2].revents != 0 ? spoke : still).push_back(quiet[i]);
            quiet.swap(still);
            if (!spoke.empty()) {
                {
                    std::lock_guard lock(mutex);
                    ready.insert(ready.end(), spoke.begin(), spoke.end());
                }
                speaking.notify_all();
            }
            if (fds[1].revents != 0) pause = !admit(listening, quiet);
        }
        for (const HeldConnection& connection : quiet)
            dropConnection(connection.fd);
    }

    // Accepts every waiting newcomer; false when the process has no descriptor for one.
    bool admit(int listening, std::vector<HeldConnection>& quiet) {
        for (;;) {
            int fd = ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return !(errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM);
            }
            std::size_t held = quiet.size();
            {
                std::lock_guard lock(mutex);
                held += ready.size() + answering;
            }
            if (held >= kMaxConnections) {
                if (quiet.empty()) {
                    dropConnection(fd); // every place is taken by one that is speaking
                    continue;
                }
                dropConnection(quiet.front().fd);
                quiet.erase(quiet.begin());
            }
            auto time = std::chrono::duration_cast<SteadyClock::duration>(
                std::chrono::duration<double>(kRequestSeconds));
            quiet.push_back({fd, SteadyClock::now() + time});
        }
    }

    // An answering thread: one request of a speaking connection at a time.
    void answerConnections() {
        for (;;) {
            HeldConnection connection;
            {
                std::unique_lock lock(mutex);
                speaking.wait(lock, [this] { return closed || !ready.empty(); });
                if (closed) return;
                connection = ready.front();
                ready.pop_front();
                ++answering;
            }
            DeadlineStream stream(connection.fd, wake, connection.deadline);
            server.answer(stream);
            dropConnection(connection.fd);
            std::lock_guard lock(mutex);
            --answering;
        }
    }
};

LoopbackListener::LoopbackListener(std::shared_ptr<State> state) : state_(std::move(state)) {}

LoopbackListener::~LoopbackListener() {
    close();
}

std::unique_ptr<LoopbackListener> LoopbackListener::bind() {
    auto state = std::make_shared<State>();
    state->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state->wake < 0) return nullptr;
    state->port = state->server.bind_to_any_port("127.0.0.1");
    if (state->port <= 0) return nullptr;
    int listening = state->server.listeningSocket();
    if (::fcntl(listening, F_SETFL, ::fcntl(listening, F_GETFL) | O_NONBLOCK) != 0) return nullptr;
    // A burst of connections waits for the accepting thread in the system's
    // queue instead of being turned back for a second.
    ::listen(listening, kBacklog);
    return std::unique_ptr<LoopbackListener>(new LoopbackListener(std::move(state)));
}

int LoopbackListener::port() const {
    return state_->port;
}

bool LoopbackListener::listen(const std::string& path, Handler handler) {
    State* state = state_.get();
    state->handler = std::move(handler);
    state->server.set_payload_max_length(kMaxRequestBytes);
    state->server.Get(path, [state](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(state->handlerMutex);
        if (state->handlerClosed) {
            response.status = 503;
            return;
        }
        state->handler(request, response);
    });
    // Each thread holds the state: whoever ends last lets it go.
    try {
        std::thread([shared = state_] { shared->watch(); }).detach();
        for (int i = 0; i < kWorkers; ++i)
            std::thread([shared = state_] { shared->answerConnections(); }).detach();
    } catch (const std::system_error&) {
        close();
        return false;
    }
    return true;
}

void LoopbackListener::close() {
    State& state = *state_;
    {
        std::lock_guard lock(state.handlerMutex);
        state.handlerClosed = true;
    }
    {
        std::lock_guard lock(state.mutex);
        if (state.closed) return;
        state.closed = true;
    }
    state.speaking.notify_all();
    // The port refuses connections from here on; the socket itself goes with the state.
    ::shutdown(state.server.listeningSocket(), SHUT_RDWR);
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(state.wake, &one, sizeof one);
}
