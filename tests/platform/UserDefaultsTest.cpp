#include "LogCapture.h"
#include "TempDir.h"

#include "platform/AtomicFile.h"
#include "platform/ManualClock.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <fstream>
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

// On the run loop, the sets of one turn make one whole write at the start of
// the next; synchronize() (the background) and the end write what is pending.
TEST(UserDefaultsTest, OnTheRunLoopTheSetsOfOneTurnAreWrittenOnce) {
    TempDir home;
    const auto file = home / UserDefaults::kFileName;
    auto onDisk = [&] { return platform::AtomicFile::readFile(file).value_or("(none)"); };
    platform::ManualClock clock;
    platform::RunLoop loop(clock);
    auto defaults = std::make_shared<UserDefaults>(file);
    defaults->set("version", "1.0"); // no loop yet: written at once
    EXPECT_EQ(onDisk(), R"({"version":"1.0"})");
    defaults->writeOncePerTurn(&loop);

    int turns = 0;
    loop.performAfter(0, &turns, "turn", [&] {
        ++turns;
        defaults->set("version", "1.1");
        defaults->set("jv", "abc");
        defaults->remove("jv");
        defaults->set("level", 3.0);
        EXPECT_EQ(onDisk(), R"({"version":"1.0"})"); // nothing written within the turn
    });
    loop.runOnce();
    ASSERT_EQ(turns, 1);
    EXPECT_EQ(onDisk(), R"({"version":"1.0"})");
    auto before = std::filesystem::last_write_time(file);
    loop.runOnce(); // the next turn writes it, whole
    EXPECT_EQ(onDisk(), R"({"version":"1.1","level":3.0})");
    EXPECT_NE(std::filesystem::last_write_time(file), before);

    // A turn that changes nothing writes nothing.
    std::filesystem::remove(file);
    defaults->set("level", 3.0);
    loop.runReady();
    EXPECT_EQ(onDisk(), "(none)");

    // The background path writes at once; so does the end, with the loop gone.
    defaults->set("level", 4.0);
    EXPECT_TRUE(defaults->synchronize());
    EXPECT_EQ(onDisk(), R"({"version":"1.1","level":4.0})");
    defaults->set("level", 5.0);
    defaults.reset();
    EXPECT_EQ(onDisk(), R"({"version":"1.1","level":5.0})");
    loop.runReady(); // the posted write finds the store gone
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
