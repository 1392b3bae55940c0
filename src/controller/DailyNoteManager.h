#pragma once

#include "platform/Value.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The behaviour log: one timestamped line per economic operation of the
// player, kept in Documents "daily_note/" in files named "1", "2", … (the
// highest number is the current file; other names are ignored) and sent to
// the game server with action 1044. A file takes lines until it is larger
// than 102,400 bytes, or until it is sent; the next line starts the file
// with the next number. A line is appended (no sync); a file is never
// rewritten, only removed once its upload is answered.
// While the user default "not_upload_flag" is set (the game went to the
// background), the log is sent over Wi-Fi only. Main thread.
class DailyNoteManager {
  public:
    static constexpr const char* kFolder = "daily_note";
    static constexpr std::uintmax_t kFileLimit = 102400;
    static constexpr const char* kUploadFlagKey = "not_upload_flag";
    static constexpr int kUploadAction = 1044;

    static DailyNoteManager& getInstance();

    // Documents "daily_note/", created when missing; empty when it cannot be.
    std::filesystem::path folder();
    // Appends the line and " \n" to the current file with one write, so a
    // crash can lose only that line.
    void writeNote(const std::string& line);
    // The log files' names, highest number first.
    std::vector<std::string> allFiles();
    // Every file's text followed by " \n", highest number first; none without files.
    std::optional<std::string> generatedString();

    // Sends the log (1044 {"note"}, no block) unless the flag is set and the
    // device is not on Wi-Fi; the flag is then cleared.
    void uploadNote();
    // What uploadNote sends: {"note": the text}, or null when the Wi-Fi gate
    // holds (the flag stays) or there is no file. Notes what was sent (each
    // file's name and size) for removeAllFiles, and clears the flag unless
    // the gate held.
    platform::Value takeUpload(bool onWifi);
    void saveUploadFlag(bool flag);
    bool getUploadFlag();
    // The 1044 answer: removes the files the last upload sent; one that
    // changed since is kept whole, and files begun since are kept.
    void removeAllFiles();

    // Forgets what was sent. For tests only.
    static void resetForTests();

  private:
    struct SentFile {
        std::string name;
        std::uintmax_t size = 0;
    };

    DailyNoteManager() = default;

    std::vector<SentFile> sent_;
};

// One behaviour record ("1011|2003|…") of the model or the controller: the
// local time and the record become "[yyyy/MM/dd HH:mm:ss]{record}", each cut
// to 1022 bytes on a character boundary, and the line goes to the log
// (writeDailyNote).
void writeBehaviourLog(const std::string& record);
