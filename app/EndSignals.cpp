#include "EndSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> caught{0};
// The handler writes a byte here, which wakes the passing thread.
int wakePipe[2] = {-1, -1};

// Never destroyed: the passing thread may still use them while the program ends.
std::mutex& handlerMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::function<void()>& handler() {
    static auto* current = new std::function<void()>;
    return *current;
}

extern "C" void onSignal(int signal) {
    const int savedErrno = errno;
    int none = 0;
    caught.compare_exchange_strong(none, signal);
    const char byte = 1;
    ssize_t written = ::write(wakePipe[1], &byte, 1);
    (void)written; // a full pipe has a wake-up in it already
    errno = savedErrno;
}

void passOn() {
    for (;;) {
        char byte;
        ssize_t n = ::read(wakePipe[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        std::lock_guard lock(handlerMutex());
        if (handler()) handler()();
    }
}

} // namespace

void EndSignals::install() {
    if (wakePipe[0] >= 0) return;
    if (::pipe2(wakePipe, O_CLOEXEC) != 0) return; // no catch: a signal ends the program as before
    // The handler never waits: with the pipe full, a wake-up is there already.
    ::fcntl(wakePipe[1], F_SETFL, ::fcntl(wakePipe[1], F_GETFL) | O_NONBLOCK);
    try {
        std::thread(passOn).detach();
    } catch (const std::system_error&) {
        ::close(wakePipe[0]);
        ::close(wakePipe[1]);
        wakePipe[0] = wakePipe[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // The first one is caught; the next of its kind does what it always did.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : kSignals) {
        // A signal the program was started to ignore (nohup) stays ignored.
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

int EndSignals::received() {
    return caught.load();
}

const char* EndSignals::name(int signal) {
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    }
    return "a signal";
}

void EndSignals::onReceived(std::function<void()> next) {
    std::lock_guard lock(handlerMutex());
    handler() = std::move(next);
    if (handler() && received() != 0) handler()();
}
