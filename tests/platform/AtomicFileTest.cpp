/*
 * Tests AtomicFile: writes that replace the target through a temporary file, reading, removing
 * leftovers, creating private folders, the modes given to files, and moving unreadable files
 * aside. writePlain plants files directly and modeOf reads permission bits. FolderWatch uses
 * inotify to list the names created in a folder, which is how the tests learn the temporary name a
 * write used. Tests that check modes set the umask to 022 and restore it at the end.
 */
#include "FileSizeLimit.h"
#include "TempDir.h"

#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::AtomicFile;

namespace {

// Bypasses AtomicFile so tests can plant files and leftovers exactly as named.
void writePlain(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

unsigned modeOf(const std::filesystem::path& path) {
    // st starts zeroed, so a path that cannot be stat'ed reads as mode 0.
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

// The names of the files made in a folder from now on, as they come.
class FolderWatch {
  public:
    // Non-blocking, so made() returns once the queue is empty instead of waiting; only creations
    // are watched.
    explicit FolderWatch(const std::filesystem::path& folder)
        : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE);
    }
    ~FolderWatch() { ::close(fd_); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Drains every queued event and clears the queue, which lets a test discard events it caused
    // itself. Each record is a header plus len bytes of name, so the offset advances by both, and
    // events with no name are skipped.
    std::vector<std::string> made() {
        std::vector<std::string> names;
        // The alignment lets the header be read straight out of the buffer through the cast.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) names.emplace_back(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return names;
    }

  private:
    int fd_;
};

} // namespace

TEST(AtomicFileTest, WritesReplacesAndReadsBack) {
    TempDir dir;
    const auto file = dir / "save.json";
    std::string error;
    ASSERT_TRUE(AtomicFile::writeFileAtomically(file, "first", &error)) << error;
    EXPECT_EQ(AtomicFile::readFile(file), "first");
    // The explicit length keeps the embedded NUL and the 0xff byte, which a C-string constructor
    // would cut short.
    std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(AtomicFile::writeFileAtomically(file, binary, &error)) << error;
    EXPECT_EQ(AtomicFile::readFile(file), binary);
    ASSERT_TRUE(AtomicFile::writeFileAtomically(file, "", &error)) << error;
    EXPECT_EQ(AtomicFile::readFile(file), "");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"save.json"}); // no temporary files left
}

TEST(AtomicFileTest, FailedWriteLeavesThePreviousFileWhole) {
    TempDir dir;
    const auto file = dir / "save.json";
    const std::string previous(1000, 'p');
    ASSERT_TRUE(AtomicFile::writeFileAtomically(file, previous));
    std::string error;
    {
        // The limit lasts only for this block. A 100000-byte write must fail with "cannot write",
        // and the 1000-byte file and the folder must be left unchanged.
        FileSizeLimit limit(4096); // the new text cannot be written whole
        EXPECT_FALSE(AtomicFile::writeFileAtomically(file, std::string(100000, 'n'), &error));
    }
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(AtomicFile::readFile(file), previous);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"save.json"});
}

// A process with the same id as an earlier one (the game in a sandbox is
// the same small process at every start) makes the names that one's writes
// made, and a write killed there left its file. The write passes over every
// name already taken, whatever holds it, and goes through no link.
TEST(AtomicFileTest, ATemporaryNameAlreadyTakenIsPassedOver) {
    TempDir dir;
    const auto file = dir / "save.json";
    writePlain(dir / "players", "the player's");
    FolderWatch watch(dir.path());
    ASSERT_TRUE(AtomicFile::writeFileAtomically(file, "first"));
    const std::vector<std::string> made = watch.made();
    ASSERT_EQ(made.size(), 1u);
    // Temporary names are ".save.json.tmp-<pid>-<counter>"; the first write's counter is read from
    // the name it created.
    const std::string prefix = ".save.json.tmp-" + std::to_string(::getpid()) + "-";
    ASSERT_EQ(made[0].rfind(prefix, 0), 0u) << made[0];
    const unsigned last = std::stoul(made[0].substr(prefix.size()));
    // The next names, taken: a killed write's file, a link to the player's
    // file, a link to nowhere, a folder.
    auto taken = [&](unsigned later) { return dir / (prefix + std::to_string(last + later)); };
    writePlain(taken(1), "left by a killed write");
    std::filesystem::create_symlink(dir / "players", taken(2));
    std::filesystem::create_symlink(dir / "nowhere", taken(3));
    std::filesystem::create_directory(taken(4));
    // Drains the creations made while planting, so only the second write's file is seen next.
    watch.made();

    std::string error;
    ASSERT_TRUE(AtomicFile::writeFileAtomically(file, "second", &error)) << error;
    EXPECT_EQ(AtomicFile::readFile(file), "second");
    // The write skips all four taken names and creates exactly one file, at last + 5.
    EXPECT_EQ(watch.made(), std::vector<std::string>{prefix + std::to_string(last + 5)});
    EXPECT_EQ(AtomicFile::readFile(dir / "players"), "the player's");
    // symlink_status does not follow links, so this confirms that nothing was created through the
    // dangling link.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "nowhere")));
    EXPECT_EQ(AtomicFile::readFile(taken(1)), "left by a killed write");
    // The player's file, the save and the four taken names; the write's own temporary file is
    // gone.
    EXPECT_EQ(dir.entries().size(), 6u); // the player's file, the save and the four taken names
}

