#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Files written whole or not at all.
class AtomicFile {
  public:
    // Writes `bytes` to a temporary file in the same folder, syncs it, renames
    // it over `path` and syncs the folder. On failure the previous file is
    // left as it was, the temporary file is removed, and `error` (if given)
    // says what went wrong. An existing file keeps its permission bits; a new
    // one gets `newFileMode` (less the umask).
    static bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                    std::string* error = nullptr, unsigned newFileMode = 0644);

    // The whole file, or nullopt (with `error`) when it cannot be read.
    static std::optional<std::string> readFile(const std::filesystem::path& path,
                                               std::string* error = nullptr);

    // Keeps an unreadable file for a look later: renames it to "<file>.corrupt",
    // or "<file>.corrupt-N" with the first N free, and returns that path; none
    // (with `error`) when it cannot be renamed.
    static std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path,
                                                          std::string* error = nullptr);
};

} // namespace platform
