/*
 * Keeps the player's saved game on disk and its check value in the user defaults, running every
 * file operation as a job on one serial queue. Each public method first takes a Store snapshot on
 * the calling thread (paths, defaults, salt, this hour's backup name) and hands it to a job. Jobs
 * that answer go through onQueue and block the caller; the rest go through async and return at
 * once. A save backs up the current file, then writeSave parks the check value under the pending
 * key before replacing the file. Reading checks the text against that value and swaps a changed
 * save for the newest backup or the fresh save; finished saves are announced on the run loop,
 * where saveWritten runs the callbacks waiting for them.
 */
#include "controller/JsonData.h"

#include "controller/AppShellInterface.h"
#include "controller/ControllerSetup.h"
#include "controller/JsonConvert.h"
#include "controller/LocalTime.h"
#include "controller/MainViewInterface.h"
#include "controller/ServerGrants.h"
#include "controller/ServerTellings.h"

#include "model/General.h"
#include "model/XMLInfo.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Crypto.h"
#include "platform/Log.h"
#include "platform/RunLoop.h"
#include "platform/SerialQueue.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;
using platform::AtomicFile;
using platform::Log;
using platform::Value;

namespace {

// The message showPlayerToClose shows after a reset.
constexpr const char* kResetText = "您的游戏数据已经删除，重新启动游戏之后将重头开始。";
// listBackups takes only names that end in this suffix and are longer than it.
constexpr const char* kBackupSuffix = ".backup";

// What a job on the save queue works with, taken on the main thread when the
// operation is asked for.
struct Store {
    fs::path documents; // empty when Documents cannot be made
    std::shared_ptr<platform::UserDefaults> defaults;
    std::string salt;
    std::string backupName; // this local hour's

