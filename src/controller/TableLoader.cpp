#include "controller/TableLoader.h"

#include "controller/ControllerSetup.h"
#include "controller/DataError.h"
#include "controller/SaveCheck.h"
#include "controller/XmlData.h"

#include "model/XMLInfo.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/SerialQueue.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;
using platform::Log;

// One caller's `loaded`, with the tables of its files and whether each of
// them was written.
struct TableLoader::Waiting {
    Loaded loaded;
    std::vector<std::string> names; // looked at once, by the load that takes the files
    bool written = true;
};

// What the main thread hands the queue: the files of the load still to
// start, and whether one is queued to take them.
struct TableLoader::Shared {
    std::mutex mutex;
    std::vector<File> files; // the newest of each table
    std::vector<Waiting> waiting;
    bool queued = false;
    // A load wrote files and left their read to the load queued behind it.
    bool readOwed = false;
    // Grows with every stop; a load begun under an older value ends.
    std::atomic<int> stops = 0;
    // The tests' hold: the table a load stops before, and the one it stands before now.
    std::optional<std::string> holdAt, heldAt;
    std::condition_variable holdChanged;
};

// One file a load took, and whether it was written.
struct TableLoader::Written {
    std::string name, version;
    bool ok = false;
    std::optional<std::string> previous; // the file it replaced; none: there was none
    std::string refused;                 // not written for what it is: why; else empty
};

// What one load did, handed to the main thread.
struct TableLoader::Outcome {
    std::vector<Written> files;
    std::optional<XMLInfo::Read> read; // none when nothing was written, a newer load reads for it, or it stopped
    std::vector<Waiting> waiting;      // to call once `read` is in use
};

