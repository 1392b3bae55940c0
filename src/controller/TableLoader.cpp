#include "controller/TableLoader.h"

#include "controller/ControllerSetup.h"
#include "controller/XmlData.h"

#include "model/XMLInfo.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/SerialQueue.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;
using platform::Log;

// What the main thread hands the queue: the files of the load still to
// start, and whether one is queued to take them.
struct TableLoader::Shared {
    std::mutex mutex;
    std::vector<File> files; // the newest of each table
    std::vector<Loaded> loaded;
    bool queued = false;
    // Grows with every stop; a load begun under an older value ends.
    std::atomic<int> stops = 0;
};

namespace {

// What one load did, handed to the main thread.
struct LoadOutcome {
    struct Written {
        std::string name, version;
        bool ok = false;
    };
    std::vector<Written> files;
    std::optional<XMLInfo::Read> read;       // none when a newer load reads for it, or it stopped
    std::vector<TableLoader::Loaded> loaded; // to call once `read` is in use
};

bool writeTable(const fs::path& documents, const TableLoader::File& file) {
    std::error_code ignored;
    platform::AtomicFile::createFolders(documents, ignored);
    std::string error;
    if (platform::AtomicFile::writeFileAtomically(documents / file.name, file.bytes, &error)) return true;
    Log::error("game server: could not write " + file.name + ": " + error +
               "; the old table and its version stay");
    return false;
}

} // namespace

TableLoader& TableLoader::getInstance() {
    static TableLoader loader;
    return loader;
}

TableLoader::TableLoader() : shared_(std::make_shared<Shared>()) {}

TableLoader::~TableLoader() = default;

void TableLoader::resetForTests() {
    getInstance().stop();
}

void TableLoader::waitForQueue() {
    if (queue_) queue_->waitIdle();
}

std::optional<std::string> TableLoader::comingVersion(const std::string& name) const {
    auto on = coming_.find(name);
    if (on != coming_.end()) return on->second;
    platform::Value stored = ControllerSetup::defaults()->get(name);
    if (stored.isNull()) return std::nullopt;
    return stored.stringValue();
}

void TableLoader::load(std::vector<File> files, Loaded loaded) {
    for (const File& file : files)
        coming_[file.name] = file.version;
    {
        std::lock_guard lock(shared_->mutex);
        for (File& file : files) {
            auto same = std::find_if(shared_->files.begin(), shared_->files.end(),
                                     [&file](const File& waiting) { return waiting.name == file.name; });
            if (same != shared_->files.end())
                *same = std::move(file);
            else
                shared_->files.push_back(std::move(file));
        }
        if (loaded) shared_->loaded.push_back(std::move(loaded));
        if (shared_->queued) return; // the load queued takes them along
        shared_->queued = true;
    }
    queueLoad();
}

void TableLoader::queueLoad() {
    const ControllerSetup& setup = ControllerSetup::current();
    if (!queue_) queue_ = std::make_unique<platform::SerialQueue>("tables");
    ++loads_;
    std::shared_ptr<Shared> shared = shared_;
    const int begun = shared->stops;
    auto job = [shared, begun, documents = setup.paths.documentsDir(), sources = XMLInfo::sources()] {
        LoadOutcome outcome;
        std::vector<File> files;
        {
            std::lock_guard lock(shared->mutex);
            files = std::exchange(shared->files, {});
            outcome.loaded = std::exchange(shared->loaded, {});
            shared->queued = false;
        }
        const std::function<bool()> stopped = [&shared, begun] { return shared->stops != begun; };
        for (File& file : files) {
            if (stopped()) return outcome;
            outcome.files.push_back({file.name, file.version, writeTable(documents, file)});
            file.bytes = std::string(); // not held while the tables are read
        }
        {
            std::lock_guard lock(shared->mutex);
            if (shared->queued) {
                // A newer load is queued: its read is this one's too.
                for (Loaded& loaded : outcome.loaded)
                    shared->loaded.push_back(std::move(loaded));
                outcome.loaded.clear();
                return outcome;
            }
        }
        outcome.read = XMLInfo::readAllXml(sources, stopped);
        return outcome;
    };
    auto done = [shared, begun](LoadOutcome outcome) {
        if (shared->stops != begun) return; // the game ended meanwhile
        TableLoader& loader = getInstance();
        --loader.loads_;
        for (const LoadOutcome::Written& file : outcome.files) {
            if (file.ok) XmlData::getInstance().setXmlVersion(file.name, file.version);
            auto on = loader.coming_.find(file.name);
            if (on != loader.coming_.end() && on->second == file.version) loader.coming_.erase(on);
        }
        if (!outcome.read) return;
        // The one step of the main thread; the tables replaced are let go on the queue.
        auto replaced = std::make_shared<XMLInfo::Tables>(XMLInfo::installXml(std::move(*outcome.read)));
        loader.queue_->async([replaced = std::move(replaced)]() mutable { replaced.reset(); });
        for (Loaded& loaded : outcome.loaded)
            loaded();
    };
    if (setup.runLoop == nullptr) {
        // No run loop to hand the outcome to: here and now.
        done(job());
        return;
    }
    queue_->async(this, std::move(job), *setup.runLoop, std::move(done));
}

void TableLoader::stop() {
    ++shared_->stops;
    if (queue_) queue_->cancel(this);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->files.clear();
        shared_->loaded.clear();
        shared_->queued = false;
    }
    waitForQueue();
    loads_ = 0;
    coming_.clear();
}
