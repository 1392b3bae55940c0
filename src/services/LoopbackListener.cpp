#include "services/LoopbackListener.h"

#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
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

// The socket side of one request, whose bytes the accepting thread has
// already read: the answering thread reads them from memory and never waits
// for the client; only writing the answer waits, until the connection's
// deadline.
class ReadRequestStream final : public httplib::Stream {
  public:
    ReadRequestStream(int fd, SteadyClock::time_point deadline, std::string request)
        : fd_(fd), deadline_(deadline), request_(std::move(request)) {}

    bool is_readable() const override { return next_ < request_.size(); }
    bool is_writable() const override { return writable(); }

    ssize_t read(char* ptr, size_t size) override {
        size_t count = std::min(size, request_.size() - next_);
        std::memcpy(ptr, request_.data() + next_, count);
        next_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override {
        for (;;) {
            if (!writable()) return -1;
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
    // Whether the socket takes more (or hung up) before the deadline. An
    // answer under way is written even when the listener closes: it is small,
    // the system takes it at once.
    bool writable() const {
        for (;;) {
            int wait = millisUntil(deadline_);
            if (wait == 0) return false;
            pollfd fd{fd_, POLLOUT, 0};
            int count = ::poll(&fd, 1, wait);
            if (count < 0 && errno == EINTR) continue;
            return count > 0;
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
    SteadyClock::time_point deadline_;
    std::string request_;
    size_t next_ = 0;
};

SteadyClock::duration seconds(double count) {
    return std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(count));
}

} // namespace

struct LoopbackListener::State {
    // A connection whose request has come in whole (or filled what one may
    // be), for the answering threads.
    struct ReadRequest {
        int fd = -1;
        SteadyClock::time_point deadline; // for the answer
        std::string bytes;
    };

    // A connection the accepting thread holds while its request comes in.
    struct Arrival {
        int fd = -1;
        SteadyClock::time_point arrived;
        std::string bytes;   // what it has sent so far
        bool lineIn = false; // its request line is in

        SteadyClock::time_point deadline() const {
            return arrived + seconds(lineIn ? kRequestSeconds : kRequestLineSeconds);
        }
    };
    enum class Reading { Waiting, Whole, Gone };

    // cpp-httplib's server for its parsing, routing and answers; the sockets
    // and the threads are the listener's own.
    class AnsweringServer : public httplib::Server {
      public:
        int listeningSocket() const { return svr_sock_; }
        void closeListeningSocket() {
            int fd = svr_sock_.exchange(INVALID_SOCKET);
            if (fd != INVALID_SOCKET) ::close(fd);
        }
        // Answers the request read from the stream; the answer closes the connection.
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
    std::deque<ReadRequest> ready; // read whole, for the answering threads
    std::size_t answering = 0;     // connections the answering threads hold
    bool closed = false;

    std::mutex handlerMutex; // held while the handler runs
    bool handlerClosed = false;
    Handler handler;

    ~State() {
        for (const ReadRequest& request : ready)
            dropConnection(request.fd);
        server.closeListeningSocket();
        if (wake >= 0) ::close(wake);
    }

    // The accepting thread: takes newcomers, reads their requests as they
    // come in, hands each one read whole on, and lets go of those whose
    // time is up.
    void watch() {
        const int listening = server.listeningSocket();
        std::deque<Arrival> arriving; // oldest first
        std::vector<pollfd> fds;
        int rest = 0; // ms without taking newcomers: no descriptor, or no place, to be had
        for (;;) {
            SteadyClock::time_point now = SteadyClock::now();
            std::erase_if(arriving, [now](const Arrival& arrival) {
                if (arrival.deadline() > now) return false;
                dropConnection(arrival.fd);
                return true;
            });
            fds.assign({{wake, POLLIN, 0}, {listening, static_cast<short>(rest > 0 ? 0 : POLLIN), 0}});
            int wait = rest > 0 ? rest : -1;
            for (const Arrival& arrival : arriving) {
                fds.push_back({arrival.fd, POLLIN, 0});
                int left = std::max(1, millisUntil(arrival.deadline()));
                wait = wait < 0 ? left : std::min(wait, left);
            }
            int count = ::poll(fds.data(), fds.size(), wait);
            if (count < 0 && errno != EINTR) break;
            if (fds[0].revents != 0) break; // closed
            rest = 0;
            if (count <= 0) continue;

            std::deque<Arrival> still;
            for (size_t i = 0; i < arriving.size(); ++i) {
                Arrival& arrival = arriving[i];
                if (fds[i + 2].revents == 0 || settle(arrival, read(arrival)))
                    still.push_back(std::move(arrival));
            }
            arriving.swap(still);
            if (fds[1].revents != 0) rest = admit(listening, arriving);
        }
        for (const Arrival& arrival : arriving)
            dropConnection(arrival.fd);
    }

    // Takes every waiting newcomer while there is a place for it, making
    // one when all are taken (see makeRoom). Returns how long to rest
    // before taking more: 0 when none waits, else until a place may be
    // freed, or a short while for a descriptor (newcomers wait in the
    // system's queue, their requests with them).
    int admit(int listening, std::deque<Arrival>& arriving) {
        for (;;) {
            if (held(arriving) >= kMaxConnections) {
                // A place is made only for a newcomer that is there.
                pollfd waiting{listening, POLLIN, 0};
                if (::poll(&waiting, 1, 0) <= 0) return 0;
                if (int wait = makeRoom(arriving); wait > 0) return wait;
            }
            int fd = ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                bool noDescriptor = errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM;
                return noDescriptor ? 100 : 0;
            }
            arriving.push_back({fd, SteadyClock::now(), {}, false});
            // A browser sends its request at once: it may be here already.
            if (!settle(arriving.back(), read(arriving.back()))) arriving.pop_back();
        }
    }

    // Connections held, whatever their stage.
    std::size_t held(const std::deque<Arrival>& arriving) {
        std::lock_guard lock(mutex);
        return arriving.size() + ready.size() + answering;
    }

    // Frees a place for a newcomer, once what the connections sent
    // meanwhile is read (a request may have come in whole, a client may
    // have gone): the oldest request begun and not finished leaves, else
    // the oldest connection that has sent nothing yet, once it has had
    // kSendGraceSeconds to send it (a browser's request comes whole a
    // moment after it connects: in that moment the next newcomer cannot
    // push it out). Returns 0 when a place is free, else the milliseconds
    // until one may be: every place holds a request read whole, or a
    // connection still within its grace.
    int makeRoom(std::deque<Arrival>& arriving) {
        std::erase_if(arriving, [this](Arrival& arrival) { return !settle(arrival, read(arrival)); });
        if (held(arriving) < kMaxConnections) return 0;
        if (arriving.empty()) return 10;
        auto leaving = std::find_if(arriving.begin(), arriving.end(),
                                    [](const Arrival& arrival) { return !arrival.bytes.empty(); });
        if (leaving == arriving.end()) {
            leaving = arriving.begin(); // the oldest, none of them having sent a byte
            SteadyClock::time_point graceEnds = leaving->arrived + seconds(kSendGraceSeconds);
            if (graceEnds > SteadyClock::now()) return std::max(1, millisUntil(graceEnds));
        }
        dropConnection(leaving->fd);
        arriving.erase(leaving);
        return 0;
    }

    // Reads what the connection has sent, without waiting, up to the end of
    // its request's head (a return to the game has no body) or
    // kMaxRequestBytes in all.
    Reading read(Arrival& arrival) {
        char buffer[4096];
        for (;;) {
            std::size_t room = std::min(sizeof buffer, kMaxRequestBytes - arrival.bytes.size());
            if (room == 0) return Reading::Whole; // longer than any return: refused when answered
            ssize_t got = ::recv(arrival.fd, buffer, room, 0);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Reading::Waiting;
            if (got <= 0) return Reading::Gone;
            std::size_t from = arrival.bytes.size() < 3 ? 0 : arrival.bytes.size() - 3;
            arrival.bytes.append(buffer, static_cast<std::size_t>(got));
            arrival.lineIn = arrival.lineIn || arrival.bytes.find('\n', from) != std::string::npos;
            if (arrival.bytes.find("\r\n\r\n", from) != std::string::npos) return Reading::Whole;
        }
    }

    // After a read: a request read whole goes to the answering threads, a
    // connection gone is let go of. True when it is still coming in.
    bool settle(Arrival& arrival, Reading reading) {
        if (reading == Reading::Waiting) return true;
        if (reading == Reading::Gone) {
            dropConnection(arrival.fd);
            return false;
        }
        {
            std::lock_guard lock(mutex);
            ready.push_back(
                {arrival.fd, arrival.arrived + seconds(kRequestSeconds), std::move(arrival.bytes)});
        }
        speaking.notify_one();
        return false;
    }

    // An answering thread: one request at a time.
    void answerConnections() {
        for (;;) {
            ReadRequest request;
            {
                std::unique_lock lock(mutex);
                speaking.wait(lock, [this] { return closed || !ready.empty(); });
                if (closed) return;
                request = std::move(ready.front());
                ready.pop_front();
                ++answering;
            }
            ReadRequestStream stream(request.fd, request.deadline, std::move(request.bytes));
            server.answer(stream);
            dropConnection(request.fd);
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
    // The port is the listener's alone: none of cpp-httplib's default
    // options, whose SO_REUSEPORT would let another program bind it too and
    // take the browser's return.
    state->server.set_socket_options([](socket_t) {});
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