namespace {

// The file, once it is a table of its name within what the game loads of
// one, written whole over the old one. A file refused for what it is leaves
// why in `refused`, for its line on the main thread; a write that fails
// says its line here.
bool writeTable(const fs::path& documents, const XMLInfo::Sources& sources, const TableLoader::File& file,
                std::string& refused) {
    const std::size_t most = XMLInfo::maxTableBytes(file.name);
    if (file.bytes.size() > most) {
        refused = "it is " + std::to_string(file.bytes.size()) + " bytes, more than the " +
                  std::to_string(most) + " the game loads of it";
        return false;
    }
    if (!XMLInfo::isTableOf(sources, file.name, file.bytes, &refused)) return false;
    refused.clear();
    std::error_code ignored;
    platform::AtomicFile::createFolders(documents, ignored);
    std::string reason;
    if (platform::AtomicFile::writeFileAtomically(documents / file.name, file.bytes, &reason)) return true;
    Log::error("data file " + file.name + " could not be written: " + reason +
               "; the old table and its version stay");
    return false;
}

// The whole file, or none when there is none (or it cannot be read).
std::optional<std::string> readWhole(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// The user default of the table versions refused, by table.
constexpr const char* kRefusedKey = "refused_tables";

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
    Waiting waiting{std::move(loaded), {}, true};
    // A version refused since its caller looked (answers that crossed) is not written.
    std::erase_if(files, [this, &waiting](const File& file) {
        if (!isRefused(file.name, file.version)) return false;
        waiting.written = false;
        return true;
    });
    for (const File& file : files) {
        coming_[file.name] = file.version;
        waiting.names.push_back(file.name);
    }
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
        shared_->waiting.push_back(std::move(waiting));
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
        Outcome outcome;
        std::vector<File> files;
        {
            std::lock_guard lock(shared->mutex);
            files = std::exchange(shared->files, {});
            outcome.waiting = std::exchange(shared->waiting, {});
            shared->queued = false;
        }
        const std::function<bool()> stopped = [&shared, begun] { return shared->stops != begun; };
        bool wrote = false;
        for (File& file : files) {
            if (stopped()) return outcome;
            {
                // The tests' hold; the game's end lets it go on with this file.
                std::unique_lock lock(shared->mutex);
                if (shared->holdAt == file.name) {
                    shared->heldAt = file.name;
                    shared->holdChanged.notify_all();
                    shared->holdChanged.wait(lock, [&] { return shared->holdAt != file.name || stopped(); });
                    shared->heldAt.reset();
                    shared->holdChanged.notify_all();
                }
            }
            std::optional<std::string> previous = readWhole(documents / file.name);
            std::string refused;
            const bool ok = writeTable(documents, sources, file, refused);
            wrote = wrote || ok;
            outcome.files.push_back(
                {file.name, file.version, ok, ok ? std::move(previous) : std::nullopt, std::move(refused)});
            file.bytes = std::string(); // not held while the tables are read
        }
        if (stopped()) return outcome;
        for (Waiting& waiting : outcome.waiting) {
            for (const std::string& name : waiting.names)
                for (const Written& file : outcome.files)
                    if (file.name == name && !file.ok) waiting.written = false;
            waiting.names.clear();
        }
        {
            std::lock_guard lock(shared->mutex);
            shared->readOwed = shared->readOwed || wrote;
            if (shared->queued) {
                // A newer load is queued: its read is this one's too.
                shared->waiting.insert(shared->waiting.begin(), std::make_move_iterator(outcome.waiting.begin()),
                                       std::make_move_iterator(outcome.waiting.end()));
                outcome.waiting.clear();
                return outcome;
            }
            if (!std::exchange(shared->readOwed, false)) return outcome; // nothing new on disk
        }
        outcome.read = XMLInfo::readAllXml(sources, stopped);
        return outcome;
    };
    auto done = [shared, begun](Outcome outcome) {
        if (shared->stops != begun) return; // the game ended meanwhile
        TableLoader& loader = getInstance();
        --loader.loads_;
        std::vector<Refusal> refusals;
        for (Written& file : outcome.files) {
            auto on = loader.coming_.find(file.name);
            if (on != loader.coming_.end() && on->second == file.version) loader.coming_.erase(on);
            if (!file.refused.empty())
                refusals.push_back({file.name, file.version, "not written: " + file.refused});
            // A file's version waits for the read that judges it.
            if (file.ok) loader.unjudged_.push_back(std::move(file));
        }
        if (!outcome.read) {
            loader.remember(refusals);
        } else {
            std::vector<Written> judged = std::exchange(loader.unjudged_, {});
            const std::map<std::string, std::string> refused = loader.judge(judged, outcome.read->tables);
            std::vector<std::pair<std::string, std::optional<std::string>>> putBack;
            for (const Written& file : judged) {
                auto why = refused.find(file.name);
                if (why == refused.end()) continue;
                refusals.push_back({file.name, file.version,
                                    "not put in use: the game's check fails on it (" + why->second + ")",
                                    true});
                putBack.emplace_back(file.name, file.previous);
            }
            // The versions are remembered first, then the files the tables
            // replaced are put back: a game ended between the two asks for
            // none of them again.
            loader.remember(refusals);
            if (!putBack.empty())
                loader.queue_->async([defaults = ControllerSetup::defaults(),
                                      documents = ControllerSetup::current().paths.documentsDir(),
                                      putBack = std::move(putBack)] {
                    // On the queue: the main thread never waits for the disk.
                    if (defaults) defaults->synchronize();
                    for (const auto& [name, previous] : putBack) {
                        std::error_code ignored;
                        if (previous)
                            platform::AtomicFile::writeFileAtomically(documents / name, *previous);
                        else
                            fs::remove(documents / name, ignored);
                    }
                });
            for (const Written& file : judged)
                if (!refused.count(file.name)) XmlData::getInstance().setXmlVersion(file.name, file.version);
            if (!refused.empty())
                for (Waiting& waiting : outcome.waiting)
                    waiting.written = false;
            // What the read said of a table not put in use is not said.
            std::erase_if(outcome.read->lines, [&refused](const XMLInfo::ReadLine& line) {
                return refused.count(line.table) > 0;
            });
            // The one step of the main thread; the tables replaced are let go on the queue.
            auto replaced =
                std::make_shared<XMLInfo::Tables>(XMLInfo::installXml(std::move(*outcome.read)));
            loader.queue_->async([replaced = std::move(replaced)]() mutable { replaced.reset(); });
        }
        for (Waiting& waiting : outcome.waiting)
            if (waiting.loaded) waiting.loaded(waiting.written);
    };
    if (setup.runLoop == nullptr) {
        // No run loop to hand the outcome to: here and now.
        done(job());
        return;
    }
    queue_->async(this, std::move(job), *setup.runLoop, std::move(done));
}

std::map<std::string, std::string> TableLoader::judge(const std::vector<Written>& judged,
                                                      XMLInfo::Tables& read) {
    if (judged.empty()) return {};
    const std::optional<std::string> save = SaveCheck::currentSave();
    const std::vector<std::string> found = SaveCheck::failuresOn(read, save);
    if (found.empty()) return {};
    // A table is refused for what it brings, not for what the game plays on
    // already (tables an earlier version of the game took); a set, as tables
    // of many rows may fail on thousands of rows.
    const std::vector<std::string> failing = SaveCheck::failures(save);
    const std::set<std::string> before(failing.begin(), failing.end());
    auto brings = [&before](const std::vector<std::string>& failures) -> std::optional<std::string> {
        for (const std::string& failure : failures)
            if (!before.count(failure)) return failure;
        return std::nullopt;
    };
    const std::optional<std::string> together = brings(found);
    if (!together) return {};
    // Which of the new tables bring one, each beside the tables in use.
    std::map<std::string, std::string> refused;
    for (const Written& file : judged) {
        XMLInfo::Tables one = XMLInfo::tablesInUse();
        XMLInfo::takeTable(one, read, file.name);
        if (std::optional<std::string> why = brings(SaveCheck::failuresOn(one, save)))
            refused[file.name] = *why;
    }
    XMLInfo::Tables kept = read;
    for (const auto& [name, why] : refused)
        XMLInfo::takeTable(kept, XMLInfo::tablesInUse(), name);
    const std::optional<std::string> left =
        refused.empty() ? together : brings(SaveCheck::failuresOn(kept, save));
    if (left) {
        // They bring it only together: none is played.
        for (const Written& file : judged)
            refused.emplace(file.name, "with the other tables of its load, " + *left);
        kept = read;
        for (const auto& [name, why] : refused)
            XMLInfo::takeTable(kept, XMLInfo::tablesInUse(), name);
    }
    read = std::move(kept);
    return refused;
}