    fs::path save() const { return documents / JsonData::kSaveFile; }
    fs::path backups() const { return documents / JsonData::kBackupFolder; }
    fs::path errorFile() const { return documents / JsonData::kErrorFile; }
};

// Ten digits (four for the year, two each for month, day and hour) and then the suffix, so every
// backup made within one local hour goes to the same file and replaces it.
std::string hourBackupName() {
    std::tm parts = LocalTime::now();
    char name[64];
    std::snprintf(name, sizeof name, "%4d%02d%02d%02d%s", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, kBackupSuffix);
    return name;
}

// The snapshot is taken when an operation is asked for, so a queued job never reads
// ControllerSetup itself and its backup name is that of the asking hour.
Store currentStore() {
    const ControllerSetup& setup = ControllerSetup::current();
    Store store;
    store.documents = setup.paths.documentsDir();
    store.defaults = ControllerSetup::defaults();
    store.salt = setup.settings.checkSalt();
    store.backupName = hourBackupName();
    return store;
}

// The same text and salt always give the same value, so a text read back can be checked against
// the value stored when it was written.
std::string checkValue(const std::string& text, const std::string& salt) {
    return platform::Crypto::md5Hex(platform::Crypto::md5Hex(text) + salt);
}

// A key that is missing or not a string counts as absent.
std::optional<std::string> storedText(const platform::UserDefaults& defaults, const char* key) {
    Value value = defaults.get(key);
    if (!value.isString()) return std::nullopt;
    return value.stringValue();
}

// Callers return early when this is true; it has already logged why.
bool noDocuments(const Store& store, const char* what) {
    if (!store.documents.empty()) return false;
    Log::error(std::string("saved game: no Documents folder; ") + what);
    return true;
}

// AtomicFile leaves the old file whole when the write fails; the reason is logged and false
// returned.
bool writeWhole(const fs::path& path, const std::string& text, const char* what) {
    std::string error;
    if (AtomicFile::writeFileAtomically(path, text, &error)) return true;
    Log::error(std::string("saved game: ") + what + " failed: " + error);
    return false;
}

std::optional<std::string> readWhole(const fs::path& path, const char* what) {
    std::string error;
    std::optional<std::string> text = AtomicFile::readFile(path, &error);
    if (!text) Log::error(std::string("saved game: ") + what + " cannot be read: " + error);
    return text;
}

// An error from the query counts as no file.
bool fileExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// A failure is only logged; callers go on.
void removeFile(const fs::path& path, const char* what) {
    std::error_code error;
    fs::remove(path, error);
    if (error) Log::error(std::string("saved game: ") + what + " cannot be removed: " + error.message());
}

// Empty when Documents is missing; the listing stops at the first error and keeps what it has
// collected so far.
std::vector<std::string> listBackups(const Store& store) {
    std::vector<std::string> names;
    if (store.documents.empty()) return names;
    std::error_code error;
    for (fs::directory_iterator it(store.backups(), error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.size() > std::char_traits<char>::length(kBackupSuffix) && name.ends_with(kBackupSuffix))
            names.push_back(name);
    }
    // Every name has the same width, so the text order is the time order.
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
}

// The list is newest first, so with 13 backups the indices 10 to 12, the three oldest, are
// removed.
void pruneBackups(const Store& store) {
    std::vector<std::string> names = listBackups(store);
    for (std::size_t i = JsonData::kBackupsKept; i < names.size(); ++i)
        removeFile(store.backups() / names[i], "an old backup");
}

bool makeBackupFolder(const Store& store) {
    std::error_code error;
    AtomicFile::createFolders(store.backups(), error);
    if (!error) return true;
    Log::error("saved game: the backup folder cannot be made: " + error.message());
    return false;
}

// The save copied to this hour's backup; false when there is no save or the copy fails.
bool backupNow(const Store& store) {
    // The folder is made before the save is looked for, even when there is none to copy.
    if (noDocuments(store, "no backup made") || !makeBackupFolder(store)) return false;
    // No save on disk also gives false, which saveUserData treats like a failed backup.
    if (!fileExists(store.save())) return false;
    std::optional<std::string> text = readWhole(store.save(), "the save, to back it up,");
    // The copy replaces any backup already made this hour.
    if (!text || !writeWhole(store.backups() / store.backupName, *text, "the backup")) return false;
    // Pruning runs after the copy so that the new backup counts among those kept.
    pruneBackups(store);
    return true;
}

// The text becomes the save, then its check value the stored one. The value
// waits under the second key while the file is replaced. Both steps reach
// the defaults file at once rather than with the run loop's next turn: a
// process killed just after the save is in place must leave the value that
// matches it on disk, or the next start takes the save as changed outside.
// So the save is not replaced while that value is not on disk.
bool writeSave(const Store& store, const std::string& text) {
    if (noDocuments(store, "the game is not saved")) return false;
    std::string check = checkValue(text, store.salt);
    store.defaults->set(JsonData::kPendingCheckKey, check);
    // A pending value that cannot reach disk is withdrawn, and the file is not touched.
    if (!store.defaults->synchronize()) {
        store.defaults->remove(JsonData::kPendingCheckKey);
        Log::error("saved game: the save failed: its check value cannot be stored in the user defaults; the "
                   "save on disk is kept");
        return false;
    }
    // After a failed write the old file is still in place; the pending value would not match it,
    // so it is dropped and "jv" still matches the old file.
    if (!writeWhole(store.save(), text, "the save")) {
        store.defaults->remove(JsonData::kPendingCheckKey);
        return false;
    }
    // The result of this synchronize is not checked: if it fails, the pending value synchronized
    // earlier stays on disk and matchesCheckValue promotes it at the next read.
    store.defaults->set(JsonData::kCheckKey, check);
    store.defaults->remove(JsonData::kPendingCheckKey);
    store.defaults->synchronize();
    return true;
}

// Whether the text is a save at all: an object with the player and the floors.
bool looksLikeSave(const std::string& text) {
    // A text that does not parse is no save.
    std::optional<Value> save = Value::fromJson(text);
    return save && JsonData::isSaveData(*save);
}

// Whether the text is the one the game wrote last. A check value left under
// the second key by a save that ended before storing it counts once it
// matches, and then becomes the stored one.
bool matchesCheckValue(const Store& store, const std::string& text) {
    std::optional<std::string> stored = storedText(*store.defaults, JsonData::kCheckKey);
    std::optional<std::string> pending = storedText(*store.defaults, JsonData::kPendingCheckKey);
    std::string check = checkValue(text, store.salt);
    // A pending value that matches means the file was replaced before "jv" was stored; it becomes
    // "jv".
    if (pending && *pending == check) {
        store.defaults->set(JsonData::kCheckKey, check);
        store.defaults->remove(JsonData::kPendingCheckKey);
        return true;
    }
    // A pending value that does not match belongs to a write that never landed, so it is dropped
    // and the old "jv" decides.
    if (pending) store.defaults->remove(JsonData::kPendingCheckKey);
    // With no "jv" stored, any text passes.
    return !stored || *stored == check;
}

// What takes the place of a bad save: the newest backup, else the fresh save.
struct Replacement {
    std::string text;
    std::optional<std::string> backup; // the backup's name
};

// An unreadable newest backup does not fall back to older ones; the fresh text is used instead.
Replacement replacementFor(const Store& store, const std::string& freshText) {
    std::vector<std::string> backups = listBackups(store);
    if (!backups.empty())
        if (auto text = readWhole(store.backups() / backups.front(), "the newest backup"))
            return {*text, backups.front()};
    return {freshText, std::nullopt};
}

struct ReadResult {
    // Nothing when there is no Documents folder or the save cannot be read.
    std::optional<std::string> text;
    bool replaced = false;
};

ReadResult readAndVerify(const Store& store, const std::string& freshText) {
    if (store.documents.empty()) {
        Log::error("saved game: no Documents folder; nothing to read");
        return {};
    }
    // A missing save is written as the fresh text without a check value, so it passes only while
    // no "jv" is stored or a pending value matches it.
    if (!fileExists(store.save())) writeWhole(store.save(), freshText, "the fresh save");
    std::optional<std::string> text = readWhole(store.save(), "the save");
    if (!text) return {};
    // A text that is no save fails before the check value is even looked at.
    if (looksLikeSave(*text) && matchesCheckValue(store, *text)) return {text, false};

    Log::error("saved game: the save was changed outside the game; it is replaced");
    Replacement replacement = replacementFor(store, freshText);
    // The replacement is answered even when writeSave fails.
    writeSave(store, replacement.text);
    return {replacement.text, true};
}

bool restoreNow(const Store& store, const std::string& freshText) {
    if (noDocuments(store, "nothing restored")) return false;
    Replacement replacement = replacementFor(store, freshText);
    // The current save is copied to error.json first; if that copy fails, nothing is replaced.
    if (fileExists(store.save())) {
        std::optional<std::string> damaged = readWhole(store.save(), "the damaged save");
        if (!damaged || !writeWhole(store.errorFile(), *damaged, "keeping the damaged save")) return false;
    }
    if (!writeSave(store, replacement.text)) return false;
    // The restored backup leaves the folder only after the write succeeded, so a later restore
    // takes the one before it.
    if (replacement.backup) removeFile(store.backups() / *replacement.backup, "the restored backup");
    return true;
}

void resetNow(const Store& store) {
    // Without Documents only the check keys are cleared.
    if (!store.documents.empty()) {
        removeFile(store.save(), "the save");
        std::error_code error;
        fs::remove_all(store.backups(), error);
        if (error) Log::error("saved game: the backups cannot be removed: " + error.message());
    }
    store.defaults->remove(JsonData::kCheckKey);
    store.defaults->remove(JsonData::kPendingCheckKey);
}

std::optional<std::string> readErrorFile(const Store& store) {
    if (store.documents.empty() || !fileExists(store.errorFile())) return std::nullopt;
    return readWhole(store.errorFile(), "the kept damaged save");
}

void removeErrorFile(const Store& store) {
    if (!store.documents.empty() && fileExists(store.errorFile()))
        removeFile(store.errorFile(), "the kept damaged save");
}

} // namespace

