#pragma once

#include "platform/Value.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class RunLoop;
class SerialQueue;

// The player's small flags and timestamps: a key -> Value store kept as a
// JSON object in one file (home/userdefaults.json), always written whole,
// atomically. Without a run loop every change is written at once, on the
// calling thread. Once given the run loop, the loop's thread never writes:
// the changes of one turn are handed together, at the start of the next, to
// the store's own writer thread, which writes each such snapshot of the
// store in the order they were taken (one older than what the file holds
// already is passed over). A file that cannot be read as a JSON object is
// reported and moved aside to "<file>.corrupt-<seconds since 1970>"; the
// store then starts empty. Safe to use from any thread: the store's lock is
// never held across a write, so a get or a set never waits for the disk.
class UserDefaults : public std::enable_shared_from_this<UserDefaults> {
  public:
    static constexpr const char* kFileName = "userdefaults.json";

    explicit UserDefaults(std::filesystem::path file);
    // What the writer holds is written, then what is still unwritten.
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Gathers the writes on `loop` and hands them to the writer thread (null:
    // once the writer is done and what is pending written, writes go through
    // at once again, on the calling thread). Only for a store held by a
    // shared_ptr; the loop must outlive the store or be taken back first.
    void writeOncePerTurn(RunLoop* loop);

    const std::filesystem::path& file() const { return file_; }

    // The stored value, or null.
    Value get(std::string_view key) const;
    // Stores (or replaces) and writes the file; a null value removes the key.
    void set(std::string_view key, Value value);
    void remove(std::string_view key);

    // Writes every change now, on the calling thread (after a write under
    // way), and returns whether the file holds every change. It waits on the
    // disk: for the save's queue, which must know the check value is on disk
    // before it replaces the save, and for the end, never on the run loop's
    // thread (whenWritten there).
    bool synchronize();
    // Hands every change to the writer now rather than at the next turn (the
    // background, where the process may be ended); returns at once. Without
    // a run loop: synchronize().
    void writeSoon();
    // Calls `then` on the run loop once the file holds every change made so
    // far (true), or once writing them failed (false): what must be on disk
    // before the game goes on waits there, not on the loop's thread. Without
    // a run loop: at once, after synchronize().
    void whenWritten(std::function<void(bool written)> then);
    // Whether changes are on their way to the file: waiting for the next
    // turn, or handed to the writer and not yet written, or written and
    // what waited for them (whenWritten) not yet run. For tests.
    bool isWriting() const;
    // Waits until the writer has written what it was handed. For tests.
    void waitForWrites();

    // What went wrong when loading, or "" (the same text was logged).
    const std::string& loadError() const { return loadError_; }

  private:
    struct Waiter {
        std::uint64_t change; // the changes that must be in the file
        std::function<void(bool)> then;
    };

    void load();
    // Called with mutex_ held after a change: posts the hand-over, or tells
    // the caller to write at once (no loop).
    bool changedLocked();
    // Hands the store as it is now to the writer, unless the file or the
    // writer has it already.
    void handOver();
    // Writes the snapshot, taken after `change` changes, unless the file
    // holds a later one; whether the file holds it then.
    bool writeSnapshot(const Value& snapshot, std::uint64_t change);
    bool writeFile(const Value& snapshot);
    // After a write of the snapshot taken after `change` changes: those
    // waiting for it hear the outcome on the loop.
    void announce(bool written, std::uint64_t change);
    // Called with mutex_ held: `then` runs on the loop with the outcome,
    // counted in thensOnTheLoop_ until it has run.
    void postThenLocked(std::function<void(bool)> then, bool written);

    std::filesystem::path file_;
    mutable std::mutex mutex_; // everything below but writeMutex_ and writer_
    Value values_;
    std::uint64_t changes_ = 0; // changes made since the start
    std::uint64_t written_ = 0; // changes the file holds
    std::uint64_t handed_ = 0;  // changes handed to the writer
    RunLoop* loop_ = nullptr;
    bool writePosted_ = false;
    // What waited for a write and is posted to the loop, not yet run; and
    // the loop's setting it was posted under (a new loop forgets the count).
    std::size_t thensOnTheLoop_ = 0;
    std::uint64_t loopSetting_ = 0;
    bool writable_ = true; // false when a bad file could not be moved aside
    std::vector<Waiter> waiters_;
    std::string loadError_;
    // One write at a time: a write takes its snapshot (or checks it is the
    // newest) and puts it in place under it.
    std::mutex writeMutex_;
    std::unique_ptr<SerialQueue> writer_; // made with the loop; used under mutex_
};

} // namespace platform
