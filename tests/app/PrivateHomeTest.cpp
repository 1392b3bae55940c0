#include "AppTestSupport.h"

#include <sys/stat.h>

using namespace apptest;
namespace fs = std::filesystem;

// The program (GameStart) on a home folder it makes itself, under the usual
// umask 022 that leaves new files readable to every account of the machine.
class PrivateHomeTest : public AppTest {
  protected:
    void SetUp() override {
        previousMask_ = ::umask(022);
        AppTest::SetUp();
    }
    void TearDown() override {
        AppTest::TearDown();
        ::umask(previousMask_);
    }
    fs::path homeDir() const override { return home.path() / "tower"; }

    // Every entry under the home, as "name mode" in octal, sorted.
    std::vector<std::string> modes() const {
        std::vector<std::string> out;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(homeDir())) {
            struct stat st {};
            EXPECT_EQ(::lstat(entry.path().c_str(), &st), 0) << entry.path();
            char mode[8];
            std::snprintf(mode, sizeof mode, "%o", st.st_mode & 07777);
            out.push_back(fs::relative(entry.path(), homeDir()).string() + " " + mode);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    mode_t previousMask_ = 0;
};

TEST_F(PrivateHomeTest, WhatTheGameMakesIsThePlayersAlone) {
    startPastTheGuide();
    host->advance(3600); // an hour's backup on the way to the background
    // A second run without the server: its behaviour log stays for the next upload.
    server.stop();
    restart();
    endGame();

    std::vector<std::string> made = modes();
    struct stat home {};
    ASSERT_EQ(::stat(homeDir().c_str(), &home), 0);
    EXPECT_EQ(home.st_mode & 07777, 0700u);
    // The player's save, backup, behaviour log, keys and defaults are among them.
    for (const char* name :
         {"Documents 700", "Documents/info.json 600", "Documents/backup 700", "Documents/daily_note/1 600",
          "Documents/encode/1058.data 600", "keychain.json 600", "userdefaults.json 600"}) {
        EXPECT_NE(std::find(made.begin(), made.end(), name), made.end())
            << name << " is not among " << ::testing::PrintToString(made);
    }
    for (const std::string& entry : made) {
        bool folder = fs::is_directory(fs::symlink_status(homeDir() / entry.substr(0, entry.rfind(' '))));
        EXPECT_TRUE(entry.ends_with(folder ? " 700" : " 600")) << entry;
    }
}

// A home an earlier version made, open to all: the home (perhaps the
// player's own folder) keeps its mode, Documents becomes private.
class EarlierHomeTest : public PrivateHomeTest {
  protected:
    void SetUp() override {
        constexpr fs::perms kOpen = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec;
        fs::create_directories(homeDir() / "Documents");
        fs::permissions(homeDir(), kOpen);
        fs::permissions(homeDir() / "Documents", kOpen);
        PrivateHomeTest::SetUp();
    }
};

TEST_F(EarlierHomeTest, ItsDocumentsFolderBecomesPrivate) {
    struct stat st {};
    ASSERT_EQ(::stat(homeDir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    ASSERT_EQ(::stat((homeDir() / "Documents").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

// The start on a home that holds what others left there: the unfinished
// writes of a game that was killed, and links planted by whoever could write
// the folder first (a --home in the temporary folder).
class LeftInTheHomeTest : public AppTest {
  protected:
    static void put(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
};

// A write killed before its rename leaves its temporary file. The next start
// (the home's lock held, nothing written yet) removes them from every folder
// the game writes, those that carry its own process id too (a sandbox gives
// the game the same one at every start), and nothing else.
TEST_F(LeftInTheHomeTest, TheNextStartRemovesTheUnfinishedWritesAndNothingElse) {
    endGame();
    const fs::path docs = home.documents();
    const std::vector<fs::path> unfinished = {
        home.path() / ".userdefaults.json.tmp-4242-0",
        docs / ".info.json.tmp-4242-1",
        docs / "backup" / ".2026010112.backup.tmp-4242-2",
        docs / "encode" / ".1058.data.tmp-77-0",
        docs / (".info.json.tmp-" + std::to_string(::getpid()) + "-0"),
    };
    const std::vector<fs::path> kept = {
        docs / "info.json.tmp-4242-1",                  // no leading dot: not the writer's
        docs / ".notes.tmp-draft",                      // no process and number
        docs / ".info.json.tmp-4242-1.old",             // something after the number
        docs / ".tmp-4242-1",                           // no file name before the mark
        home.path() / "mine" / ".notes.txt.tmp-4242-0", // a folder the game does not write
    };
    for (const fs::path& file : unfinished)
        put(file, "half a save");
    for (const fs::path& file : kept)
        put(file, "the player's");
    fs::create_directories(docs / ".folder.tmp-4242-3");
    fs::create_symlink(home.path() / "mine" / ".notes.txt.tmp-4242-0", docs / ".link.tmp-4242-4");

    startAgain(kStart + 1);
    ASSERT_NE(scene(), nullptr);
    for (const fs::path& file : unfinished)
        EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << file;
    for (const fs::path& file : kept)
        EXPECT_EQ(readFile(file), "the player's") << file;
    EXPECT_TRUE(fs::is_directory(docs / ".folder.tmp-4242-3"));
    EXPECT_TRUE(fs::is_symlink(docs / ".link.tmp-4242-4"));
}

// The start's write check and the home's lock write through no link: a
// planted link neither truncates the player's file it names nor makes one
// where it points. The game plays on (unlocked, and says so).
TEST_F(LeftInTheHomeTest, TheStartWritesThroughNoLinkPlantedThere) {
    endGame();
    TempHome elsewhere;
    const fs::path players = elsewhere.path() / "notes.txt";
    put(players, "the player's notes");
    fs::permissions(players, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path nowhere = elsewhere.path() / "made-through-the-lock";
    fs::remove(home.path() / GameStart::kHomeLockFile);
    fs::create_symlink(nowhere, home.path() / GameStart::kHomeLockFile);
    fs::create_symlink(players, home.path() / ".tower-write-check");

    startAgain(kStart + 1);
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(readFile(players), "the player's notes");
    EXPECT_FALSE(fs::exists(fs::symlink_status(nowhere)));
    EXPECT_NE(out.str().find("a second game on this home would not be noticed"), std::string::npos) << out.str();
}
