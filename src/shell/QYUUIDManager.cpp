/*
 * Keeps one device identifier per run and lazily creates the manager that holds it, guarded by a
 * mutex. UUID() answers from memory first, then from the keychain, and only then makes a fresh one
 * with createUUID and stores it through updateUUID. The shared flag stored_ links the write's
 * result callback to later calls, so a failed write is retried on the next UUID() request.
 */
#include "shell/QYUUIDManager.h"

#include "shell/QYGlobal.h"

#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>

namespace {

std::mutex instanceMutex;
std::unique_ptr<QYUUIDManager> instance;

} // namespace

QYUUIDManager* QYUUIDManager::getInstance() {
    // The lock covers both the check and the creation, so two threads asking at once get the same
    // manager.
    std::lock_guard lock(instanceMutex);
    if (!instance) {
        instance = std::make_unique<QYUUIDManager>(std::filesystem::path(QYGlobal::homePath()) /
                                                   Keychain::kFileName);
    }
    return instance.get();
}

void QYUUIDManager::resetForTests() {
    std::lock_guard lock(instanceMutex);
    // Pointers handed out by earlier getInstance calls no longer point to a live manager after
    // this.
    instance.reset();
}

std::string QYUUIDManager::UUID() {
    if (!uuid_.empty()) {
        // The identifier stays the same; only its write to the keychain is retried.
        if (!*stored_) updateUUID(uuid_);
        return uuid_;
    }
    // An empty stored value counts as absent and leads to a fresh identifier.
    if (std::optional<std::string> kept = keychain_.find(kService, kAccount); kept && !kept->empty()) {
        uuid_ = *kept;
        *stored_ = true;
        return uuid_;
    }
    updateUUID(createUUID());
    return uuid_;
}

std::string QYUUIDManager::createUUID() {
    std::array<unsigned char, 16> bytes{};
    // When OpenSSL cannot give random bytes, the standard random device fills all 16 instead.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        std::random_device random;
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(random());
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40); // version 4: random
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80); // the standard variant
    // 32 hex digits, 4 dashes and the terminating NUL make 37.
    char text[37];
    // For example, byte 6 of 0xAB becomes 0x4B, so the third group always starts with 4.
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

bool QYUUIDManager::updateUUID(const std::string& uuid) {
    uuid_ = uuid;
    // Kept until its write says otherwise (which may come before update returns).
    *stored_ = true;
    // The lambda holds its own copy of the shared flag, so it stays valid even if the manager is
    // gone when the write finishes.
    const bool handed = keychain_.update(kService, kAccount, uuid, [stored = stored_](bool written) {
        if (!written) *stored = false;
    });
    if (!handed) *stored_ = false;
    return handed;
}
