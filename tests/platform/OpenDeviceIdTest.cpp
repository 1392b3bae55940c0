/*
 * Checks that OpenDeviceId::value makes a single id file in a fresh home, readable only by its
 * owner. The next call reads back the same id, and another home gets a different one. A file
 * holding something that is not an id is replaced by a new well-formed id, with one error logged.
 */
#include "LogCapture.h"
#include "TempDir.h"

#include "platform/AtomicFile.h"
#include "platform/OpenDeviceId.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::OpenDeviceId;

namespace {

unsigned permissionsOf(const std::filesystem::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file-type bits, leaving the permission bits to compare with 0600.
    return info.st_mode & 0777;
}

} // namespace

TEST(OpenDeviceIdTest, MadeOnceAndKeptAcrossRuns) {
    TempDir home;
    std::string id = OpenDeviceId::value(home.path());
    EXPECT_TRUE(OpenDeviceId::isWellFormed(id)) << id;
    EXPECT_EQ(OpenDeviceId::value(home.path()), id); // the next run reads the same
    // The id file is the only entry, so nothing else is left behind in the home.
    EXPECT_EQ(home.entries(), std::vector<std::string>{OpenDeviceId::kFileName});
    EXPECT_EQ(permissionsOf(home / OpenDeviceId::kFileName), 0600u);

    TempDir otherHome;
    EXPECT_NE(OpenDeviceId::value(otherHome.path()), id);
}

TEST(OpenDeviceIdTest, ABrokenFileIsReplacedWithAnErrorLine) {
    TempDir home;
    for (const char* kept : {"", "not an id", "ABCDEF0123456789ABCDEF0123456789ABCDEF01",
                             "0123456789abcdef0123456789abcdef0123456\n"}) {
        SCOPED_TRACE(kept);
        // Written with mode 0644, so the 0600 check below shows that the replacement sets its own
        // permissions.
        ASSERT_TRUE(
            platform::AtomicFile::writeFileAtomically(home / OpenDeviceId::kFileName, kept, nullptr, 0644));
        // A fresh capture each round, so the error count covers only this call to value.
        LogCapture log;
        std::string id = OpenDeviceId::value(home.path());
        EXPECT_TRUE(OpenDeviceId::isWellFormed(id));
        EXPECT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(platform::AtomicFile::readFile(home / OpenDeviceId::kFileName), id);
        EXPECT_EQ(permissionsOf(home / OpenDeviceId::kFileName), 0600u);
    }
}