JsonData& JsonData::getInstance() {
    static JsonData instance;
    return instance;
}

// Called once, on the first getInstance.
JsonData::JsonData() {
    // The hashing library starts before the queue, so that at exit it cleans
    // up only after the queue's thread has ended and freed its share.
    platform::Crypto::md5Hex("");
    queue_ = std::make_unique<platform::SerialQueue>("save");
}

JsonData::~JsonData() = default;

// Runs the job on the save queue after everything queued before it, and waits for its result.
template <typename Job> auto JsonData::onQueue(Job job) {
    // Because the caller waits for the job, jobs may capture the caller's locals by reference, as
    // AsynSaveUserData and getUserData do.
    return queue_->sync(std::move(job));
}

void JsonData::flush() {
    // Waits for queued jobs only, not for news they posted to the run loop.
    queue_->waitIdle();
}

void JsonData::resetForTests() {
    JsonData& data = getInstance();
    data.flush();
    data.tmpDownloadData = Value();
    data.afterSave_.clear();
    // News of a save may have gone to a run loop that is gone.
    data.unannounced_ = std::make_shared<std::atomic<int>>(0);
}

// Built from the paths directly, without the queue.
fs::path JsonData::getFile() const {
    return ControllerSetup::current().paths.documentsDir() / kSaveFile;
}

