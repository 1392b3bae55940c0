#pragma once

#include "platform/Value.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class SerialQueue;
}

// The player's saved game on the device, in Documents:
// - "info.json": the save text (JsonConvert makes and reads it);
// - "backup/YYYYMMDDHH.backup": the save as it was before the last save of
//   that local hour; the 10 newest are kept;
// - "error.json": a save that a restore replaced, kept until it is reported.
// The user default "jv" holds the check value of the save last written by the
// game, md5hex(md5hex(text) + salt) with the salt of settings.json; a save that
// does not match it was changed outside the game and gives way to the newest
// backup (or a fresh save) with message 2081.
//
// Every file is written whole or not at all, and every operation on these
// files runs on one serial queue in call order, so two saves never
// interleave and a read sees every save asked before it. What the game does
// while it plays returns at once (a save, a backup, the kept damaged save
// read or removed, a reset) or hears back on the run loop; the operations
// that answer at once wait for the queue (the start's read of the save, a
// restore or a server copy before the process ends, tests). The check
// value is stored on the queue as soon as the file is in place; a second key,
// "jvNext", holds it while the file is being replaced, so that a crash in
// between does not make a good save look changed. Both reach the defaults
// file before the queue moves on: "jvNext" before the file is replaced, "jv"
// after it.
class JsonData {
  public:
    static constexpr const char* kSaveFile = "info.json";
    static constexpr const char* kBackupFolder = "backup";
    static constexpr const char* kErrorFile = "error.json";
    static constexpr const char* kCheckKey = "jv";
    static constexpr const char* kPendingCheckKey = "jvNext";
    static constexpr std::size_t kBackupsKept = 10;
    // The message shown when a changed save was replaced.
    static constexpr int kChangedSaveText = 2081;

    static JsonData& getInstance();
    ~JsonData();

    // Documents/info.json.
    std::filesystem::path getFile() const;
    bool isExistJsonData();
    // This local hour's backup path; the backup folder is made first.
    std::filesystem::path getBackupFile();
    // The backup names (ending ".backup"), newest first.
    std::vector<std::string> getAllBackupFiles();
    // Removes every backup after the 10 newest.
    void deleteOldBackupFiles();
    // Copies the save to this hour's backup (replacing it) and drops the
    // oldest backups, on the queue; returns at once. Nothing changes when
    // there is no save or the copy fails.
    void backupUserData();
    // Backs up, builds the save text now, and writes it with its check value
    // on the queue; returns at once. Nothing is saved when the backup fails.
    void saveUserData();
    // Calls `then` on the main thread once a save asked for from now on
    // (saveUserData, which builds its text from the game as it is then) is
    // on disk with its check value: what the game tells the game server it
    // gave waits for it. Nothing asks for that save here (the guide's end
    // makes the first save of a new player); a save that fails is followed
    // by the next one. Main thread.
    void afterNextSave(std::function<void()> then);
    // Runs `ask` (which asks for a save, or not) once this turn of the run
    // loop is over, so that the save holds all the turn changes; at once
    // without a run loop. Main thread.
    void askAtTurnEnd(std::function<void()> ask);
    // How many saves were asked for since the start.
    std::uint64_t savesAsked() const { return savesAsked_; }
    // Whether a save is on its way, or what waits for one written has not
    // run yet. For tests.
    bool isSaving();
    // Writes the text as the save, then stores its check value. False (the
    // previous save and check value kept) when the write fails.
    bool AsynSaveUserData(const std::string& text);
    // Stores the check value of a save text as "jv" and returns it.
    std::string saveMDValue(const std::string& text);
    // The stored "jv", if any.
    std::optional<std::string> getMDValue();

    // The save text, verified: with no save the fresh save is written first;
    // a save changed outside the game (or one that is no save at all) is
    // replaced by the newest backup, else by the fresh save, which is then
    // answered with its check value stored, and message 2081 is shown.
    // Nothing when the file cannot be read.
    std::optional<std::string> getUserData();
    // Reads the save into the model's records; false when there is none to read.
    bool formatUserData();
    // Writes the fresh save (no check value). False when it cannot be written.
    bool initAllData();
    // The fresh player record and the two starting floors.
    platform::Value initUserData();
    platform::Value initFloorData();
    // The fresh save's text: what a new game begins with on the tables in use.
    std::string freshSaveText();

    // After the model found the loaded save broken: the save is kept as
    // "error.json" and the newest backup (which leaves the folder) becomes the
    // save, or the fresh save when there is no backup; its check value is
    // stored. False, with the save left as it was, when that cannot be done.
    bool restoreUserData();
    // The contents of "error.json", if any.
    std::optional<std::string> getErrorData();
    // The same, handed to `then` on the run loop (at once without one).
    void readErrorData(std::function<void(std::optional<std::string>)> then);
    // Removes "error.json", on the queue; returns at once.
    void deleteErrorData();
    // The same, only while it holds that text (a newer damaged save waits
    // for its own report).
    void deleteErrorDataIf(std::string text);

    // A save downloaded from the game server becomes the save (after a
    // backup), with its check value. False when nothing was written: no save
    // to back up, a failed write, or a copy that is not a save.
    bool saveDonwloadData(const platform::Value& save);
    // Whether a parsed text is a save at all: an object with the player and the floors.
    static bool isSaveData(const platform::Value& save);
    // Removes the save, the backups and the check value (on the queue, after
    // what was asked before), and tells the player.
    void deleteLocalData();
    // The message after a reset; OK opens the restart page and ends the process.
    void showPlayerToClose();
    void alertViewCallBack(int buttonIndex);
    // The answer to message 2081: nothing to do.
    void md5ChangeAlert(int number);

    // Waits until every queued operation is done. Called before the process ends.
    void flush();

    // A save downloaded from the game server that waits for the player's decision (null: none).
    platform::Value tmpDownloadData;

    // Waits for the queue and forgets the waiting download. For tests only.
    static void resetForTests();

  private:
    JsonData();
    template <typename Job> auto onQueue(Job job);

    // A save of this number (counted from the start) is on disk.
    void saveWritten(std::uint64_t number);

    std::unique_ptr<platform::SerialQueue> queue_;
    std::uint64_t savesAsked_ = 0;
    // Saves written whose news has not reached the main thread, and saves
    // to be asked for at the end of the turn.
    std::shared_ptr<std::atomic<int>> unannounced_ = std::make_shared<std::atomic<int>>(0);
    // What waits for a save after the number, in the order asked.
    std::vector<std::pair<std::uint64_t, std::function<void()>>> afterSave_;
};
