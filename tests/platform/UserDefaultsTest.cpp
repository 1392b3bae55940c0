#include "LogCapture.h"
#include "TempDir.h"

#include "platform/AtomicFile.h"
#include "platform/ManualClock.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

using platform::UserDefaults;
using platform::Value;

TEST(UserDefaultsTest, EveryChangeIsOnDiskAtOnce) {
    TempDir home;
    const auto file = home / UserDefaults::kFileName;
    {
        UserDefaults defaults(file);
        EXPECT_EQ(defaults.loadError(), "");
        EXPECT_TRUE(defaults.get("jv").isNull());
        defaults.set("version", "1.0");
        defaults.set("jv", "0123456789abcdef0123456789abcdef");
        defaults.set("reward_ids", Value::Dictionary{{"7", "1"}});
        defaults.set("lastCommentTime", 1700000000.5);
        defaults.set("version", "1.1");
        defaults.remove("jv");
        // No synchronize(): a crash here loses nothing.
    }
    auto text = platform::AtomicFile::readFile(file);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({"version":"1.1","reward_ids":{"7":"1"},"lastCommentTime":1700000000.5})");
    struct stat st {};
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    UserDefaults again(file);
    EXPECT_EQ(again.get("version").stringValue(), "1.1");
    EXPECT_EQ(again.get("reward_ids")["7"].stringValue(), "1");
    EXPECT_DOUBLE_EQ(again.get("lastCommentTime").doubleValue(), 1700000000.5);
    again.set("version", Value()); // null removes
    EXPECT_FALSE(UserDefaults(file).get("version").isString());
}

// On the run loop, the sets of one turn are handed together, at the start of
// the next, to the store's writer, which writes them whole: the loop's
// thread writes and syncs nothing. synchronize() (the save's queue) and the
// end write what is pending.
TEST(UserDefaultsTest, OnTheRunLoopTheSetsOfOneTurnAreWrittenOnceOffTheLoop) {
    TempDir home;
    const auto file = home / UserDefaults::kFileName;
    auto onDisk = [&] { return platform::AtomicFile::readFile(file).value_or("(none)"); };
    platform::ManualClock clock;
    platform::RunLoop loop(clock);
    auto defaults = std::make_shared<UserDefaults>(file);
    defaults->set("version", "1.0"); // no loop yet: written at once
    EXPECT_EQ(onDisk(), R"({"version":"1.0"})");
    defaults->writeOncePerTurn(&loop);

    const std::uint64_t written = platform::AtomicFile::bytesWrittenOnThisThread();
    const std::uint64_t syncs = platform::AtomicFile::syncsOnThisThread();
    int turns = 0;
    loop.performAfter(0, &turns, "turn", [&] {
        ++turns;
        defaults->set("version", "1.1");
        defaults->set("jv", "abc");
        defaults->remove("jv");
        defaults->set("level", 3.0);
    });
    loop.runOnce();
    ASSERT_EQ(turns, 1);
    EXPECT_TRUE(defaults->isWriting());
    defaults->waitForWrites();
    EXPECT_EQ(onDisk(), R"({"version":"1.0"})"); // nothing handed within the turn
    auto before = std::filesystem::last_write_time(file);
    loop.runOnce(); // the next turn hands it over, whole
    defaults->waitForWrites();
    EXPECT_FALSE(defaults->isWriting());
    EXPECT_EQ(onDisk(), R"({"version":"1.1","level":3.0})");
    EXPECT_NE(std::filesystem::last_write_time(file), before);
    EXPECT_EQ(platform::AtomicFile::bytesWrittenOnThisThread(), written);
    EXPECT_EQ(platform::AtomicFile::syncsOnThisThread(), syncs);

    // A turn that changes nothing writes nothing.
    std::filesystem::remove(file);
    defaults->set("level", 3.0);
    loop.runReady();
    defaults->waitForWrites();
    EXPECT_EQ(onDisk(), "(none)");

    // writeSoon (the background) hands the changes over without waiting for the next turn.
    defaults->set("level", 4.0);
    defaults->writeSoon();
    defaults->waitForWrites();
    EXPECT_EQ(onDisk(), R"({"version":"1.1","level":4.0})");
    EXPECT_EQ(platform::AtomicFile::syncsOnThisThread(), syncs);

    // synchronize writes on the calling thread; so does the end, with the loop gone.
    defaults->set("level", 5.0);
    EXPECT_TRUE(defaults->synchronize());
    EXPECT_EQ(onDisk(), R"({"version":"1.1","level":5.0})");
    defaults->set("level", 6.0);
    defaults.reset();
    EXPECT_EQ(onDisk(), R"({"version":"1.1","level":6.0})");
    loop.runReady(); // the posted hand-over finds the store gone
}