bool JsonData::isExistJsonData() {
    Store store = currentStore();
    // Waiting on the queue means the answer counts every save queued before the call.
    return onQueue([store] { return !store.documents.empty() && fileExists(store.save()); });
}

fs::path JsonData::getBackupFile() {
    Store store = currentStore();
    // The path is returned even when the folder cannot be made.
    onQueue([store] { return makeBackupFolder(store); });
    return store.backups() / store.backupName;
}

std::vector<std::string> JsonData::getAllBackupFiles() {
    Store store = currentStore();
    return onQueue([store] { return listBackups(store); });
}

void JsonData::deleteOldBackupFiles() {
    Store store = currentStore();
    onQueue([store] {
        pruneBackups(store);
        return true;
    });
}

void JsonData::backupUserData() {
    queue_->async([store = currentStore()] { backupNow(store); });
}

void JsonData::saveUserData() {
    Store store = currentStore();
    // The text is the model as it is now; the queue writes it after what came before.
    std::string text = JsonConvert::getInstance().dataToJson();
    // Numbered before queueing. With savesAsked_ at 3, an afterNextSave call stores 3; this save
    // gets 4, and saveWritten(4) runs that callback because 3 is below 4.
    const std::uint64_t number = ++savesAsked_;
    // With nothing waiting, no run loop is captured and no news is posted.
    platform::RunLoop* loop = afterSave_.empty() ? nullptr : ControllerSetup::current().runLoop;
    // The counter is captured as a shared pointer, so a job keeps updating the counter it started
    // with.
    queue_->async([store, text = std::move(text), number, loop, unannounced = unannounced_] {
        if (!backupNow(store) || !writeSave(store, text) || loop == nullptr) return;
        // Counted before posting, so isSaving stays true until the main thread has run
        // saveWritten.
        ++*unannounced;
        loop->post([number, unannounced] {
            --*unannounced;
            JsonData::getInstance().saveWritten(number);
        });
    });
}

bool JsonData::isSaving() {
    // True while any job is queued, including backups and error-file jobs.
    return queue_->pendingCount() > 0 || *unannounced_ > 0;
}

void JsonData::afterNextSave(std::function<void()> then) {
    // Stores the current count; only a save numbered above it makes this callback due.
    afterSave_.emplace_back(savesAsked_, std::move(then));
}

void JsonData::askAtTurnEnd(std::function<void()> ask) {
    platform::RunLoop* loop = ControllerSetup::current().runLoop;
    if (loop == nullptr) {
        // Without a run loop the ask runs at once, inside this call.
        ask();
        return;
    }
    // The ask counts for isSaving until the posted task has run.
    ++*unannounced_;
    loop->post([ask = std::move(ask), unannounced = unannounced_] {
        --*unannounced;
        ask();
    });
}

