/*
 * Keeps the store in memory under mutex_ and mirrors it to a JSON file. Counters record changes
 * made (changes_), changes handed to the writer (handed_) and changes on disk (written_), so every
 * path can tell whether the file is current. Without a loop, set and remove write on the caller's
 * thread through synchronize. With a loop, changedLocked posts one handOver per turn, and handOver
 * gives a copy of values_ to the SerialQueue writer. writeMutex_ serialises every file write, and
 * announce then posts waiting callbacks to the loop through postThenLocked.
 */
#include "platform/UserDefaults.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/RunLoop.h"
#include "platform/SerialQueue.h"

#include <algorithm>
#include <ctime>
#include <system_error>

namespace platform {

UserDefaults::UserDefaults(std::filesystem::path file)
    : file_(std::move(file)), values_(Value::Dictionary()) {
    load();
}

UserDefaults::~UserDefaults() {
    writer_.reset(); // what it holds is written first
    {
        std::lock_guard lock(mutex_);
        // With loop_ cleared, nothing more is posted. Waiters are dropped without being called,
        // and the synchronize below writes on this thread.
        loop_ = nullptr;
        waiters_.clear();
    }
    synchronize();
}

void UserDefaults::writeOncePerTurn(RunLoop* loop) {
    // Snapshots already handed over finish, and the rest is written here, so nothing is left
    // pending under the old loop setting.
    if (writer_) writer_->waitIdle();
    synchronize();
    std::lock_guard lock(mutex_);
    // A store not owned by a shared_ptr cannot give the weak pointers the posted tasks rely on, so
    // it stays without a loop.
    loop_ = weak_from_this().expired() ? nullptr : loop;
    writePosted_ = false; // a hand-over posted on the old loop finds nothing to do
    thensOnTheLoop_ = 0;
    // Callbacks posted under an earlier setting compare against this value and then leave the
    // freshly zeroed count alone.
    ++loopSetting_;
    if (loop_ != nullptr && !writer_) writer_ = std::make_unique<SerialQueue>("user defaults");
}

void UserDefaults::load() {
    std::error_code ec;
    // symlink_status makes a dangling link count as present. Only a truly missing file means
    // starting empty without an error.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) return; // a fresh start
    std::string problem;
    std::optional<std::string> text = AtomicFile::readFile(file_, &problem);
    if (text) {
        std::optional<Value> root = Value::fromJson(*text, &problem);
        if (root && root->isDictionary()) {
            values_ = std::move(*root);
            return;
        }
        if (root) problem = "not a JSON object";
    }
    // Keep the bad file for a look later rather than writing over it.
    std::filesystem::path aside = file_;
    aside += ".corrupt-" + std::to_string(std::time(nullptr));
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
        aside = file_;
        aside += ".corrupt-" + std::to_string(std::time(nullptr)) + "-" + std::to_string(n);
    }
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        // writeFile then refuses every write, so the unreadable file is never replaced.
        writable_ = false;
        loadError_ = "user defaults " + file_.string() + " unreadable (" + problem +
                     ") and not moved aside (" + ec.message() + "); changes will not be saved";
    } else {
        loadError_ = "user defaults " + file_.string() + " unreadable (" + problem + "); kept as " +
                     aside.string() + ", starting empty";
    }
    Log::error(loadError_);
}

Value UserDefaults::get(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_[key];
}

void UserDefaults::set(std::string_view key, Value value) {
    if (value.isNull()) {
        remove(key);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Setting an equal value counts no change and causes no write.
        if (values_.contains(key) && values_[key] == value) return; // nothing to write
        values_.set(key, std::move(value));
        // A false result means a hand-over is already posted on the loop, so nothing is written
        // here.
        if (!changedLocked()) return;
    }
    synchronize();
}

void UserDefaults::remove(std::string_view key) {
    {
        std::lock_guard lock(mutex_);
        if (!values_.remove(key)) return;
        if (!changedLocked()) return;
    }
    synchronize();
}

bool UserDefaults::changedLocked() {
    ++changes_;
    if (loop_ == nullptr) return true;
    // Only one hand-over is posted per turn. For example, three sets in one turn raise changes_ to
    // 3, post once, and produce one snapshot holding all three.
    if (writePosted_) return false;
    writePosted_ = true;
    loop_->post([weak = weak_from_this()] {
        // The weak pointer turns a task that runs after the store is gone into nothing.
        if (auto self = weak.lock()) self->handOver();
    });
    return false;
}

