#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// The game's settings file (bundle/settings.json, or --settings FILE): the
// hosts of the game, static and art servers, the keys of the table cipher,
// the money cipher and the check value, the keys of the analytics services,
// and how requests go out (time-out, trusted certificates). Missing keys take the
// built-in defaults. The keys are secret: describe() masks them, and no error
// text quotes the file.
class Settings {
  public:
    static constexpr const char* kFileName = "settings.json";
    // The longest request time-out the file may set.
    static constexpr double kMaxRequestTimeoutSeconds = 3600;

    // The built-in defaults.
    Settings() = default;

    // Reads the file. A missing, unreadable or malformed file (or a key of the
    // wrong kind) is logged, described in `error`, and the defaults stand for
    // what could not be read. The file itself is never changed.
    // A settings file larger than this is refused like a malformed one.
    static constexpr std::uintmax_t kMaxFileSize = 1024 * 1024;
    static Settings load(const std::filesystem::path& file, std::string* error = nullptr);

    const std::string& gameHost() const { return gameHost_; }
    const std::string& staticHost() const { return staticHost_; }
    const std::string& artBase() const { return artBase_; }
    const std::string& reachabilityHost() const { return reachabilityHost_; }
    const std::string& tableKey() const { return tableKey_; }
    const std::string& moneyKey() const { return moneyKey_; }
    const std::string& checkSalt() const { return checkSalt_; }
    // Seconds a server request may take before it fails (a positive number).
    double requestTimeoutSeconds() const { return requestTimeoutSeconds_; }
    // A PEM bundle trusted in place of the system's certificates; "" for the system's.
    const std::string& caFile() const { return caFile_; }
    // The game's id in the App Store (its review page).
    long long appStoreId() const { return appStoreId_; }
    // The Flurry application key (20 characters, A-Z and 0-9).
    const std::string& flurryKey() const { return flurryKey_; }
    // The TalkingData application id (32 upper-case hexadecimal digits).
    const std::string& talkingDataId() const { return talkingDataId_; }

    // One line for the log: the hosts, with every secret replaced by "<hidden>".
    std::string describe() const;

  private:
    std::string gameHost_ = "http://127.0.0.1:8080";
    std::string staticHost_ = "http://127.0.0.1:8080";
    std::string artBase_ = "http://127.0.0.1:8080/res/";
    std::string reachabilityHost_ = "127.0.0.1";
    std::string tableKey_ = "tWr9#Lk2Qm7";
    std::string moneyKey_ = "Qy7tower!Key2026";
    std::string checkSalt_ = "t0wEr6";
    double requestTimeoutSeconds_ = 30;
    std::string caFile_;
    long long appStoreId_ = 900000001;
    std::string flurryKey_ = "TWR7Q2K9M4X8P1L6B3N5";
    std::string talkingDataId_ = "6F1C3A9E52B84D07A1E9C4F2B7D03E85";
};

} // namespace platform