void JsonData::saveWritten(std::uint64_t number) {
    // Taken out first: what runs may ask for more.
    std::vector<std::function<void()>> due;
    // An entry stored with a number below the written one is due; later entries wait for a later
    // save.
    std::erase_if(afterSave_, [&](auto& waiting) {
        if (waiting.first >= number) return false;
        due.push_back(std::move(waiting.second));
        return true;
    });
    for (auto& then : due)
        then();
}

bool JsonData::AsynSaveUserData(const std::string& text) {
    Store store = currentStore();
    // Writes without a backup first, and waits for the result.
    return onQueue([store, &text] { return writeSave(store, text); });
}

std::string JsonData::saveMDValue(const std::string& text) {
    Store store = currentStore();
    return onQueue([store, &text] {
        std::string check = checkValue(text, store.salt);
        // Sets "jv" without calling synchronize here.
        store.defaults->set(kCheckKey, check);
        return check;
    });
}

std::optional<std::string> JsonData::getMDValue() {
    Store store = currentStore();
    return onQueue([store] { return storedText(*store.defaults, kCheckKey); });
}

// The fresh save has no residents key; the readers take the default for it.
std::string JsonData::freshSaveText() {
    Value save;
    save.set("u", initUserData());
    save.set("f", initFloorData());
    return save.toJson();
}

std::optional<std::string> JsonData::getUserData() {
    Store store = currentStore();
    std::string fresh = freshSaveText();
    // The fresh text is built first, on the calling thread, from the config and the clock.
    ReadResult result = onQueue([store, &fresh] { return readAndVerify(store, fresh); });
    // The message is shown on the calling thread after the queue has answered.
    if (result.replaced)
        ControllerSetup::scene().showMessage(XMLInfo::getInfo(kChangedSaveText), [](int number) {
            JsonData::getInstance().md5ChangeAlert(number);
        });
    return result.text;
}

bool JsonData::formatUserData() {
    std::optional<std::string> text = getUserData();
    if (!text) return false;
    JsonConvert& convert = JsonConvert::getInstance();
    std::optional<Value> save = convert.jsonToData(*text);
    if (!save) return false;
    // The maps keep the first entry for a repeated key, so they are expected to be empty before
    // this call.
    convert.formatUserInfo((*save)["u"], General::userInfo[0]);
    convert.formatFloorInfo((*save)["f"], General::floorInfoMap);
    convert.formatCitizenInfo((*save)["b"], General::CitizenInfoMap);
    // Grants and tellings read their own parts from the same parsed save.
    ServerGrants::getInstance().readFrom(*save);
    ServerTellings::getInstance().readFrom(*save);
    return true;
}

bool JsonData::initAllData() {
    Store store = currentStore();
    std::string fresh = freshSaveText();
    // The fresh save is written without a check value.
    return onQueue([store, &fresh] {
        return !noDocuments(store, "no fresh save written") &&
               writeWhole(store.save(), fresh, "the fresh save");
    });
}

Value JsonData::initUserData() {
    JsonConvert& convert = JsonConvert::getInstance();
    auto key = [&](std::string_view name) { return convert.getUserValue(name); };
    Value u;
    u.set(key("uId"), "");
    auto money = [&](std::string_view name, std::string_view companion, const char* config) {
        // moneyPair gives the cipher and its companion cipher, so a fresh save's money passes
        // validData.
        auto [stored, check] = JsonConvert::moneyPair(XMLInfo::getConfig(config));
        u.set(key(name), stored);
        u.set(key(companion), check);
    };
    money("coins", "vc", "INIT_COINS");
    money("gems", "vb", "INIT_GEMS");
    money("goods", "vg", "INIT_GOODS");
    u.set(key("reward"), 0);
    u.set(key("guideFlag"), 0);
    u.set(key("triggerFlag"), Value(Value::Dictionary{}));
    for (const char* name : {"sound", "music", "pushMessage", "localMessage", "backupData"})
        u.set(key(name), true);
    // Clock seconds, floored to a whole number.
    u.set(key("lasttime"), static_cast<std::int64_t>(std::floor(ControllerSetup::clock().now())));
    u.set(key("unlockFloor"), Value(Value::Array{}));
    for (const char* name : {"isFirstHire_2", "isFirstHire_3", "isFirstHire_4"})
        u.set(key(name), true);
    return u;
}