void UserDefaults::handOver() {
    std::lock_guard lock(mutex_);
    writePosted_ = false;
    // Nothing is handed over when there is no writer, or when the writer already has these changes
    // or the file already holds them.
    if (loop_ == nullptr || !writer_ || handed_ >= changes_ || written_ >= changes_) return;
    handed_ = changes_;
    // A copy of the store as the turn left it: the writer turns it into text.
    writer_->async(
        [this, snapshot = values_, change = changes_] { announce(writeSnapshot(snapshot, change), change); });
}

void UserDefaults::writeSoon() {
    bool now = false;
    {
        std::lock_guard lock(mutex_);
        now = loop_ == nullptr;
    }
    if (now)
        synchronize();
    else
        handOver();
}

void UserDefaults::whenWritten(std::function<void(bool written)> then) {
    {
        std::lock_guard lock(mutex_);
        if (loop_ != nullptr) {
            // If the changes are already on disk, then(true) is posted at once; otherwise the
            // waiter waits for the current change count.
            if (written_ >= changes_)
                postThenLocked(std::move(then), true);
            else
                waiters_.push_back({changes_, std::move(then)});
        }
    }
    // Only on the no-loop path is then still present here, and it hears synchronize's result
    // directly.
    if (then) {
        then(synchronize());
        return;
    }
    writeSoon();
}

bool UserDefaults::isWriting() const {
    std::lock_guard lock(mutex_);
    return writePosted_ || thensOnTheLoop_ > 0 || (writer_ && writer_->pendingCount() > 0);
}

void UserDefaults::postThenLocked(std::function<void(bool)> then, bool written) {
    ++thensOnTheLoop_;
    loop_->post([weak = weak_from_this(), setting = loopSetting_, then = std::move(then), written] {
        if (auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            // The count is decremented only under the setting it was raised in, because
            // writeOncePerTurn resets it to 0.
            if (self->loopSetting_ == setting && self->thensOnTheLoop_ > 0) --self->thensOnTheLoop_;
        }
        // then runs even if the store is gone, so a waiter always hears an answer.
        then(written);
    });
}

void UserDefaults::waitForWrites() {
    SerialQueue* writer = nullptr;
    {
        std::lock_guard lock(mutex_);
        writer = writer_.get();
    }
    if (writer != nullptr) writer->waitIdle();
}

bool UserDefaults::synchronize() {
    // Holding writeMutex_ from snapshot to write keeps an older snapshot from landing after a
    // newer one.
    std::unique_lock write(writeMutex_);
    Value snapshot;
    std::uint64_t change = 0;
    {
        std::lock_guard lock(mutex_);
        // For example, with changes_ = 5 and written_ = 5, this returns true without touching the
        // disk.
        if (written_ >= changes_) return true;
        snapshot = values_;
        change = changes_;
    }
    const bool written = writeFile(snapshot);
    {
        std::lock_guard lock(mutex_);
        // written_ only rises, so it never claims less than what is already on disk.
        if (written) written_ = std::max(written_, change);
    }
    write.unlock();
    announce(written, change);
    return written;
}

bool UserDefaults::writeSnapshot(const Value& snapshot, std::uint64_t change) {
    std::lock_guard write(writeMutex_);
    {
        std::lock_guard lock(mutex_);
        // For example, if a snapshot taken at change 3 arrives after synchronize wrote change 5,
        // it is skipped and reported as written.
        if (change <= written_) return true; // a later one is in the file
    }
    if (!writeFile(snapshot)) return false;
    std::lock_guard lock(mutex_);
    written_ = std::max(written_, change);
    return true;
}

void UserDefaults::announce(bool written, std::uint64_t change) {
    std::lock_guard lock(mutex_);
    if (loop_ == nullptr || waiters_.empty()) return;
    std::erase_if(waiters_, [&](Waiter& waiter) {
        const bool inFile = waiter.change <= written_;
        // A waiter whose changes are not on disk keeps waiting if this write succeeded, or if its
        // change is later than this snapshot. For example, if the write of change 4 fails, a
        // waiter at 3 hears false, and one at 6 stays.
        if (!inFile && (written || waiter.change > change)) return false;
        postThenLocked(std::move(waiter.then), inFile);
        return true;
    });
}

bool UserDefaults::writeFile(const Value& snapshot) {
    if (!writable_) return false;
    std::error_code ec;
    // Any error here is left to show up in the atomic write that follows.
    AtomicFile::createFolders(file_.parent_path(), ec);
    std::string error;
    // Sign-in tokens live here too: only the player may read the file.
    if (!AtomicFile::writeFileAtomically(file_, snapshot.toJson(), &error, 0600)) {
        Log::error("user defaults not saved: " + error);
        return false;
    }
    return true;
}

} // namespace platform
