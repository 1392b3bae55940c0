#pragma once

#include "TempDir.h"

#include "platform/AtomicFile.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A game ended at any file it puts in place, in one process: before each
// rename the home is copied as a kill there would leave it (the temporary
// file aside, which the next start removes), with a note the test takes at
// that moment (what the server had heard, the game's time). The test then
// puts the home back as each copy has it and starts the game on it.
class KillSnapshots {
  public:
    struct Shot {
        std::filesystem::path file; // put in place just after the kill (none: the last copy)
        std::filesystem::path folder;
        std::string note;
    };

    explicit KillSnapshots(std::filesystem::path home, std::function<std::string()> note = {})
        : home_(std::move(home)), note_(std::move(note)) {
        platform::AtomicFile::setBeforeEachRenameForTests([this](const std::filesystem::path& file) {
            Shot shot{file, copies_.path() / std::to_string(shots_.size()), note_ ? note_() : ""};
            copy(home_, shot.folder);
            shots_.push_back(std::move(shot));
        });
    }
    ~KillSnapshots() { platform::AtomicFile::setBeforeEachRenameForTests({}); }
    KillSnapshots(const KillSnapshots&) = delete;
    KillSnapshots& operator=(const KillSnapshots&) = delete;

    // No more copies but a last one, of the home as it is now: a kill
    // later, with no file on its way (the game's writes waited for).
    void stop() {
        platform::AtomicFile::setBeforeEachRenameForTests({});
        if (stopped_) return;
        stopped_ = true;
        Shot shot{{}, copies_.path() / std::to_string(shots_.size()), note_ ? note_() : ""};
        copy(home_, shot.folder);
        shots_.push_back(std::move(shot));
    }
    const std::vector<Shot>& shots() const { return shots_; }
    // The home as the kill left it.
    void restore(const Shot& shot) const {
        for (const auto& entry : std::filesystem::directory_iterator(home_))
            std::filesystem::remove_all(entry.path());
        copy(shot.folder, home_);
    }

  private:
    static void copy(const std::filesystem::path& from, const std::filesystem::path& to) {
        std::filesystem::create_directories(to);
        for (auto it = std::filesystem::recursive_directory_iterator(from);
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            const std::filesystem::path relative = std::filesystem::relative(it->path(), from);
            if (it->path().filename().string().find(".tmp-") != std::string::npos) continue;
            if (it->is_directory())
                std::filesystem::create_directories(to / relative);
            else if (it->is_regular_file())
                std::filesystem::copy_file(it->path(), to / relative,
                                           std::filesystem::copy_options::overwrite_existing);
        }
    }

    std::filesystem::path home_;
    std::function<std::string()> note_;
    TempDir copies_;
    std::vector<Shot> shots_;
    bool stopped_ = false;
};
