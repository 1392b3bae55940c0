/*
 * Writes kept files one after another on a serial queue, merges repeated requests for the same
 * file and skips writes whose text the file already holds. write adds an entry to Shared::waiting,
 * or merges into one already there, and queues one job for each new entry. Each job takes the
 * front entry into `writing`, checks the file against `known` or by reading it, writes atomically
 * when needed, records the new state and runs the entry's callbacks. Shared lives behind a
 * shared_ptr that every job holds, so it outlives the queue's work. stop lets go of LetGo entries
 * and waits; hold and release gate when jobs start, for tests.
 */
#include "controller/FileWriteQueue.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/SerialQueue.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

using platform::Log;

// The writes waiting, shared with the queue's jobs.
struct FileWriteQueue::Shared {
    // What the queue last wrote to a file, or found in it: the text's hash,
    // and the file's size and time of change then. A file that still shows
    // them holds that text (the game's files have no other writer).
    struct Known {
        std::size_t hash = 0;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type changed;
        bool operator==(const Known&) const = default;
    };
    // The file's size and time of change, with the text's hash; none when the file is not there.
    static std::optional<Known> knownNow(const std::filesystem::path& file, std::size_t hash) {
        // The error_code overloads turn a missing or unreadable file into none instead of throwing
        // on the queue's thread.
        std::error_code missing;
        const std::uintmax_t size = std::filesystem::file_size(file, missing);
        if (missing) return std::nullopt;
        const std::filesystem::file_time_type changed = std::filesystem::last_write_time(file, missing);
        if (missing) return std::nullopt;
        return Known{hash, size, changed};
    }

    struct Write {
        std::filesystem::path file;
        std::string text;
        AtTheEnd atTheEnd = AtTheEnd::LetGo;
        // Merged requests add their callbacks here, so each caller is told the outcome of the
        // single write.
        std::vector<Then> then; // of every text this write took the place of
    };
    std::mutex mutex;
    std::vector<Write> waiting;
    std::optional<Write> writing;                 // the write under way
    std::map<std::filesystem::path, Known> known; // by file
    bool held = false;                            // the tests' hold
    std::condition_variable released;
    // Atomic because the queue's thread increments it outside the mutex while writtenCount reads
    // it from another thread.
    std::atomic<std::size_t> written = 0;
};

FileWriteQueue& FileWriteQueue::getInstance() {
    static FileWriteQueue writer;
    return writer;
}

FileWriteQueue::FileWriteQueue() : shared_(std::make_shared<Shared>()) {}

FileWriteQueue::~FileWriteQueue() = default;

void FileWriteQueue::resetForTests() {
    FileWriteQueue& writer = getInstance();
    writer.stop();
    std::lock_guard lock(writer.shared_->mutex);
    writer.shared_->known.clear();
}

