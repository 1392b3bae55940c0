#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class SerialQueue;
}

// Files the game keeps of the game server's answers (the answers 1058 and
// 1059 in Documents "encode/", the looks on sale), written whole off the
// main thread, so that
// no turn of the game waits for a write of up to a megabyte: one queue, one
// file after another in the order asked; a file asked for again before its
// write began is written once, with the newest text, in its first place. A
// file that holds the text already is not written again (the queue knows
// what it wrote last, and else reads the file to compare): an answer the
// server sends unchanged at every login costs no write. A write that fails
// leaves the file before it, with an error line. Main thread.
class FileWriteQueue {
  public:
    static FileWriteQueue& getInstance();
    ~FileWriteQueue();

    // What the game's end does with a write that has not begun.
    enum class AtTheEnd {
        LetGo,   // the file keeps what it held (an answer the server sends again)
        Written, // the end waits for it (what only the game knows, a few KB)
    };
    // Called on the queue's thread once the file holds the text (true), or
    // once it could not be written or was let go at the end (false).
    using Then = std::function<void(bool written)>;
    // Writes the text as the file (its folders made), atomically, on the queue.
    void write(std::filesystem::path file, std::string text, AtTheEnd atTheEnd = AtTheEnd::LetGo,
               Then then = {});
    // The newest text asked for as the file and not yet in it (waiting, or
    // being written): what the file will hold; none when no write of it is
    // on its way.
    std::optional<std::string> coming(const std::filesystem::path& file);
    // The game's end: the writes waiting are let go (the files keep what
    // they held), but for those to be written at the end, which are written
    // now; the one under way ends first. A later write runs.
    void stop();
    // Whether a write waits or is under way.
    bool isWriting();
    // How many files the queue has written since the start (not those it
    // found holding their text already). For tests and benchmarks.
    std::size_t writtenCount() const;
    // Waits until the writes asked for are done. For tests.
    void waitForQueue();
    // Stops, and forgets what the files hold. For tests only.
    static void resetForTests();
    // For tests: no write begins until release() or stop().
    void hold();
    void release();

  private:
    FileWriteQueue();
    struct Shared;

    std::unique_ptr<platform::SerialQueue> queue_;
    std::shared_ptr<Shared> shared_;
};
