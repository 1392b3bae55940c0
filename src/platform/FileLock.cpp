#include "platform/FileLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FileLock::~FileLock() {
    unlock();
}

FileLock::Result FileLock::tryLock(const std::filesystem::path& file, std::string* error) {
    unlock();
    // Never through a link: one planted there would have the game make or lock whatever it names.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error != nullptr)
            *error = std::string("cannot open ") + file.string() + ": " + std::strerror(errno);
        return Result::Failed;
    }
    int status;
    do {
        status = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    if (status != 0) {
        int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return Result::Held;
        if (error != nullptr)
            *error = std::string("cannot lock ") + file.string() + ": " + std::strerror(why);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Locked;
}

void FileLock::unlock() {
    if (fd_ < 0) return;
    ::close(fd_); // the lock goes with the last descriptor of the open file
    fd_ = -1;
}

} // namespace platform
