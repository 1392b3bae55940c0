#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class SerialQueue;
}

// The game's tables read again while the game plays: new table files (the
// data files the game server sends of its own accord, 1010) are written to
// Documents and all thirteen tables read on the tables' queue; the tables
// that read makes are put in use on the main thread in one step
// (XMLInfo::installXml), and the error lines of the read said there. No
// turn of the game waits for a write or a read.
// One load at a time: what is asked for while one is under way waits as one
// load, the newest file of each table in it, and one read follows for all.
// A file's version is stored once the file is written; the tables in use
// follow once the read is over.
// Main thread.
class TableLoader {
  public:
    // A table file to write under its table's name, and its version.
    struct File {
        std::string name;
        std::string bytes;
        std::string version;
    };
    // Called on the main thread once the tables read after the load are in use.
    using Loaded = std::function<void()>;

    static TableLoader& getInstance();
    ~TableLoader();

    // Writes the files to Documents (none: the files there are read as
    // they are) and reads the tables again, off the main thread; `loaded`
    // follows once they are in use. A file that cannot be written keeps the
    // old one and its version, with an error line.
    void load(std::vector<File> files, Loaded loaded = nullptr);
    // The version a table has once what is asked for is loaded: that of its
    // newest file on the way, else the stored one; none when neither is.
    std::optional<std::string> comingVersion(const std::string& name) const;
    // Whether a load is asked for and its tables are not in use yet.
    bool isLoading() const { return loads_ > 0; }

    // The game's end: the loads waiting are let go, the one under way stops
    // before its next file (what it wrote stays, with the versions still
    // unstored: the server sends them again); no tables swap in and no
    // `loaded` follows. The queue is idle when this returns.
    void stop();
    // Waits until the queue is idle; its results are then posted to the run loop.
    void waitForQueue();
    // Stops, and lets a later load run. For tests only.
    static void resetForTests();

  private:
    TableLoader();
    struct Shared;
    void queueLoad();

    std::unique_ptr<platform::SerialQueue> queue_;
    std::shared_ptr<Shared> shared_;
    // Versions of the files on the way, by table.
    std::map<std::string, std::string> coming_;
    std::size_t loads_ = 0; // queued or under way, their tables not in use yet
};
