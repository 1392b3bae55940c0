#include "controller/DataFileDownloader.h"

#include "controller/AnswerLists.h"
#include "controller/ControllerSetup.h"
#include "controller/MainViewInterface.h"
#include "controller/ResourceDownloader.h"
#include "controller/TableLoader.h"
#include "controller/XmlData.h"

#include "model/TaskManage.h"
#include "model/XMLInfo.h"

#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/RunLoop.h"
#include "platform/SerialQueue.h"
#include "platform/Url.h"
#include "platform/Utf8Text.h"

#include <optional>

namespace fs = std::filesystem;
using platform::HttpClient;
using platform::Log;
using platform::Utf8Text;
using platform::Value;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

struct Outcome {
    std::vector<TableLoader::File> arrived; // for the table loader to check and write
    std::vector<std::pair<std::string, std::string>> tooLarge; // name, version: refused for their size
    bool failed = false;
};

// One table from the static server; a table longer than the game loads
// ends its transfer early (`tooLarge`, for its line on the main thread).
// None, with an error line for any other failure, when it did not come.
// Worker thread.
std::optional<std::string> fetchTable(const std::string& staticHost, HttpClient::Config config,
                                      const std::string& name, bool& tooLarge) {
    config.maxBodyBytes = XMLInfo::maxTableBytes(name);
    HttpClient::Result result = HttpClient::fetch(
        HttpClient::Request::get(staticHost + "/xml/" + platform::Url::escape(name)), config);
    if (result.error == HttpClient::Error::Cancelled) return std::nullopt; // the game is ending
    tooLarge = result.tooLarge;
    if (tooLarge) return std::nullopt;
    std::string reason;
    if (result.error != HttpClient::Error::None)
        reason = std::string(HttpClient::errorName(result.error));
    else if (result.status != 200)
        reason = "HTTP " + std::to_string(result.status);
    else
        return std::move(result.body);
    Log::error("data file " + name + " not updated: " + reason + "; the old file and version stay");
    return std::nullopt;
}

// A name from the server as a log line shows it: its first 64 bytes.
std::string shortName(std::string_view name) {
    constexpr std::size_t kShown = 64;
    return name.size() <= kShown ? std::string(name) : Utf8Text::cut(name, kShown) + "…";
}

} // namespace

DataFileDownloader& DataFileDownloader::getInstance() {
    static DataFileDownloader downloader;
    return downloader;
}

DataFileDownloader::~DataFileDownloader() = default;

void DataFileDownloader::resetForTests() {
    DataFileDownloader& downloader = getInstance();
    downloader.waitForQueue();
    downloader.fetching_ = std::make_shared<int>(0); // what the queue posted goes with its run loop
}

void DataFileDownloader::waitForQueue() {
    if (queue_) queue_->waitIdle();
}

void DataFileDownloader::stopDownloadXmlFiles() {
    ++*stops_;
    fetching_ = std::make_shared<int>(0); // the passes under way end without an outcome
}

Files DataFileDownloader::filesToFetch(const Value& answer) {
    Files files;
    std::size_t refused = 0;
    std::string firstRefused;
    std::size_t badVersions = 0;
    std::string firstBad;
    for (const auto& [name, entry] : answer["list"].dictionary()) {
        if (entry["isDownload"].stringValue() != "1") continue;
        if (!XmlData::isTableName(name)) {
            if (refused++ == 0) firstRefused = name;
            continue;
        }
        // The version is kept and sent back in each check.
        const Value& version = entry["version"];
        if (!AnswerLists::isIdentifier(version)) {
            if (badVersions++ == 0) firstBad = name;
            continue;
        }
        // A version refused (the game's check, or what it is) is not fetched again.
        if (TableLoader::getInstance().isRefused(name, version.stringValue())) continue;
        files.emplace_back(name, version.stringValue());
    }
    if (badVersions > 0)
        Log::error("data-file check: the version of " + std::to_string(badVersions) + " table(s) (" +
                   firstBad + " the first) is " + AnswerLists::noIdentifier() +
                   "; not fetched, the old table and its version stay");
    // However many names the check lists, the game fetches its own tables and says the rest once.
    if (refused == 1)
        Log::error("data-file check names \"" + shortName(firstRefused) +
                   "\", which is no table of the game; skipped");
    else if (refused > 1)
        Log::error("data-file check names " + std::to_string(refused) +
                   " files that are no tables of the game (\"" + shortName(firstRefused) +
                   "\" the first); skipped");
    return files;
}

void DataFileDownloader::downloadXmlFiles(const Value& answer, bool onWifi, Finished finished) {
    Files files = filesToFetch(answer);
    const ControllerSetup& setup = ControllerSetup::current();
    fs::path documents = setup.paths.documentsDir();
    if (files.empty()) {
        if (finished) finished(true);
        return;
    }
    if (setup.runLoop == nullptr || documents.empty()) {
        Log::error("data files not fetched: no run loop or no Documents folder");
        if (finished) finished(false);
        return;
    }
    if (!queue_) queue_ = std::make_unique<platform::SerialQueue>("data files");
    const std::string staticHost = setup.settings.staticHost();
    HttpClient::Config config = HttpClient::Config::fromSettings(setup.settings);
    std::shared_ptr<std::atomic<int>> stops = stops_;
    const int begun = *stops;
    std::shared_ptr<int> fetching = fetching_;
    ++*fetching;
    queue_->async(
        [files, staticHost, config, stops, begun] {
            Outcome outcome;
            for (const auto& [name, version] : files) {
                if (*stops != begun) break;
                bool tooLarge = false;
                if (std::optional<std::string> bytes = fetchTable(staticHost, config, name, tooLarge))
                    outcome.arrived.push_back({name, std::move(*bytes), version});
                else
                    outcome.failed = true;
                if (tooLarge) outcome.tooLarge.emplace_back(name, version);
            }
            return outcome;
        },
        *setup.runLoop,
        [onWifi, finished = std::move(finished), stops, begun, fetching](Outcome outcome) {
            --*fetching;
            if (*stops != begun) return;
            for (const auto& [name, version] : outcome.tooLarge)
                TableLoader::getInstance().refuse(name, version,
                                                  "not written: it is more than the " +
                                                      std::to_string(XMLInfo::maxTableBytes(name)) +
                                                      " bytes the game loads of it");
            auto told = [onWifi, finished, failed = outcome.failed](bool written) {
                if (failed || !written) {
                    ControllerSetup::scene().showNotification(std::string(kFailedNote));
                    if (finished) finished(false);
                    return;
                }
                if (finished) finished(true);
                ResourceDownloader::getInstance().downloadResource(onWifi);
                TaskManage::getInstance()->syncTasks();
            };
            if (outcome.arrived.empty()) {
                told(false);
                return;
            }
            // The tables that came are written and read again off the main
            // thread, in order with the data files of the server's answers;
            // the pass ends once they are in use.
            TableLoader::getInstance().load(std::move(outcome.arrived), std::move(told));
        });
}
