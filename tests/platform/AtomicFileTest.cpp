#include "FileSizeLimit.h"
#include "TempDir.h"

#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/stat.h>

using platform::AtomicFile;

namespace {

void writePlain(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

unsigned modeOf(const std::filesystem::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

} // namespace

TEST(AtomicFileTest, WritesReplacesAndReadsBack) {
    TempDir dir;
    const auto file = dir / "save.json";
    std::string error;
    ASSERT_TRUE(AtomicFile::writeFileAtomically(file, "first", &error)) << error;
    EXPECT_EQ(AtomicFile::readFile(file), "first");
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
        FileSizeLimit limit(4096); // the new text cannot be written whole
        EXPECT_FALSE(AtomicFile::writeFileAtomically(file, std::string(100000, 'n'), &error));
    }
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(AtomicFile::readFile(file), previous);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"save.json"});
}

TEST(AtomicFileTest, ImpossibleTargetsFailCleanly) {
    TempDir dir;
    writePlain(dir / "plain", "x");
    std::filesystem::create_directories(dir / "folder" / "inside");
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
    EXPECT_TRUE(AtomicFile::createFolders(dir / "open" / "home" / "Documents" / "backup", ec))
        << ec.message();
    EXPECT_EQ(modeOf(dir / "open"), 0755u);
    for (const char* made : {"open/home", "open/home/Documents", "open/home/Documents/backup"})
        EXPECT_EQ(modeOf(dir / made), 0700u) << made;
    EXPECT_TRUE(AtomicFile::createFolders(dir / "open" / "home", ec)) << "a folder that is there";

    writePlain(dir / "plain", "x");
    EXPECT_FALSE(AtomicFile::createFolders(dir / "plain" / "inside", ec));
    EXPECT_TRUE(ec);

    // An open folder of the game's is closed; through a link nothing changes.
    EXPECT_TRUE(AtomicFile::makePrivate(dir / "open"));
    EXPECT_EQ(modeOf(dir / "open"), 0700u);
    std::filesystem::create_directories(dir / "elsewhere");
    ASSERT_EQ(::chmod((dir / "elsewhere").c_str(), 0755), 0);
    std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "link");
    EXPECT_FALSE(AtomicFile::makePrivate(dir / "link"));
    EXPECT_EQ(modeOf(dir / "elsewhere"), 0755u);
    ::umask(previousMask);
}

TEST(AtomicFileTest, ReadingWhatIsNotAFileFails) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(AtomicFile::readFile(dir / "absent", &error));
    EXPECT_NE(error.find("absent"), std::string::npos);
    EXPECT_FALSE(AtomicFile::readFile(dir.path(), &error));
}

TEST(AtomicFileTest, UnreadableFilesAreMovedAsideWithoutOverwritingEarlierOnes) {
    TempDir dir;
    for (const char* text : {"first", "second", "third"}) {
        writePlain(dir / "store.json", text);
        ASSERT_TRUE(AtomicFile::moveAside(dir / "store.json"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "store.json"));
    EXPECT_EQ(AtomicFile::readFile(dir / "store.json.corrupt"), "first");
    EXPECT_EQ(AtomicFile::readFile(dir / "store.json.corrupt-1"), "second");
    EXPECT_EQ(AtomicFile::readFile(dir / "store.json.corrupt-2"), "third");
    std::string error;
    EXPECT_FALSE(AtomicFile::moveAside(dir / "absent", &error));
    EXPECT_FALSE(error.empty());
}
