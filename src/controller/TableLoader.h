#pragma once

#include "model/XMLInfo.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {
class SerialQueue;
}

// The one writer of the game's table files in Documents, and the tables read
// again while the game plays: the data files the game server sends of its
// own accord (1010) and those a data-file check fetched are written on the
// tables' queue, each only once it is a table of its name (XMLInfo::isTableOf:
// it deciphers, parses, and a row carries the fields the game reads of that
// table), and all thirteen tables are then read there; the
// tables that read makes are put in use on the main thread in one step
// (XMLInfo::installXml), and the error lines of the read said there. No
// turn of the game waits for a write or a read.
// One load at a time, in the order asked: what is asked for while one is
// under way waits as one load, the newest file of each table in it, and one
// read follows for all. The tables are read again only when a file was
// written: a load whose files were all refused or could not be written
// leaves the tables in use as they are.
// A file's version is stored once the file is written and the read after it
// judged, and only then; the tables in use follow. A file is written only
// when it is a table of its name (a task table sent as the floor kinds is
// refused, with the old table and its version kept). A table the save fails
// the model's check on (SaveCheck) is not put in use: its version is not
// stored but remembered as refused (isRefused: not fetched again), and the
// file it replaced is put back.
// Main thread.
class TableLoader {
  public:
    // A table file to write under its table's name, and its version.
    struct File {
        std::string name;
        std::string bytes;
        std::string version;
    };
    // Called on the main thread once the load that took the files is over
    // (the tables read after it in use, when a file was written): whether
    // every file of the call was written.
    using Loaded = std::function<void(bool written)>;

    static TableLoader& getInstance();
    ~TableLoader();

    // Writes the files to Documents and reads the tables again, off the main
    // thread; `loaded` follows. A file that is no table of its name, or
    // cannot be written, keeps the old one and its version, with an error line.
    void load(std::vector<File> files, Loaded loaded = nullptr);
    // The version a table has once what is asked for is loaded: that of its
    // newest file on the way, else the stored one; none when neither is.
    std::optional<std::string> comingVersion(const std::string& name) const;
    // Whether a load is asked for and its tables are not in use yet.
    bool isLoading() const { return loads_ > 0; }
    // Whether that version of the table was refused: the save could not be
    // played on it. It is not fetched or written again.
    bool isRefused(const std::string& name, const std::string& version) const;

    // Goes back to the tables the game ships with for those tables: any
    // load stops (as at the game's end), their files the game server sent
    // are removed from Documents and their versions forgotten, so that the
    // next data-file check asks the server for them again; one line says
    // why. The tables in use stay until they are read again. Whether there
    // was a file or a version to let go.
    bool returnToShippedTables(const std::vector<std::string>& names, const std::string& why);

    // The game's end: the loads waiting are let go, the one under way stops
    // before its next file (what it wrote stays, with the versions still
    // unstored: the server sends them again); no tables swap in and no
    // `loaded` follows. The queue is idle when this returns.
    void stop();
    // Waits until the queue is idle; its results are then posted to the run loop.
    void waitForQueue();
    // Stops, and lets a later load run. For tests only.
    static void resetForTests();

    // For tests: from now on a load stops before the file of that table
    // (none: nowhere) until releaseHeld() or stop(); heldAt() names the
    // table it stands before, none while it does not.
    void holdBefore(std::optional<std::string> name);
    std::optional<std::string> heldAt() const;
    void releaseHeld();

  private:
    TableLoader();
    struct Shared;
    struct Waiting;
    struct Outcome;
    struct Written;
    void queueLoad();
    // The tables of `judged` the save fails the model's check on (each
    // beside the tables in use; all when it fails only on them together):
    // their versions are remembered as refused, the files they replaced are
    // put back on the queue, and `read` is left with the tables in use in
    // their place. None when the save passes on `read`.
    std::set<std::string> refuse(const std::vector<Written>& judged, XMLInfo::Tables& read);

    std::unique_ptr<platform::SerialQueue> queue_;
    std::shared_ptr<Shared> shared_;
    // Versions of the files on the way, by table.
    std::map<std::string, std::string> coming_;
    // The files written whose tables no read has judged yet, in order.
    std::vector<Written> unjudged_;
    std::size_t loads_ = 0; // queued or under way, their tables not in use yet
};
