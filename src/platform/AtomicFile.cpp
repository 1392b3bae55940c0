#include "platform/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The bytes this thread's atomic writes put in place, and the syncs it waited for.
thread_local std::uint64_t bytesWrittenHere = 0;
thread_local std::uint64_t syncsHere = 0;

// fsync, counted for the calling thread.
int syncCounted(int fd) {
    ++syncsHere;
    return ::fsync(fd);
}

bool fail(std::string* error, const std::string& what, const std::filesystem::path& path, int errorNumber) {
    if (error != nullptr) *error = what + " " + path.string() + ": " + std::strerror(errorNumber);
    return false;
}

constexpr std::string_view kTemporaryMark = ".tmp-";

std::filesystem::path temporaryPathFor(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    std::string name = "." + path.filename().string() + std::string(kTemporaryMark) +
                       std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return path.parent_path() / name;
}

// How many names a write tries for its temporary file before it gives up.
constexpr int kTemporaryNameTries = 1000;

// Makes the write's temporary file new beside `path` (never through a link)
// and names it in `temporaryPath`; -1 (errno set) when it cannot. A name
// already taken is passed over for the next: a process that had the same id
// (in a sandbox the game is the same small process at every start) and was
// killed in a write left its file under the very name this one makes.
int createTemporary(const std::filesystem::path& path, unsigned mode, std::filesystem::path& temporaryPath) {
    for (int tries = 0; tries < kTemporaryNameTries; ++tries) {
        temporaryPath = temporaryPathFor(path);
        int fd =
            ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id in a name temporaryPathFor makes (".NAME.tmp-PID-N"), or
// none when the name is not one of those.
std::optional<long> writerOf(std::string_view name) {
    std::size_t mark = name.rfind(kTemporaryMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2) return std::nullopt;
    std::string_view numbers = name.substr(mark + kTemporaryMark.size());
    std::size_t dash = numbers.find('-');
    if (dash == std::string_view::npos || !allDigits(numbers.substr(0, dash)) ||
        !allDigits(numbers.substr(dash + 1)) || dash > 9)
        return std::nullopt;
    return std::stol(std::string(numbers.substr(0, dash)));
}

// For the tests of a game killed while it writes: with TOWER_KILL_AT_COMMIT=N
// in the environment the process kills itself (SIGKILL, as a power cut or an
// out-of-memory kill would end it) just before it puts its Nth file in place,
// counted from 1 over every file it writes; the temporary file stays.
// The tests' call before each rename, and what holds the other renames meanwhile.
std::mutex beforeRenameMutex;
std::function<void(const std::filesystem::path&)> beforeRename;
std::atomic<bool> beforeRenameSet{false};

void killHereIfAsked() {
    static const long killAt = [] {
        const char* value = std::getenv("TOWER_KILL_AT_COMMIT");
        return value != nullptr ? std::strtol(value, nullptr, 10) : 0L;
    }();
    static std::atomic<long> commits{0};
    if (killAt > 0 && ++commits == killAt) ::raise(SIGKILL);
}

bool syncFolder(const std::filesystem::path& folder, std::string* error) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fail(error, "cannot open folder", folder, errno);
    int result = syncCounted(fd);
    int syncError = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the rename itself has happened.
    if (result != 0 && syncError != EINVAL && syncError != EROFS)
        return fail(error, "cannot sync folder", folder, syncError);
    return true;
}

} // namespace

