#pragma once

#include "shell/Keychain.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

// Keeps the device identifier: a UUID made once and kept in the game's
// keychain under the account "com.Vantrel.qiyunTowerCN" and the service
// "vant". Its MD5 is the device key "mac" of the game-server login, so it
// must not change: once read or made it stays the same for the whole run,
// even when the keychain cannot be written (the write is tried again on the
// request after it failed). Main thread; the keychain is written off it.
class QYUUIDManager {
  public:
    static constexpr const char* kAccount = "com.Vantrel.qiyunTowerCN";
    static constexpr const char* kService = "vant";

    // The application's manager, over the keychain file in QYGlobal's home folder.
    static QYUUIDManager* getInstance();
    // Forgets the application's manager. For tests only.
    static void resetForTests();

    explicit QYUUIDManager(std::filesystem::path keychainFile) : keychain_(std::move(keychainFile)) {}

    // The device identifier: the keychain's, or a fresh one stored there.
    std::string UUID();
    // A fresh random UUID in upper-case 8-4-4-4-12 form.
    static std::string createUUID();
    // Makes `uuid` the identifier and stores it, replacing any. Returns
    // whether the keychain's writer has it (a write that then fails is
    // tried again on the next request).
    bool updateUUID(const std::string& uuid);

  private:
    Keychain keychain_;
    std::string uuid_; // this run's identifier, once known
    // The keychain holds uuid_, or its write is under way (false again when it fails).
    std::shared_ptr<std::atomic<bool>> stored_ = std::make_shared<std::atomic<bool>>(false);
};
