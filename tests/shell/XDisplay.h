#pragma once

#include "../platform/LongestWait.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// An X display for tests that open windows: the one named by DISPLAY when
// there is one, else a private Xvfb started for the life of the object (it
// picks a free display number itself and says which when it accepts
// connections). Without either, error() says why.
class XDisplay {
  public:
    // How long a starting Xvfb may take before the test gives up on it.
    static constexpr int kStartTimeoutMs = static_cast<int>(std::chrono::milliseconds(kLongestWait).count());

    XDisplay() {
        if (const char* d = std::getenv("DISPLAY"); d != nullptr && *d != '\0') {
            name_ = d;
            return;
        }
        std::filesystem::path xvfb = findProgram("Xvfb");
        if (xvfb.empty()) {
            error_ = "Xvfb is not installed and DISPLAY is not set";
            return;
        }
        start(xvfb);
    }

    ~XDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            ::unsetenv("DISPLAY");
        }
    }

    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool ok() const { return !name_.empty(); }
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }
    bool isPrivate() const { return pid_ > 0; }

  private:
    static std::filesystem::path findProgram(const std::string& name) {
        const char* path = std::getenv("PATH");
        std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
        std::string dir;
        while (std::getline(dirs, dir, ':')) {
            std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        return {};
    }

    void start(const std::filesystem::path& xvfb) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            error_ = "cannot make a pipe for Xvfb";
            return;
        }
        // Xvfb writes its display number to fd 3 once it accepts connections.
        // Tall enough for a 320 × 568 window at scale 2; kept as it is when a
        // test closes its window and the display has no client for a moment.
        std::vector<std::string> args = {xvfb.string(),  "-displayfd", "3",   "-screen", "0",
                                         "1024x1280x24", "-nolisten",  "tcp", "-noreset"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = ::fork();
        if (pid < 0) {
            error_ = "cannot start Xvfb";
            ::close(fds[0]);
            ::close(fds[1]);
            return;
        }
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM); // a test that dies takes its display along
            ::dup2(fds[1], 3);                  // dup2 clears close-on-exec on the copy
            int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        pid_ = pid;
        ::close(fds[1]);
        std::string number = readLine(fds[0]);
        ::close(fds[0]);
        if (number.empty()) {
            error_ = "Xvfb did not start";
            return;
        }
        name_ = ":" + number;
        ::setenv("DISPLAY", name_.c_str(), 1);
    }

    // The first line from `fd`, waiting at most kStartTimeoutMs in all; empty on
    // end of file or time-out.
    static std::string readLine(int fd) {
        std::string line;
        int waited = 0;
        constexpr int kStepMs = 100;
        while (waited < kStartTimeoutMs) {
            pollfd p{fd, POLLIN, 0};
            int ready = ::poll(&p, 1, kStepMs);
            if (ready < 0 && errno != EINTR) return {};
            if (ready <= 0) {
                waited += kStepMs;
                continue;
            }
            char c;
            ssize_t n = ::read(fd, &c, 1);
            if (n <= 0) return {};
            if (c == '\n') return line;
            line += c;
        }
        return {};
    }

    std::string name_;
    std::string error_;
    pid_t pid_ = -1;
};