void FileWriteQueue::write(std::filesystem::path file, std::string text, AtTheEnd atTheEnd, Then then) {
    {
        std::lock_guard lock(shared_->mutex);
        auto same = std::find_if(shared_->waiting.begin(), shared_->waiting.end(),
                                 [&file](const Shared::Write& write) { return write.file == file; });
        if (same != shared_->waiting.end()) {
            // The newer text replaces the older one but keeps its place in line; Written wins over
            // LetGo, so a merge never lets an end-time write be dropped.
            same->text = std::move(text); // its job is queued already
            if (atTheEnd == AtTheEnd::Written) same->atTheEnd = atTheEnd;
            if (then) same->then.push_back(std::move(then));
            return;
        }
        // Only a new entry queues a job. A job takes whatever entry is at the front, so jobs and
        // entries stay equal in number until stop removes entries.
        shared_->waiting.push_back({std::move(file), std::move(text), atTheEnd, {}});
        if (then) shared_->waiting.back().then.push_back(std::move(then));
    }
    if (!queue_) queue_ = std::make_unique<platform::SerialQueue>("kept files");
    queue_->async([shared = shared_] {
        Shared::Write write;
        {
            std::unique_lock lock(shared->mutex);
            // Blocks while the tests hold the queue; release and stop clear the flag and notify.
            shared->released.wait(lock, [&shared] { return !shared->held; });
            if (shared->waiting.empty()) return; // let go by a stop
            // Moved into `writing` so that coming() still reports the text while the file is being
            // written.
            shared->writing = std::move(shared->waiting.front());
            shared->waiting.erase(shared->waiting.begin());
            // A copy is taken so the file work below runs without holding the mutex.
            write = *shared->writing;
        }
        const std::size_t hash = std::hash<std::string>{}(write.text);
        // Whether the file holds the text already: as the queue knows it, or as it reads.
        bool holding = false;
        // A file of another size cannot hold the text, so both the known check and the read are
        // skipped; for example, a 10-byte text against a 12-byte file goes straight to the write.
        if (std::optional<Shared::Known> now = Shared::knownNow(write.file, hash);
            now && now->size == write.text.size()) {
            {
                std::lock_guard lock(shared->mutex);
                auto known = shared->known.find(write.file);
                holding = known != shared->known.end() && known->second == *now;
            }
            // With no known match, the file is read whole and compared, as after a start-up or
            // resetForTests.
            if (!holding) holding = platform::AtomicFile::readFile(write.file) == write.text;
        }
        if (!holding) {
            std::error_code ignored;
            // Errors from making the folders are ignored here; if they matter, the atomic write
            // fails and reports them.
            platform::AtomicFile::createFolders(write.file.parent_path(), ignored);
            std::string error;
            holding = platform::AtomicFile::writeFileAtomically(write.file, write.text, &error);
            if (holding)
                ++shared->written;
            else
                Log::error("could not write " + write.file.filename().string() + ": " + error +
                           "; the file keeps what it held");
        }
        // After a write or a match the file's state is recorded. On failure the entry is erased,
        // so the next write of that file compares by reading it.
        std::optional<Shared::Known> now = holding ? Shared::knownNow(write.file, hash) : std::nullopt;
        {
            std::lock_guard lock(shared->mutex);
            if (now)
                shared->known[write.file] = *now;
            else
                shared->known.erase(write.file);
            shared->writing.reset();
        }
        // The callbacks run after the mutex is released, so they can call write or coming without
        // the job locking the mutex a second time.
        for (const Then& then : write.then)
            then(holding);
    });
}

std::optional<std::string> FileWriteQueue::coming(const std::filesystem::path& file) {
    std::lock_guard lock(shared_->mutex);
    // Waiting entries are looked at first, because a waiting text for a file is newer than the one
    // being written.
    for (const Shared::Write& write : shared_->waiting)
        if (write.file == file) return write.text;
    if (shared_->writing && shared_->writing->file == file) return shared_->writing->text;
    return std::nullopt;
}

void FileWriteQueue::stop() {
    std::vector<Then> letGo;
    {
        std::lock_guard lock(shared_->mutex);
        // Written entries stay in the list; their queued jobs write them, and the waitForQueue
        // below waits for those jobs.
        std::erase_if(shared_->waiting, [&letGo](Shared::Write& write) {
            if (write.atTheEnd != AtTheEnd::LetGo) return false;
            std::move(write.then.begin(), write.then.end(), std::back_inserter(letGo));
            return true;
        });
        // Clearing the hold lets held jobs run; otherwise the waitForQueue at the end would never
        // return.
        shared_->held = false;
    }
    // The callbacks of writes that were let go get false, on the caller's thread and after the
    // mutex is released.
    for (const Then& then : letGo)
        then(false);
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

std::size_t FileWriteQueue::writtenCount() const {
    return shared_->written;
}

bool FileWriteQueue::isWriting() {
    // Counts queued jobs, including jobs whose entry was already taken by an earlier job or let go
    // by stop.
    return queue_ && queue_->pendingCount() > 0;
}

void FileWriteQueue::waitForQueue() {
    if (queue_) queue_->waitIdle();
}
