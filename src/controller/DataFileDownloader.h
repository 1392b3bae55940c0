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
// data-file queue from staticHost + "/xml/" + the escaped name. A table
// counts as arrived only with HTTP 200 and a body that deciphers with the
// table key and parses, no longer than XMLInfo::maxTableBytes; it then
// replaces Documents "<name>" whole, and its version is stored back on the
// main thread. Names that are not tables of the game are skipped with an
// error line. When every table arrived, the tables are read again off the
// main thread (TableLoader), and once they are in use the pass ends, the art
// pass starts and the task list follows the task table; otherwise the player is
// told and nothing reloads (the tables that did arrive stay, with their
// versions). Main thread.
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

    // Waits until the data-file queue is idle: a pass in flight has ended and
    // its results are posted to the run loop.
    void waitForQueue();
    // The game's end: every pass queued or under way fetches no more files
    // and ends without an outcome (no note, no reload, no completion). Its
    // fetch under way ends with HttpClient::stopFetches(). A later pass runs.
    void stopDownloadXmlFiles();
    // Waits for the queue. For tests only.
    static void resetForTests();

  private:
    DataFileDownloader() = default;

    std::unique_ptr<platform::SerialQueue> queue_;
    // Grows with every stop; a pass begun under an older value ends.
    std::shared_ptr<std::atomic<int>> stops_ = std::make_shared<std::atomic<int>>(0);
};
