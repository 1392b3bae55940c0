#include "controller/FileWriteQueue.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/SerialQueue.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

using platform::Log;

// The writes waiting, shared with the queue's jobs.
struct FileWriteQueue::Shared {
    struct Write {
        std::filesystem::path file;
        std::string text;
    };
    std::mutex mutex;
    std::vector<Write> waiting;
    std::optional<Write> writing; // the write under way
    bool held = false; // the tests' hold
    std::condition_variable released;
};

FileWriteQueue& FileWriteQueue::getInstance() {
    static FileWriteQueue writer;
    return writer;
}

FileWriteQueue::FileWriteQueue() : shared_(std::make_shared<Shared>()) {}

FileWriteQueue::~FileWriteQueue() = default;

void FileWriteQueue::resetForTests() {
    getInstance().stop();
}

void FileWriteQueue::write(std::filesystem::path file, std::string text) {
    {
        std::lock_guard lock(shared_->mutex);
        auto same = std::find_if(shared_->waiting.begin(), shared_->waiting.end(),
                                 [&file](const Shared::Write& write) { return write.file == file; });
        if (same != shared_->waiting.end()) {
            same->text = std::move(text); // its job is queued already
            return;
        }
        shared_->waiting.push_back({std::move(file), std::move(text)});
    }
    if (!queue_) queue_ = std::make_unique<platform::SerialQueue>("kept files");
    queue_->async([shared = shared_] {
        Shared::Write write;
        {
            std::unique_lock lock(shared->mutex);
            shared->released.wait(lock, [&shared] { return !shared->held; });
            if (shared->waiting.empty()) return; // let go by a stop
            shared->writing = std::move(shared->waiting.front());
            shared->waiting.erase(shared->waiting.begin());
            write = *shared->writing;
        }
        std::error_code ignored;
        platform::AtomicFile::createFolders(write.file.parent_path(), ignored);
        std::string error;
        if (!platform::AtomicFile::writeFileAtomically(write.file, write.text, &error))
            Log::error("could not write " + write.file.filename().string() + ": " + error +
                       "; the file keeps what it held");
        std::lock_guard lock(shared->mutex);
        shared->writing.reset();
    });
}

std::optional<std::string> FileWriteQueue::coming(const std::filesystem::path& file) {
    std::lock_guard lock(shared_->mutex);
    for (const Shared::Write& write : shared_->waiting)
        if (write.file == file) return write.text;
    if (shared_->writing && shared_->writing->file == file) return shared_->writing->text;
    return std::nullopt;
}

void FileWriteQueue::stop() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->waiting.clear();
        shared_->held = false;
    }
    shared_->released.notify_all();
    waitForQueue();
}

void FileWriteQueue::hold() {
    std::lock_guard lock(shared_->mutex);
    shared_->held = true;
}

void FileWriteQueue::release() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->held = false;
    }
    shared_->released.notify_all();
}

bool FileWriteQueue::isWriting() {
    return queue_ && queue_->pendingCount() > 0;
}

void FileWriteQueue::waitForQueue() {
    if (queue_) queue_->waitIdle();
}
