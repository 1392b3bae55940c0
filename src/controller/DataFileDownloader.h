#pragma once

#include "platform/Value.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class SerialQueue;
}

// The data-file pass that answers a data-file check (1043): the tables the
// server marks {"isDownload": "1"} are fetched one after another on the
// data-file queue from staticHost + "/xml/" + the escaped name, no longer
// than XMLInfo::maxTableBytes; a version the table loader refused (the save
// could not be played on it) is not fetched. A table counts as arrived only with HTTP 200;
// the tables that arrived go to the table loader (TableLoader, the one
// writer of the table files), which writes each that deciphers with the
// table key and parses over Documents "<name>", stores its version and
// reads the tables again off the main thread. Names that are not tables of
// the game are skipped with an error line. When every table arrived and was
// written, the pass ends once the tables are in use, the art pass starts and
// the task list follows the task table; otherwise the player is told once
// the loader is done (the tables that were written stay, with their
// versions, and are in use). Main thread.
class DataFileDownloader {
  public:
    static constexpr const char* kFailedNote = "更新游戏资源失败，请尝试重新更新！";
    static constexpr const char* kErrorDomain = "资源更新失败";
    static constexpr int kErrorCode = -1;

    // What the pass ended with: true when nothing failed (also when there
    // was nothing to fetch). Called exactly once.
    using Finished = std::function<void(bool ok)>;

    static DataFileDownloader& getInstance();
    ~DataFileDownloader();

    // The entries of a check answer's "list" marked "isDownload" "1": (name, version).
    static std::vector<std::pair<std::string, std::string>> filesToFetch(const platform::Value& answer);
    // Runs the pass for a check answer; `onWifi` decides whether the art pass follows.
    void downloadXmlFiles(const platform::Value& answer, bool onWifi, Finished finished);
    // Whether a pass is fetching: its tables asked for, and what came not yet
    // handed to the table loader (or, when none came, the pass not yet
    // ended). A pass stopped by stopDownloadXmlFiles is fetching no more.
    bool isFetching() const { return *fetching_ > 0; }

    // Waits until the data-file queue is idle: a pass in flight has ended and
    // its results are posted to the run loop.
    void waitForQueue();
    // The game's end: every pass queued or under way fetches no more files
    // and ends without an outcome (no note, no reload, no completion). Its
    // fetch under way ends with HttpClient::stopFetches(). A later pass runs.
    void stopDownloadXmlFiles();
    // Waits for the queue, and forgets the passes whose outcome it posted.
    // For tests only.
    static void resetForTests();

  private:
    DataFileDownloader() = default;

    std::unique_ptr<platform::SerialQueue> queue_;
    // Grows with every stop; a pass begun under an older value ends.
    std::shared_ptr<std::atomic<int>> stops_ = std::make_shared<std::atomic<int>>(0);
    // The passes fetching since the last stop (main thread).
    std::shared_ptr<int> fetching_ = std::make_shared<int>(0);
};
