#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// The game's own files: written whole or not at all, and private to the
// player (files 0600 and folders 0700 unless a caller asks otherwise).
class AtomicFile {
  public:
    // Writes `bytes` to a temporary file in the same folder, syncs it, renames
    // it over `path` and syncs the folder. The temporary file is made new
    // (".NAME.tmp-PID-N"); a name already taken, by a file or a link, is
    // passed over for the next. On failure the previous file is
    // left as it was, the temporary file is removed, and `error` (if given)
    // says what went wrong. A new file gets `newFileMode` (less the umask);
    // an existing one keeps its permission bits less those `newFileMode`
    // does not grant (a save that an earlier version left readable to all
    // becomes the player's alone).
    static bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                    std::string* error = nullptr, unsigned newFileMode = 0600);
    // The bytes the calling thread has written by writeFileAtomically, its
    // files replaced, since the thread began: what a turn of the main thread
    // writes is the difference over the turn. For tests and benchmarks.
    static std::uint64_t bytesWrittenOnThisThread();
    // The syncs (of a file or a folder) the calling thread has waited for in
    // writeFileAtomically since the thread began, failed ones included. For
    // tests and benchmarks.
    static std::uint64_t syncsOnThisThread();
    // For tests of a game ended at any file it puts in place, in one
    // process: called with the file just before each rename (where
    // TOWER_KILL_AT_COMMIT kills), every other thread's rename waiting
    // meanwhile, so that the folders then hold what a kill there would
    // leave. Empty: none (the renames do not wait for one another).
    static void setBeforeEachRenameForTests(std::function<void(const std::filesystem::path&)> hook);

    // Which temporary files removeLeftovers takes.
    enum class Leftovers {
        OfOtherProcesses, // this process's own writes may be under way there
        All,              // before this process writes there: its own id may be
                          // an earlier process's (the same small id at every
                          // start of a sandbox)
    };
    // Removes from the folder (and, when `below`, from every folder below
    // it, links not followed) the temporary files that writes left when they
    // were killed before their rename (".NAME.tmp-PID-N", plain files only);
    // nothing else is touched. Only while no other process writes there.
    // Returns how many went.
    static std::size_t removeLeftovers(const std::filesystem::path& folder, bool below = false,
                                       Leftovers which = Leftovers::OfOtherProcesses);

    // Makes the folder and every missing folder above it, each new one 0700
    // (less the umask), as std::filesystem::create_directories does
    // otherwise; folders that are there keep their mode. True when the
    // folder stands at the end; else `ec` says why.
    static bool createFolders(const std::filesystem::path& folder, std::error_code& ec);
    // Takes the group's and others' access away from a folder of the game's
    // (not through a symbolic link). False when it is no folder or cannot be changed.
    static bool makePrivate(const std::filesystem::path& folder);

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
