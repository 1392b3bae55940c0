/*
 * Reads the device id from its file in the home folder, or turns 20 random bytes into 40
 * lower-case hexadecimal digits and stores them with mode 0600. The new id is returned whether or
 * not it could be stored; a kept id is used only when it is well formed.
 */
#include "platform/OpenDeviceId.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <random>
#include <system_error>

namespace platform {

namespace {

std::string makeId() {
    std::array<unsigned char, 20> bytes{};
    // RAND_bytes reports success with 1; on any other result every byte comes from
    // std::random_device instead, cut to its low 8 bits.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        std::random_device random;
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(random());
    }
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        id += kHex[b >> 4];
        id += kHex[b & 0x0f];
    }
    return id;
}

} // namespace

bool OpenDeviceId::isWellFormed(std::string_view id) {
    return id.size() == 40 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string OpenDeviceId::value(const std::filesystem::path& homeDir) {
    const std::filesystem::path file = homeDir / kFileName;
    std::error_code ec;
    // symlink_status looks at a link itself, so a link counts as present even when its target is
    // missing; when the status cannot be read, ec is set and the file is taken as missing.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        std::optional<std::string> kept = AtomicFile::readFile(file);
        if (kept && isWellFormed(*kept)) return *kept;
        Log::error("device id file " + file.string() + " does not hold an id; making a new one");
    }
    std::string id = makeId();
    // Its error is not checked; whether the id is kept depends only on the write's own result.
    AtomicFile::createFolders(homeDir, ec);
    std::string error;
    if (!AtomicFile::writeFileAtomically(file, id, &error, 0600)) {
        Log::error("device id not stored (" + error + "); it will change with the next run");
        return id;
    }
    return id;
}

} // namespace platform