// Left by killed writes: one of another process, one under this process's
// id, which is a write of its own under way unless it has written nothing.
TEST(AtomicFileTest, LeftoversOfThisProcessGoOnlyWhenAllAreAskedFor) {
    TempDir dir;
    const std::string own = ".save.json.tmp-" + std::to_string(::getpid()) + "-0";
    writePlain(dir / own, "half");
    writePlain(dir / ".save.json.tmp-4242-0", "half");
    // By default only the other process's leftover is removed; Leftovers::All removes the one
    // under this process's id as well.
    EXPECT_EQ(AtomicFile::removeLeftovers(dir.path()), 1u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{own});
    EXPECT_EQ(AtomicFile::removeLeftovers(dir.path(), false, AtomicFile::Leftovers::All), 1u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{});
}

TEST(AtomicFileTest, ImpossibleTargetsFailCleanly) {
    TempDir dir;
    writePlain(dir / "plain", "x");
    std::filesystem::create_directories(dir / "folder" / "inside");
    // The parent is a plain file, the target is a folder with contents, or the parent is missing.
    // Each write fails with an error and leaves nothing behind.
    for (const auto& target : {dir / "plain" / "save.json", dir / "folder", dir / "missing" / "save.json"}) {
        SCOPED_TRACE(target.string());
        std::string error;
        EXPECT_FALSE(AtomicFile::writeFileAtomically(target, "new", &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(AtomicFile::readFile(dir / "plain"), "x");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder" / "inside"));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder", "plain"}));
}

TEST(AtomicFileTest, NewFilesAreThePlayersAloneAndOldOnesLoseWhatTheyShared) {
    TempDir dir;
    mode_t previousMask = ::umask(022);
    struct Case {
        const char* name;
        int existing; // -1: no file yet
        unsigned newFileMode;
        unsigned expected;
    } cases[] = {
        {"new save", -1, 0600, 0600},
        {"new bundle table", -1, 0644, 0644},
        {"save an earlier version left readable to all", 0644, 0600, 0600},
        {"save the player made read-only", 0400, 0600, 0400},
        {"bundle table", 0644, 0644, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / c.name;
        if (c.existing >= 0) {
            writePlain(file, "old");
            ASSERT_EQ(::chmod(file.c_str(), static_cast<mode_t>(c.existing)), 0);
        }
        // The 0600 cases call without a mode argument, so the default is covered too.
        ASSERT_TRUE(c.newFileMode == 0600
                        ? AtomicFile::writeFileAtomically(file, "new")
                        : AtomicFile::writeFileAtomically(file, "new", nullptr, c.newFileMode));
        EXPECT_EQ(modeOf(file), c.expected);
    }
    ::umask(previousMask);
}

TEST(AtomicFileTest, FoldersAreMadePrivateAndFoldersThereKeepTheirMode) {
    TempDir dir;
    mode_t previousMask = ::umask(022);
    std::filesystem::create_directories(dir / "open");
    ASSERT_EQ(::chmod((dir / "open").c_str(), 0755), 0);
    std::error_code ec;
    // Every missing level is created as 0700, while the existing "open" keeps 0755.
    EXPECT_TRUE(AtomicFile::createFolders(dir / "open" / "home" / "Documents" / "backup", ec))
        << ec.message();
    EXPECT_EQ(modeOf(dir / "open"), 0755u);
    for (const char* made : {"open/home", "open/home/Documents", "open/home/Documents/backup"})
        EXPECT_EQ(modeOf(dir / made), 0700u) << made;
    EXPECT_TRUE(AtomicFile::createFolders(dir / "open" / "home", ec)) << "a folder that is there";

    writePlain(dir / "plain", "x");
    // A plain file in the path makes creation fail and sets the error code.
    EXPECT_FALSE(AtomicFile::createFolders(dir / "plain" / "inside", ec));
    EXPECT_TRUE(ec);

    // An open folder of the game's is closed; through a link nothing changes.
    EXPECT_TRUE(AtomicFile::makePrivate(dir / "open"));
    EXPECT_EQ(modeOf(dir / "open"), 0700u);
    std::filesystem::create_directories(dir / "elsewhere");
    ASSERT_EQ(::chmod((dir / "elsewhere").c_str(), 0755), 0);
    std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "link");
    // makePrivate refuses a link to a folder and leaves the folder behind the link at 0755.
    EXPECT_FALSE(AtomicFile::makePrivate(dir / "link"));
    EXPECT_EQ(modeOf(dir / "elsewhere"), 0755u);
    ::umask(previousMask);
}

TEST(AtomicFileTest, ReadingWhatIsNotAFileFails) {
    TempDir dir;
    std::string error;
    // The error names the missing path, and a folder is refused just like a missing file.
    EXPECT_FALSE(AtomicFile::readFile(dir / "absent", &error));
    EXPECT_NE(error.find("absent"), std::string::npos);
    EXPECT_FALSE(AtomicFile::readFile(dir.path(), &error));
}

TEST(AtomicFileTest, UnreadableFilesAreMovedAsideWithoutOverwritingEarlierOnes) {
    TempDir dir;
    // Each move takes the first free name: ".corrupt", then "-1", then "-2", without overwriting
    // an earlier one.
    for (const char* text : {"first", "second", "third"}) {
        writePlain(dir / "store.json", text);
        ASSERT_TRUE(AtomicFile::moveAside(dir / "store.json"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "store.json"));
    EXPECT_EQ(AtomicFile::readFile(dir / "store.json.corrupt"), "first");
    EXPECT_EQ(AtomicFile::readFile(dir / "store.json.corrupt-1"), "second");
    EXPECT_EQ(AtomicFile::readFile(dir / "store.json.corrupt-2"), "third");
    std::string error;
    // Moving a file that does not exist fails with a non-empty error.
    EXPECT_FALSE(AtomicFile::moveAside(dir / "absent", &error));
    EXPECT_FALSE(error.empty());
}