void TableLoader::remember(const std::vector<Refusal>& refusals) {
    if (refusals.empty()) return;
    std::shared_ptr<platform::UserDefaults> defaults = ControllerSetup::defaults();
    platform::Value remembered = defaults->get(kRefusedKey);
    if (!remembered.isDictionary()) remembered = platform::Value::Dictionary{};
    for (const Refusal& refusal : refusals)
        remembered.set(refusal.name, refusal.version);
    defaults->set(kRefusedKey, remembered);
    for (const Refusal& refusal : refusals) {
        const std::string line =
            "data file " + refusal.name + " version " + refusal.version + " " + refusal.why +
            "; the old table and its version stay, and that version is neither fetched nor "
            "read again until the game server names another";
        Log::error(line);
        // The check's trial of the table is no error of the player's game: its one line is.
        if (refusal.reported) DataError::getInstance().saveErrorInfo(line);
    }
}

void TableLoader::refuse(const std::string& name, const std::string& version, const std::string& why) {
    remember({{name, version, why}});
}

bool TableLoader::isRefused(const std::string& name, const std::string& version) const {
    const platform::Value remembered = ControllerSetup::defaults()->get(kRefusedKey);
    return remembered.isDictionary() && remembered[name].isString() && remembered[name].stringValue() == version;
}

void TableLoader::stop() {
    {
        std::lock_guard lock(shared_->mutex);
        ++shared_->stops;
        shared_->holdAt.reset();
        shared_->holdChanged.notify_all();
    }
    if (queue_) queue_->cancel(this);
    {
        std::lock_guard lock(shared_->mutex);
        shared_->files.clear();
        shared_->waiting.clear();
        shared_->queued = false;
        shared_->readOwed = false;
    }
    waitForQueue();
    loads_ = 0;
    coming_.clear();
    unjudged_.clear();
}

bool TableLoader::returnToShippedTables(const std::vector<std::string>& names, const std::string& why) {
    stop();
    const fs::path documents = ControllerSetup::current().paths.documentsDir();
    std::shared_ptr<platform::UserDefaults> defaults = ControllerSetup::defaults();
    // The versions are forgotten on disk before a file goes: a game ended
    // between the two steps still has the files, and a start goes back to
    // the shipped tables again. The other way round it would keep versions
    // of files it no longer has, and never ask the server for them again.
    bool forgot = false;
    for (const std::string& name : names) {
        if (defaults->get(name).isNull()) continue;
        defaults->remove(name);
        forgot = true;
    }
    // On the queue: the main thread never waits for the disk.
    if (!queue_) queue_ = std::make_unique<platform::SerialQueue>("tables");
    queue_->async([defaults, documents, names, why, forgot] {
        if (forgot && !defaults->synchronize()) {
            Log::error(why + "; the versions of those tables could not be forgotten on disk, so their files "
                             "stay until the next start");
            return;
        }
        bool removed = false;
        for (const std::string& name : names) {
            std::error_code error;
            if (!documents.empty() && fs::remove(documents / name, error)) removed = true;
            if (error)
                Log::error("data file " + name + " could not be removed: " + error.message() +
                           "; it is still read");
        }
        if (forgot || removed)
            Log::error(
                why +
                "; the game goes back to the tables it ships with and asks the game server for them again");
    });
    return forgot || std::any_of(names.begin(), names.end(), [&documents](const std::string& name) {
               std::error_code error;
               return !documents.empty() && fs::exists(documents / name, error);
           });
}

void TableLoader::holdBefore(std::optional<std::string> name) {
    std::lock_guard lock(shared_->mutex);
    shared_->holdAt = std::move(name);
    shared_->holdChanged.notify_all();
}

std::optional<std::string> TableLoader::heldAt() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->heldAt;
}

void TableLoader::releaseHeld() {
    holdBefore(std::nullopt);
}
