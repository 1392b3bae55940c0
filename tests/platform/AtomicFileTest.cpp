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

TEST(AtomicFileTest, KeepsTheModeOfAnExistingFileAndSetsOneForANewFile) {
    TempDir dir;
    const auto kept = dir / "kept";
    writePlain(kept, "old");
    std::filesystem::permissions(kept,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(AtomicFile::writeFileAtomically(kept, "new"));
    EXPECT_EQ(modeOf(kept), 0600u);
    ASSERT_TRUE(AtomicFile::writeFileAtomically(dir / "private", "x", nullptr, 0600));
    EXPECT_EQ(modeOf(dir / "private"), 0600u);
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
