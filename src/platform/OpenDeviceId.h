#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The device identifier the phone shares between applications: 40 lower-case
// hexadecimal digits made once from random bytes and kept in the home folder
// (readable by the player only, written whole or not at all), so it stays
// the same from one run to the next.
class OpenDeviceId {
  public:
    static constexpr const char* kFileName = "open_device_id";

    // The id kept in `homeDir`; made and stored when there is none. A file
    // that does not hold a well-formed id is replaced (with an error line).
    // When it cannot be stored the new id is still returned, for this run.
    static std::string value(const std::filesystem::path& homeDir);

    static bool isWellFormed(std::string_view id);
};

} // namespace platform
