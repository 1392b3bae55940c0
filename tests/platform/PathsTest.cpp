#include "TempDir.h"

#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using platform::Paths;

TEST(PathsTest, DocumentsAreMadeOnDemandInsideHome) {
    TempDir dir;
    Paths paths(dir / "bundle", dir / "home");
    // Constructing Paths creates nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(dir / "home"));
    EXPECT_EQ(paths.documentsDir(), dir / "home" / "Documents");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "home" / "Documents"));

    std::ofstream(dir / "file") << "x";
    paths.setHomeDir(dir / "file");
    // With a regular file where the home should be, documentsDir returns an empty path.
    EXPECT_EQ(paths.documentsDir(), std::filesystem::path());
}

TEST(PathsTest, DefaultsFollowHomeAndTheExecutable) {
    const char* saved = std::getenv("HOME");
    // Copied into a string before setenv, since setenv may change the storage getenv pointed at.
    std::string previous = saved != nullptr ? saved : "";
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Paths::defaultHomeDir(), std::filesystem::path("/home/player/.local/share/tower"));
    // HOME is put back, or unset if it was absent, so later tests see the environment unchanged.
    if (saved != nullptr)
        ::setenv("HOME", previous.c_str(), 1);
    else
        ::unsetenv("HOME");
    EXPECT_EQ(Paths::defaultBundleDir().filename(), "bundle");
    EXPECT_TRUE(Paths::defaultBundleDir().is_absolute());
}

TEST(PathsTest, RelativeFoldersBecomeAbsolute) {
    Paths paths("b", "h");
    EXPECT_EQ(paths.homeDir(), std::filesystem::current_path() / "h");
    EXPECT_EQ(paths.bundleDir(), std::filesystem::current_path() / "b");
}
