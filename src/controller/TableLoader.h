#pragma once

#include "model/XMLInfo.h"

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
// when it is a table of its name, within what the game loads of one (a task
// table sent as the floor kinds is refused, with the old table and its
// version kept). The read is judged by the model's check (SaveCheck): of the
// save, of a new player's tower and of every row a tower can take of the
// tables (each resident template as a resident's, each floor kind as a
// built floor's...), as if the save used them; a table that brings a
// failure the tables in use do not have is not put in use, and the file it
// replaced is put back. A version refused for what it is, here or by the
// data-file check or the game server's answers (refuse), is remembered
// (isRefused): it is neither fetched nor written nor read again until the
// server names another. Each refusal says one line; a table the check
// refused, also in the player's error report: what the check wrote while
// judging it is no error of the player's game.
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
    // cannot be written, keeps the old one and its version, with an error
    // line; one at a version refused is not written.
    void load(std::vector<File> files, Loaded loaded = nullptr);
    // The version a table has once what is asked for is loaded: that of its
    // newest file on the way, else the stored one; none when neither is.
    std::optional<std::string> comingVersion(const std::string& name) const;
    // Whether a load is asked for and its tables are not in use yet.
    bool isLoading() const { return loads_ > 0; }
    // Whether that version of the table was refused (the check refused it,
    // or it is no table of its name, or larger than the game loads of one).
    // It is not fetched or written again.
    bool isRefused(const std::string& name, const std::string& version) const;
    // Remembers that version of the table as refused for what it is (`why`,
    // said in one line: "not written: ..."): it is neither fetched nor
    // written nor read again until the game server names another version.
    void refuse(const std::string& name, const std::string& version, const std::string& why);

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
    // A version refused, why (for its line), and whether the line goes to
    // the player's error report too.
    struct Refusal {
        std::string name, version, why;
        bool reported = false;
    };
    void queueLoad();
    // The tables of `judged` the model's check refuses, each with why: those
    // that bring a failure of the check (SaveCheck::failures) that the
    // tables in use do not have, each tried beside the tables in use, or all
    // of them when only together they do. `read` is left with the tables in
    // use in their place. None when `read` brings no failure.
    std::map<std::string, std::string> judge(const std::vector<Written>& judged, XMLInfo::Tables& read);
    // Remembers the versions as refused, on disk when this returns, and says
    // one line for each.
    void remember(const std::vector<Refusal>& refusals);

    std::unique_ptr<platform::SerialQueue> queue_;
    std::shared_ptr<Shared> shared_;
    // Versions of the files on the way, by table.
    std::map<std::string, std::string> coming_;
    // The files written whose tables no read has judged yet, in order.
    std::vector<Written> unjudged_;
    std::size_t loads_ = 0; // queued or under way, their tables not in use yet
};