bool AtomicFile::writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                     std::string* error, unsigned newFileMode) {
    if (path.filename().empty()) return fail(error, "no file name in", path, EINVAL);
    std::filesystem::path temporaryPath;
    int fd = createTemporary(path, newFileMode, temporaryPath);
    if (fd < 0) return fail(error, "cannot create", temporaryPath, errno);
    // Every failure from here on drops the temporary file and leaves `path` alone.
    auto abandon = [&](const char* what, const std::filesystem::path& subject) {
        int failure = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temporaryPath.c_str());
        return fail(error, what, subject, failure);
    };

    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ::fchmod(fd, existing.st_mode & (07000 | (newFileMode & 0777))) != 0) {
        return abandon("cannot set the mode of", temporaryPath);
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write", temporaryPath);
        }
        written += static_cast<std::size_t>(n);
    }
    if (syncCounted(fd) != 0) return abandon("cannot sync", temporaryPath);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon("cannot close", temporaryPath);
    killHereIfAsked();
    std::unique_lock<std::mutex> heldForTests;
    if (beforeRenameSet.load()) {
        heldForTests = std::unique_lock(beforeRenameMutex);
        if (beforeRename) beforeRename(path);
    }
    if (::rename(temporaryPath.c_str(), path.c_str()) != 0) return abandon("cannot replace", path);
    heldForTests = {};
    bytesWrittenHere += bytes.size();
    return syncFolder(path.parent_path(), error);
}

void AtomicFile::setBeforeEachRenameForTests(std::function<void(const std::filesystem::path&)> hook) {
    std::lock_guard lock(beforeRenameMutex);
    beforeRenameSet = static_cast<bool>(hook);
    beforeRename = std::move(hook);
}

std::uint64_t AtomicFile::bytesWrittenOnThisThread() {
    return bytesWrittenHere;
}

std::uint64_t AtomicFile::syncsOnThisThread() {
    return syncsHere;
}

std::size_t AtomicFile::removeLeftovers(const std::filesystem::path& folder, bool below, Leftovers which) {
    namespace fs = std::filesystem;
    std::size_t removed = 0;
    auto take = [&removed, which](const fs::path& path) {
        std::optional<long> writer = writerOf(path.filename().string());
        // A file of this process may be a write still under way.
        if (!writer || (which == Leftovers::OfOtherProcesses && *writer == ::getpid())) return;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
        if (::unlink(path.c_str()) == 0) ++removed;
    };
    std::error_code ec;
    if (below) {
        for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec))
            take(it->path());
    } else {
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            take(it->path());
    }
    return removed;
}

bool AtomicFile::createFolders(const std::filesystem::path& folder, std::error_code& ec) {
    namespace fs = std::filesystem;
    ec.clear();
    // The folders to make, the deepest first.
    std::vector<fs::path> missing;
    for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
        fs::file_status status = fs::status(at, ec);
        if (fs::is_directory(status)) break;
        if (ec && ec != std::errc::no_such_file_or_directory) return false;
        if (fs::exists(status)) {
            ec = std::make_error_code(std::errc::not_a_directory);
            return false;
        }
        ec.clear();
        missing.push_back(at);
        if (at == at.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) == 0) continue;
        int failure = errno;
        // Made meanwhile by someone else: fine when it is a folder.
        if (failure == EEXIST && fs::is_directory(*it, ec)) continue;
        ec = std::error_code(failure, std::generic_category());
        return false;
    }
    ec.clear();
    return true;
}

bool AtomicFile::makePrivate(const std::filesystem::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if ((st.st_mode & 077) == 0) return true;
    return ::chmod(folder.c_str(), st.st_mode & 07700) == 0;
}

std::optional<std::string> AtomicFile::readFile(const std::filesystem::path& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(error, "cannot open", path, errno);
        return std::nullopt;
    }
    std::string contents;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            int readError = errno;
            ::close(fd);
            fail(error, "cannot read", path, readError);
            return std::nullopt;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return contents;
}

std::optional<std::filesystem::path> AtomicFile::moveAside(const std::filesystem::path& path, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path aside = path;
    aside += ".corrupt";
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = path;
        aside += ".corrupt-" + std::to_string(n);
    }
    fs::rename(path, aside, ec);
    if (ec) {
        if (error != nullptr) *error = ec.message();
        return std::nullopt;
    }
    return aside;
}

} // namespace platform