Value JsonData::initFloorData() {
    JsonConvert& convert = JsonConvert::getInstance();
    // Each floor's id equals its number; it starts active at level 1 with an end time of 0.
    auto floor = [&](int number, int sysId, int type) {
        Value f;
        f.set(convert.getFloorValue("floorId"), number);
        f.set(convert.getFloorValue("floorNum"), number);
        f.set(convert.getFloorValue("sysId"), sysId);
        f.set(convert.getFloorValue("type"), type);
        f.set(convert.getFloorValue("endTime"), 0);
        f.set(convert.getFloorValue("isActive"), 1);
        f.set(convert.getFloorValue("level"), 1);
        return f;
    };
    Value floors{Value::Array{}};
    floors.append(floor(1, 1001, 1));
    floors.append(floor(2, 4001, 4));
    return floors;
}

bool JsonData::restoreUserData() {
    Store store = currentStore();
    std::string fresh = freshSaveText();
    return onQueue([store, &fresh] { return restoreNow(store, fresh); });
}

std::optional<std::string> JsonData::getErrorData() {
    return onQueue([store = currentStore()] { return readErrorFile(store); });
}

void JsonData::readErrorData(std::function<void(std::optional<std::string>)> then) {
    platform::RunLoop* loop = ControllerSetup::current().runLoop;
    if (loop == nullptr) {
        then(getErrorData());
        return;
    }
    // The read runs on the queue; its answer is handed to `then` on the run loop.
    queue_->async([store = currentStore()] { return readErrorFile(store); }, *loop, std::move(then));
}

void JsonData::deleteErrorData() {
    queue_->async([store = currentStore()] { removeErrorFile(store); });
}

void JsonData::deleteErrorDataIf(std::string text) {
    queue_->async([store = currentStore(), text = std::move(text)] {
        // A newer replaced save waits for its own report.
        if (readErrorFile(store) == text) removeErrorFile(store);
    });
}

bool JsonData::isSaveData(const Value& save) {
    return save.isDictionary() && save["u"].isDictionary() && save["f"].isArray();
}

bool JsonData::saveDonwloadData(const Value& save) {
    if (!isSaveData(save)) {
        Log::error("saved game: the server copy is no save; it is not written");
        return false;
    }
    Store store = currentStore();
    // The text is serialized on the calling thread; the job reads it by reference while the caller
    // waits.
    std::string text = save.toJson();
    // A device without a save of its own (a new phone) takes the copy as it is;
    // an existing save is kept as this hour's backup first.
    return onQueue(
        [store, &text] { return (!fileExists(store.save()) || backupNow(store)) && writeSave(store, text); });
}

void JsonData::deleteLocalData() {
    // The reset is queued, but the message is shown at once, before it has run.
    queue_->async([store = currentStore()] { resetNow(store); });
    showPlayerToClose();
}

void JsonData::showPlayerToClose() {
    ControllerSetup::scene().showMessage(
        kResetText, [](int button) { JsonData::getInstance().alertViewCallBack(button); });
}

void JsonData::alertViewCallBack(int buttonIndex) {
    // Any other button only closes the message.
    if (buttonIndex != 6) return;
    std::string host = ControllerSetup::current().settings.gameHost();
    // Trailing slashes are trimmed so that the page path is joined with a single slash.
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    // Lets the queued reset and saves finish before the process ends.
    flush();
    ControllerSetup::shell().openURL(host + "/restart.html");
    ControllerSetup::shell().exitProcess(0);
}

void JsonData::md5ChangeAlert(int number) {
    (void)number;
}