// What must be on disk before the game goes on hears back on the loop once
// the file holds it; the writes keep their order: the newest store is the
// one that stays in the file, whichever thread wrote it.
TEST(UserDefaultsTest, WhenWrittenHearsBackOnTheLoopAndNoOlderSnapshotLandsLast) {
    TempDir home;
    const auto file = home / UserDefaults::kFileName;
    platform::ManualClock clock;
    platform::RunLoop loop(clock);
    auto defaults = std::make_shared<UserDefaults>(file);
    defaults->writeOncePerTurn(&loop);

    // The writer is held at its first rename, with the store as it was then.
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, release = false;
    int renames = 0;
    platform::AtomicFile::setBeforeEachRenameForTests([&](const std::filesystem::path&) {
        std::unique_lock lock(mutex);
        if (renames++ > 0) return;
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    });
    std::vector<std::string> heard;
    defaults->set("order", 1);
    defaults->whenWritten([&](bool written) { heard.push_back("1 " + std::to_string(written)); });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return held; });
    }
    // Meanwhile the game changes it again, and hands that over too (queued behind).
    defaults->set("order", 2);
    defaults->whenWritten([&](bool written) { heard.push_back("2 " + std::to_string(written)); });
    // And the save's queue writes a newer store still, waiting for the rename in hand.
    defaults->set("order", 3);
    std::thread saveQueue([&] { EXPECT_TRUE(defaults->synchronize()); });
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    saveQueue.join();
    defaults->waitForWrites();
    platform::AtomicFile::setBeforeEachRenameForTests({});
    // Whichever of the hand-over of 2 and the save queue's 3 came first, 3 is in the file.
    EXPECT_GE(renames, 2);
    EXPECT_EQ(UserDefaults(file).get("order").intValue(), 3);
    EXPECT_TRUE(heard.empty()) << "heard on the loop only";
    loop.runReady();
    EXPECT_EQ(heard, (std::vector<std::string>{"1 1", "2 1"}));

    // The writer idle, what waited for it is still to run on the loop: the
    // writing is not over until it has run.
    defaults->set("order", 5);
    defaults->whenWritten([&](bool written) { heard.push_back("5 " + std::to_string(written)); });
    loop.runReady(); // the hand-over
    defaults->waitForWrites();
    EXPECT_TRUE(defaults->isWriting());
    loop.runReady();
    EXPECT_EQ(heard.back(), "5 1");
    EXPECT_FALSE(defaults->isWriting());

    // A write that fails is heard as such.
    std::filesystem::remove_all(home.path());
    std::ofstream(home.path()) << "a file where the home folder should be";
    LogCapture log;
    defaults->set("order", 4);
    defaults->whenWritten([&](bool written) { heard.push_back("4 " + std::to_string(written)); });
    defaults->waitForWrites();
    loop.runReady();
    EXPECT_EQ(heard.back(), "4 0");
    EXPECT_FALSE(log.errors.empty());
    std::filesystem::remove(home.path());
    std::filesystem::create_directories(home.path());
}

TEST(UserDefaultsTest, MalformedFileIsReportedAndKeptAside) {
    const std::string cases[] = {R"({"jv":"abc", "version")", R"([1,2])", ""};
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad);
        TempDir home;
        const auto file = home / UserDefaults::kFileName;
        ASSERT_TRUE(platform::AtomicFile::writeFileAtomically(file, bad));
        LogCapture log;
        UserDefaults defaults(file);
        EXPECT_FALSE(defaults.loadError().empty());
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_TRUE(defaults.get("jv").isNull()); // starts empty

        auto names = home.entries();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].rfind("userdefaults.json.corrupt-", 0), 0u) << names[0];
        EXPECT_NE(log.errors[0].find(names[0]), std::string::npos);
        EXPECT_EQ(platform::AtomicFile::readFile(home / names[0]), bad);

        defaults.set("guideStep", 3);
        EXPECT_EQ(home.entries().size(), 2u);
        EXPECT_EQ(platform::AtomicFile::readFile(home / names[0]), bad);
        EXPECT_EQ(UserDefaults(file).get("guideStep").intValue(), 3);
    }
}

TEST(UserDefaultsTest, FailedWriteIsKeptUntilSynchronizeSucceeds) {
    TempDir dir;
    const auto blocker = dir / "home";
    std::ofstream(blocker) << "a file where the home folder should be";
    const auto file = blocker / UserDefaults::kFileName;
    LogCapture log;
    UserDefaults defaults(file);
    defaults.set("notice_id", 12);
    EXPECT_FALSE(log.errors.empty());
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(defaults.get("notice_id").intValue(), 12);

    std::filesystem::remove(blocker);
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(file).get("notice_id").intValue(), 12);
}

TEST(UserDefaultsTest, WritesFromSeveralThreadsAllLand) {
    TempDir home;
    const auto file = home / UserDefaults::kFileName;
    {
        UserDefaults defaults(file);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 10; ++i)
                    defaults.set("k" + std::to_string(t * 10 + i), i);
            });
        }
        for (auto& thread : threads)
            thread.join();
    }
    UserDefaults again(file);
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(again.get("k" + std::to_string(k)).intValue(), k % 10);
}
