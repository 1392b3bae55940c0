#include "AppTestSupport.h"

#include "shell/QYUUIDManager.h"
#include "shell/XDisplay.h"

#include "controller/DataError.h"

#include "model/Des.h"

#include "platform/Crypto.h"

#include "ui/Image.h"

#include <cairo.h>

#include <array>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace apptest;

namespace {

// The longest a run of the program may take to end in these tests, once
// it is told to or should: a bound against a hang only. A run ends within
// seconds, on a busy machine too (the sanitizer's leak scan at the exit
// alone takes up to 6 s); how soon the game ends after a signal is timed by
// the benchmarks (process_bench's end_ms), and a test judges the end by
// what it waits for: the report's end, the status and the end line.
constexpr int kEndBoundSeconds = 120;

struct ProgramRun {
    int status = -1;
    std::vector<std::string> lines;

    bool has(const std::string& text) const {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

// The report's lines, less the leak checker's summary.
void addLines(ProgramRun& run, const std::string& text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("-----", 0) != 0 && line.find("Suppressions used") == std::string::npos)
            run.lines.push_back(line);
}

// Runs the tower program with these arguments; standard error joins the report.
// With a bound, a program still running that many seconds on is ended (status 124).
ProgramRun runProgram(const std::string& args, const std::string& environment = {}, int boundSeconds = 0) {
    ProgramRun run;
    std::string bound = boundSeconds > 0 ? "timeout -k 5 " + std::to_string(boundSeconds) + " " : "";
    std::string command = environment + " " + bound + std::string(TOWER_PROGRAM) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::string text;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    addLines(run, text);
    return run;
}

// The tower program running beside the test, its report read as it comes
// (standard error joins it); killed at the end of the test if still running.
// `environment`: "NAME=value ..." added to the test's own.
class RunningTower {
  public:
    explicit RunningTower(const std::string& args, const std::string& environment = {}) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        std::string command = "exec " + (environment.empty() ? "" : "env " + environment + " ") +
                              std::string(TOWER_PROGRAM) + " " + args + " 2>&1";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), command.data(), nullptr};
        if (posix_spawn(&pid_, "/bin/sh", &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        report_ = ::fdopen(fds[0], "r");
    }
    ~RunningTower() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (report_ != nullptr) std::fclose(report_);
    }
    RunningTower(const RunningTower&) = delete;
    RunningTower& operator=(const RunningTower&) = delete;

    // Reads the report up to the line that holds `text`; false when it ends first.
    bool readUntil(const std::string& text) {
        for (std::string line; readLine(line);)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // Sends the signal and waits for the end: the whole report, and the
    // exit status (-1 when a signal ended the program). With a bound, a
    // program whose report has not ended that many seconds on is killed
    // (status 124).
    ProgramRun end(int signal, int boundSeconds = 0) {
        if (pid_ <= 0) return run_;
        ::kill(pid_, signal);
        return wait(boundSeconds);
    }
    // The same for the program's own end, without a signal.
    ProgramRun wait(int boundSeconds = 0) {
        if (pid_ <= 0) return run_;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(boundSeconds);
        bool overdue = false;
        for (std::string line;;) {
            if (boundSeconds > 0 && !overdue && !moreBefore(deadline)) {
                overdue = true;
                ::kill(pid_, SIGKILL);
            }
            if (!readLine(line)) break; // the rest of the report
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        run_.status = overdue ? 124 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run_;
    }

  private:
    // Whether the report has more to read (or has ended) before the deadline.
    bool moreBefore(std::chrono::steady_clock::time_point deadline) const {
        if (report_ == nullptr) return true;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                              std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd report{::fileno(report_), POLLIN, 0};
            int ready = ::poll(&report, 1, static_cast<int>(left.count()));
            if (ready == 0) return false;
            if (ready > 0 || errno != EINTR) return true;
        }
    }
    bool readLine(std::string& line) {
        char* text = nullptr;
        size_t size = 0;
        ssize_t n = report_ != nullptr ? ::getline(&text, &size, report_) : -1;
        if (n >= 0) {
            line.assign(text, static_cast<size_t>(n));
            addLines(run_, line);
        }
        std::free(text);
        return n >= 0;
    }

    pid_t pid_ = -1;
    FILE* report_ = nullptr;
    ProgramRun run_;
};

// A display number no X server on this machine answers to (no socket, no
// lock file): other programs, benchmarks among them, may run theirs.
std::string displayNobodyServes() {
    for (int n = 77; n < 400; ++n)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return ":" + std::to_string(n);
    return ":399";
}

// The line before the screenshot's.
std::string sceneLineOf(const ProgramRun& run) {
    for (size_t i = 1; i < run.lines.size(); ++i)
        if (run.lines[i].rfind("screenshot: ", 0) == 0) return run.lines[i - 1];
    return {};
}

// The temporary files of writes that did not finish, anywhere under the folder.
std::vector<std::string> unfinishedWrites(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind('.', 0) == 0 && name.find(".tmp-") != std::string::npos)
            names.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
    return names;
}

// What runs a command in a process-id namespace of its own (`unshare --pid`:
// as root, or in a user namespace where those are allowed), or "" where
// neither works here.
std::string pidNamespacePrefix() {
    for (std::string prefix :
         {"unshare --pid --fork --mount-proc", "unshare --user --map-root-user --pid --fork --mount-proc"})
        if (std::system((prefix + " true >/dev/null 2>&1").c_str()) == 0) return prefix;
    return {};
}

std::array<int, 3> pixel(const ui::Image& image, int x, int y) {
    cairo_surface_t* surface = image.surface();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    auto argb = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    return {static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff),
            static_cast<int>(argb & 0xff)};
}

bool near(std::array<int, 3> a, std::array<int, 3> b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 6) return false;
    return true;
}

} // namespace

class TowerProgramTest : public AppTest {
  protected:
    // The program on the test's home: the test's own game (which may have
    // written the save) ends first, as only one game runs on a home.
    ProgramRun runTower(const std::string& args, const std::string& environment = {}, int boundSeconds = 0) {
        endGame();
        return runProgram(args, environment, boundSeconds);
    }
    std::string headless(const std::string& extra = {}) const {
        return "--headless --run 10 --home " + home.path().string() + " --shot " + shot().string() + " " +
               extra;
    }
    // A headless run on the home that goes on for an hour of game time.
    std::string playing() const {
        return "--headless --run 3600 --home " + home.path().string() + " --shot " + shot().string();
    }
    // A short run on a home against the tests' game server.
    ProgramRun onServer(const std::filesystem::path& homeDir) {
        writeSettings(homeDir / "server.json", server.gameHost());
        return runTower("--headless --run 2 --home " + homeDir.string() + " --settings " +
                        (homeDir / "server.json").string() + " --shot " + (homeDir / "s.png").string());
    }
    // The "mac" of every login the server saw.
    std::vector<std::string> loginMacs() const {
        std::vector<std::string> macs;
        for (const auto& request : server.requests())
            for (const auto& action : request.actions)
                if (action == testserver::GameServer::kLogin)
                    macs.push_back(request.dataFor(action)["mac"].stringValue());
        return macs;
    }
    std::filesystem::path shot() const { return home.path() / "s.png"; }
    // The picture of a tower past the guide: nothing over the scene (the
    // menu bar's orange button undimmed); the splash has gone.
    void expectTowerPicture() const {
        ui::ImagePtr picture = ui::Image::fromFile(shot().string(), 1);
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(near(pixel(*picture, 320, 1100), {245, 150, 40}));
    }
};

TEST_F(TowerProgramTest, AFreshHomeStartsANewTowerAndTheReportAndPictureShowIt) {
    ProgramRun run = runTower(headless());
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(sceneLineOf(run).rfind("scene: 2 floors, coins 20000, gems 10, goods ", 0), 0u)
        << sceneLineOf(run);
    EXPECT_TRUE(run.has("sound: music backgroundMusic3.mp3 (looping)"));
    EXPECT_TRUE(run.has("tableKey=<hidden>"));

    // A new player first makes a character: its panel stands over the
    // scene, which lies under the panel's black 0.4 dim (the menu button's
    // orange (245, 150, 40) at 0.6); the splash has gone.
    ui::ImagePtr picture = ui::Image::fromFile(shot().string(), 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(near(pixel(*picture, 320, 1100), {147, 90, 24}));
}

TEST_F(TowerProgramTest, ATowerPastTheGuideComesBackAndIsSavedForTheNextRun) {
    writeTowerSave();
    std::filesystem::path save = home.documents() / JsonData::kSaveFile;
    ASSERT_TRUE(std::filesystem::exists(save));
    std::string before = apptest::readFile(save);
    ProgramRun first = runTower(headless());
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(sceneLineOf(first).rfind("scene: 4 floors, coins 1234, gems 17, goods ", 0), 0u)
        << sceneLineOf(first);
    expectTowerPicture();
    // Leaving wrote the save (the guide is done): the next run starts from it.
    EXPECT_NE(apptest::readFile(save), before);
    ProgramRun second = runTower(headless());
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(sceneLineOf(second).rfind("scene: 4 floors, ", 0), 0u) << sceneLineOf(second);
}

// The device key is the MD5 of the UUID kept in the home's keychain: made on
// the first start, the same on the next; another home has its own.
TEST_F(TowerProgramTest, EachHomeLogsInWithTheDigestOfItsOwnKeychainUuid) {
    TempHome other;
    auto uuidOf = [](const std::filesystem::path& homeDir) {
        return Keychain(homeDir / Keychain::kFileName)
            .find(QYUUIDManager::kService, QYUUIDManager::kAccount)
            .value_or("");
    };
    // The keys of one run's logins. A run logs in once more when the first
    // login is answered before the start's resource check ends (a slow machine).
    auto keysOfARun = [&](const std::filesystem::path& homeDir) {
        const std::size_t before = loginMacs().size();
        EXPECT_EQ(onServer(homeDir).status, 0);
        const std::vector<std::string> macs = loginMacs();
        return std::set<std::string>(macs.begin() + static_cast<std::ptrdiff_t>(before), macs.end());
    };
    const std::set<std::string> firstRun = keysOfARun(home.path());
    const std::set<std::string> otherRun = keysOfARun(other.path());
    const std::set<std::string> againRun = keysOfARun(home.path());
    std::string first = uuidOf(home.path());
    std::string second = uuidOf(other.path());
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(firstRun, std::set<std::string>{platform::Crypto::md5Hex(first)});
    EXPECT_EQ(otherRun, std::set<std::string>{platform::Crypto::md5Hex(second)});
    EXPECT_EQ(againRun, std::set<std::string>{platform::Crypto::md5Hex(first)});
    // The UUID itself never leaves the machine.
    for (const auto& request : server.requests()) {
        for (const std::string& uuid : {first, second}) {
            EXPECT_EQ(request.data.toJson().find(uuid), std::string::npos);
            for (const auto& [name, value] : request.fields)
                EXPECT_EQ(value.find(uuid), std::string::npos) << name;
        }
    }
}

// The run ends only after the data-file pass the login started: the tables
// and their versions are both kept, so the next start does not fetch them again.
TEST_F(TowerProgramTest, AHeadlessRunKeepsTheTablesItFetchedWithTheirVersions) {
    server.setData("1043", dataFileCheck("sys_task", "7"));
    // A slow network: the table comes well after the run's game time is over.
    std::string table = apptest::readFile(std::filesystem::path(TOWER_BUNDLE_DIR) / "sys_task");
    ASSERT_FALSE(table.empty());
    server.server().handle("/xml/sys_task", [table](const testserver::Request&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return testserver::Response::ok(table, "application/octet-stream");
    });
    ASSERT_EQ(onServer(home.path()).status, 0);
    EXPECT_EQ(apptest::readFile(home.documents() / "sys_task"), table);
    EXPECT_EQ(
        platform::UserDefaults(home.path() / platform::UserDefaults::kFileName).get("sys_task").stringValue(),
        "7");
}

// The art server is slow (a byte every two seconds) and the tables the login
// brings have a floor kind more, whose picture the game lacks: the art pass
// that fetches it ends with the game, and the program with it, while the
// server still has most of the picture to send. The server holds the answer
// to the update check the login sends beside the data-file check, and with
// it the run's clock, until the art pass has asked for the picture.
TEST_F(TowerProgramTest, ASlowArtServerDoesNotKeepTheProgramAfterTheGameEnds) {
    const std::filesystem::path bundle = TOWER_BUNDLE_DIR;
    Des tables(Des::keyFromText(platform::Settings::load(bundle / platform::Settings::kFileName).tableKey()));
    std::string floors = tables.decipherToText(apptest::readFile(bundle / "sys_floor_zh-Hans"));
    ASSERT_NE(floors.find("</root>"), std::string::npos);
    floors.insert(floors.find("</root>"),
                  R"(<row sysId="4004" name="仓库" goods="0" time="0" income="0")"
                  R"( coins="20000" gems="0" unlockFloorNum="0" unlockGems="0")"
                  R"( unlockDream="0" unlockStorage="0" citizen="0" hurryGems="0"/>)");
    server.setData("1043", dataFileCheck("sys_floor_zh-Hans", "7"));
    server.server().serve("/xml/sys_floor_zh-Hans",
                          testserver::Response::ok(tables.encipherZeroPadded(floors)));
    testserver::Response slow = testserver::Response::ok(std::string(100, 'x'), "image/png");
    slow.trickle = std::chrono::seconds(2);
    server.server().setFallback([slow](const testserver::Request& request) {
        return request.path.find("/Floors/4004_f") != std::string::npos ? slow
                                                                        : testserver::Response::error(404);
    });

    server.holdAnswers("1049");
    writeSettings(home.path() / "server.json", server.gameHost());
    endGame(); // the program's game is the one on the home
    RunningTower tower("--headless --run 2 --home " + home.path().string() + " --settings " +
                       (home.path() / "server.json").string() + " --shot " + shot().string());
    ASSERT_EQ(server.server().requestsFor("/res//hd/Floors/4004_f@2x.png", 1, kLongestWait).size(), 1u);
    server.releaseAnswers();
    ProgramRun run = tower.wait(kEndBoundSeconds);
    EXPECT_EQ(run.status, 0) << (run.lines.empty() ? "" : run.lines.back());
    std::vector<testserver::Departure> gone = server.server().departures(1, kLongestWait);
    ASSERT_EQ(gone.size(), 1u) << "the picture was asked for once, and its client went away";
    EXPECT_NE(gone[0].path.find("/hd/Floors/4004_f@2x.png"), std::string::npos) << gone[0].path;
    EXPECT_LT(gone[0].sent, gone[0].size / 4);
    const std::vector<testserver::GameRequest> asked = server.requests();
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [](const testserver::GameRequest& request) {
        return std::find(request.actions.begin(), request.actions.end(), "1049") != request.actions.end();
    })) << "no update check held the run";
}

// A house with an applicant waiting: the residents go at the program's end
// without touching what is already gone.
TEST_F(TowerProgramTest, AHomeWithAWaitingApplicantEndsCleanly) {
    writeTowerSave({}, false, false, true);
    ASSERT_NE(apptest::readFile(home.documents() / JsonData::kSaveFile).find("10005"), std::string::npos);
    ProgramRun run = runTower(headless());
    EXPECT_EQ(run.status, 0) << (run.lines.empty() ? "" : run.lines.back());
}

TEST_F(TowerProgramTest, BadInputEndsWithOneClearLineAndStatus2) {
    struct Case {
        std::string args;
        std::string line;
    } cases[] = {
        {"--frobnicate", "--frobnicate"},
        {"--shot --headless", "--shot: needs a value, not the option --headless"},
        {"--run -3", "--run: Value -3 not in range"},
        {"--scale 3", "--scale: 3 not in {1,2}"},
        {headless("--bundle " + (home.path() / "no-bundle").string()), "cannot be loaded"},
        {"--headless --run 0 --home /proc/no-home", "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ProgramRun run = runTower(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.has(c.line));
    }
    EXPECT_FALSE(std::filesystem::exists(home.path() / "--headless"));
}

// The desktop logging out stops the game with SIGTERM: it ends as when the
// player quits (to the background, saved), says so, and the next start
// takes the save as the game's own.
TEST_F(TowerProgramTest, SigtermEndsTheGameAsAQuitAndTheNextStartTakesItsSave) {
    writeTowerSave();
    endGame();
    RunningTower tower(playing());
    ASSERT_TRUE(tower.readUntil("tables: "));
    ProgramRun run = tower.end(SIGTERM);
    EXPECT_EQ(run.status, 128 + SIGTERM);
    EXPECT_TRUE(run.has("tower: ended by SIGTERM, as when the player quits"));
    EXPECT_EQ(sceneLineOf(run).rfind("scene: 4 floors, coins 1234, gems 17, ", 0), 0u) << sceneLineOf(run);
    // The save says when the player left: the run's real time, not the test clock's.
    std::optional<platform::Value> save =
        platform::Value::fromJson(apptest::readFile(home.documents() / JsonData::kSaveFile));
    ASSERT_TRUE(save.has_value());
    EXPECT_GT((*save)["u"]["lt"].doubleValue(), kStart + 3600);

    startAgain(static_cast<double>(std::time(nullptr)) + 1);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(onScreen(XMLInfo::getInfo(JsonData::kChangedSaveText)));
    EXPECT_EQ(scene()->floorCount(), 4);
    EXPECT_EQ(scene()->menuBar()->coins(), 1234);
}

// One run of the program per file it writes: a process of its own beside
// the other runs of the program.
class KilledTowerTest : public TowerProgramTest {
  protected:
    // The test's tower on the home, its game ended, and what `alsoWrite`
    // adds to the home, kept aside for the runs.
    void writeHomeToKill(const std::function<void()>& alsoWrite = {}) {
        writeTowerSave();
        endGame();
        if (alsoWrite) alsoWrite();
        std::filesystem::copy(home.path(), asWritten_.path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    // A short run on the home as written (through `prefix`'s command, if
    // any), killed just before the rename of its Nth file.
    ProgramRun runKilledAt(int commit, const std::string& prefix = {}) {
        std::filesystem::remove_all(home.path());
        std::filesystem::copy(asWritten_.path(), home.path(), std::filesystem::copy_options::recursive);
        return runTower(shortRun(), "TOWER_KILL_AT_COMMIT=" + std::to_string(commit) + " " + prefix,
                        kEndBoundSeconds);
    }
    std::string shortRun() const {
        return "--headless --run 0 --home " + home.path().string() + " --shot " + shot().string();
    }

  private:
    TempHome asWritten_;
};

// A game killed at any file it puts in place, as a power cut, an
// out-of-memory kill or a session manager's SIGKILL after its SIGTERM would
// end it: the next start takes the newest save on disk as the game's own
// (no "changed outside the game"), and the unfinished write is gone. One
// short run per file the run writes, from its start to its end (the
// background's backup, save and check value), each killed just before
// that file's rename; the first run with no such file ends normally.
TEST_F(KilledTowerTest, AGameKilledAtAnyFileItWritesStartsNextFromItsNewestSave) {
    writeHomeToKill();
    const std::filesystem::path save = home.documents() / JsonData::kSaveFile;
    const std::string firstSave = apptest::readFile(save);
    std::vector<std::string> killedAt;
    bool newSaveOnDisk = false;
    for (int commit = 1; commit < 100; ++commit) {
        ProgramRun run = runKilledAt(commit);
        if (run.status == 0) break; // the run writes fewer files: each was tried
        ASSERT_EQ(run.status, 128 + SIGKILL) << (run.lines.empty() ? "" : run.lines.back());
        std::vector<std::string> left = unfinishedWrites(home.path());
        ASSERT_FALSE(left.empty()) << "killed at a rename, its file left";
        killedAt.push_back(::testing::PrintToString(left));
        SCOPED_TRACE("killed before " + killedAt.back() + " was put in place");
        const std::string onDisk = apptest::readFile(save);
        newSaveOnDisk = newSaveOnDisk || onDisk != firstSave;

        startAgain(static_cast<double>(std::time(nullptr)) + 1);
        ASSERT_TRUE(settle());
        EXPECT_FALSE(onScreen(XMLInfo::getInfo(JsonData::kChangedSaveText)));
        EXPECT_TRUE(apptest::readFile(save) == onDisk) << "the save on disk was replaced";
        EXPECT_EQ(unfinishedWrites(home.path()), std::vector<std::string>{});
        endGame();
    }
    // The kills reached the end's save: once it is in place, before its check value is.
    EXPECT_TRUE(newSaveOnDisk) << ::testing::PrintToString(killedAt);
}

// A game killed at any file it writes while it goes back to the tables it
// ships with (tables kept in the home are of another kind, their versions
// stored): a version on disk always has its table file beside it, so the
// game never keeps a version of a table it no longer has (the server would
// never send that table again). The run that is not killed lets go of them
// all.
TEST_F(KilledTowerTest, AGameKilledWhileItGoesBackToTheShippedTablesKeepsNoVersionWithoutItsFile) {
    const std::filesystem::path bundle = TOWER_BUNDLE_DIR;
    const std::pair<std::string, std::string> kept[] = {
        {"sys_task", "sys_shop"}, {"sys_floor_zh-Hans", "sys_newFloor"}, {"sys_config", "sys_weibo"}};
    const std::filesystem::path defaultsFile = home.path() / platform::UserDefaults::kFileName;
    writeHomeToKill([&] {
        for (const auto& [name, other] : kept) {
            std::filesystem::copy_file(bundle / other, home.documents() / name);
            platform::UserDefaults(defaultsFile).set(name, platform::Value("7"));
        }
    });
    int killed = 0;
    for (int commit = 1; commit < 100; ++commit) {
        ProgramRun run = runKilledAt(commit);
        const bool ended = run.status == 0;
        if (!ended) {
            ASSERT_EQ(run.status, 128 + SIGKILL) << (run.lines.empty() ? "" : run.lines.back());
            ++killed;
        }
        SCOPED_TRACE(ended ? std::string("the run not killed") : "killed at file " + std::to_string(commit));
        platform::UserDefaults defaults(defaultsFile);
        for (const auto& [name, other] : kept) {
            const bool stored = !defaults.get(name).isNull();
            if (stored) {
                EXPECT_TRUE(std::filesystem::exists(home.documents() / name)) << name;
            }
            if (ended) {
                EXPECT_FALSE(stored) << name;
                EXPECT_FALSE(std::filesystem::exists(home.documents() / name)) << name;
            }
        }
        if (ended) break;
    }
    EXPECT_GE(killed, 1);
}

// A sandbox (a container, Flatpak's, systemd-nspawn) gives the game the same
// small process id at every start, and the game writes its files in the
// same order, so a write killed in one run left the very temporary name the
// next run's write of that file makes. Each run is the second process of a
// namespace of its own (`timeout` the first), so the game is process 2 every
// time, killed at each file it writes in turn; the start after the kill
// puts its save in place anew, no write fails for a taken name, and no
// temporary file stays.
TEST_F(KilledTowerTest, InASandboxEachStartAfterAKillSavesAgain) {
    const std::string sandbox = pidNamespacePrefix();
    if (sandbox.empty())
        GTEST_SKIP() << "no process-id namespace here: unshare --pid needs root or user namespaces";
    writeHomeToKill();
    const std::filesystem::path save = home.documents() / JsonData::kSaveFile;
    auto saveFileId = [&save] {
        struct stat st {};
        return ::stat(save.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    int killed = 0;
    for (int commit = 1; commit < 100; ++commit) {
        ProgramRun run = runKilledAt(commit, sandbox);
        if (run.status == 0) break; // the run writes fewer files: each was tried
        ASSERT_EQ(run.status, 128 + SIGKILL) << (run.lines.empty() ? "" : run.lines.back());
        std::vector<std::string> left = unfinishedWrites(home.path());
        ASSERT_FALSE(left.empty()) << "killed at a rename, its file left";
        for (const std::string& name : left)
            ASSERT_NE(name.find(".tmp-2-"), std::string::npos) << name << ": the game was not process 2";
        SCOPED_TRACE("killed before " + ::testing::PrintToString(left) + " was put in place");
        ++killed;
        const ino_t before = saveFileId();
        ProgramRun next = runTower(shortRun(), sandbox, kEndBoundSeconds);
        EXPECT_EQ(next.status, 0) << (next.lines.empty() ? "" : next.lines.back());
        for (const std::string& line : next.lines)
            EXPECT_EQ(line.find("File exists"), std::string::npos) << line;
        EXPECT_FALSE(next.has("changed outside the game"));
        EXPECT_NE(saveFileId(), before) << "the save was not put in place anew";
        EXPECT_EQ(unfinishedWrites(home.path()), std::vector<std::string>{});
    }
    EXPECT_GE(killed, 4) << "the runs write the save, its backup, the defaults and the counters";
}

// SIGTERM while the scene's floor art is still coming from a slow art
// server (a byte every two seconds, its bundle lacking the shop's art): the
// downloads stop, and the game ends at once as a quit does, saved. The
// server sees the picture's client go with the program, when it has sent
// less than a quarter of the picture: a game that waited for the download
// would end at the download's own time-out (60 s), with more than a quarter sent.
TEST_F(TowerProgramTest, SigtermEndsTheGameWhileTheScenesArtIsStillComing) {
    writeTowerSave();
    endGame();
    // The bundle less the shop's floor art, every other file a link to the build's.
    TempHome bundle;
    const std::filesystem::path built = TOWER_BUNDLE_DIR;
    for (const auto& entry : std::filesystem::directory_iterator(built))
        if (entry.path().filename() != "art")
            std::filesystem::create_symlink(entry.path(), bundle.path() / entry.path().filename());
    std::filesystem::create_directory(bundle.path() / "art");
    for (const auto& entry : std::filesystem::directory_iterator(built / "art"))
        if (entry.path().filename().string().rfind("6001_f", 0) != 0)
            std::filesystem::create_symlink(entry.path(), bundle.path() / "art" / entry.path().filename());
    testserver::Response slow = testserver::Response::ok(std::string(100, 'x'), "image/png");
    slow.trickle = std::chrono::seconds(2);
    server.server().setFallback([slow](const testserver::Request& request) {
        return request.path.find("/Floors/6001_f") != std::string::npos ? slow : testserver::Response::error(404);
    });
    writeSettings(home.path() / "server.json", server.gameHost());
    const std::filesystem::path save = home.documents() / JsonData::kSaveFile;
    const std::string before = apptest::readFile(save);

    RunningTower tower(playing() + " --settings " + (home.path() / "server.json").string() + " --bundle " +
                       bundle.path().string());
    ASSERT_EQ(server.server().requestsFor("/res//hd/Floors/6001_f@2x.png", 1, kLongestWait).size(), 1u);
    ProgramRun run = tower.end(SIGTERM, kEndBoundSeconds);
    EXPECT_EQ(run.status, 128 + SIGTERM);
    EXPECT_TRUE(run.has("tower: ended by SIGTERM, as when the player quits"));
    EXPECT_EQ(sceneLineOf(run).rfind("scene: 4 floors, coins 1234, gems 17, ", 0), 0u) << sceneLineOf(run);
    EXPECT_TRUE(apptest::readFile(save) != before) << "saved on the way out";
    std::vector<testserver::Departure> gone = server.server().departures(1, kLongestWait);
    ASSERT_EQ(gone.size(), 1u) << "the picture's client did not go";
    EXPECT_LT(gone[0].sent, gone[0].size / 4);
}

// The error lines the game keeps go out in a report at its end, once a
// check of the reachability host on the report queue says it can be
// reached; that host is on a network that drops packets (it never answers
// a connect), and the server holds the login. SIGTERM ends the game,
// headless and in the window, as a quit: the check under way is stopped,
// and nothing the game started reaches its run loop once the loop is gone
// (the sanitizer, looking also at stacks that have returned, finds
// nothing). The line waits in the home for the next report. (That the end
// does not wait for the check's connect, whose time-out is 5 s, is timed by
// BM_HostileInput/Reachability, whose report waits for that host too.)
TEST_F(TowerProgramTest, SigtermEndsTheGameAtOnceWhileItsReportWaitsForAHostThatNeverAnswers) {
    UnansweringPort silent;
    ASSERT_GT(silent.port(), 0);
    writeTowerSave();
    endGame();
    const std::filesystem::path errors = home.documents() / DataError::kFileName;
    std::ofstream(errors) << R"({"2024010112": ["a line waiting for its report"]})";
    writeSettings(home.path() / "server.json", server.gameHost(), silent.address());
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string sanitizer =
        "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_stack_use_after_return=1";
    XDisplay display;
    struct Case {
        const char* what;
        std::string args, environment;
    };
    // Headless at scale 1: the end's screenshot, which has nothing to do
    // with the connect, costs a quarter of the pixels.
    std::vector<Case> cases = {{"headless", playing() + " --scale 1", sanitizer}};
    if (display.ok())
        cases.push_back({"window", "--home " + home.path().string(),
                         sanitizer + " SDL_AUDIODRIVER=dummy WAYLAND_DISPLAY= DISPLAY=" + display.name()});
    else
        std::cout << "the window's end is not tried: " << display.error() << "\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.clearRequests();
        server.enqueueFault(testserver::GameFault::delayed(std::chrono::seconds(10)));
        RunningTower tower(c.args + " --settings " + (home.path() / "server.json").string(), c.environment);
        ASSERT_TRUE(tower.readUntil("tables: "));
        ASSERT_EQ(server.server().requestsFor(testserver::GameServer::kPath, 1, kLongestWait).size(), 1u)
            << "the login was not asked for";
        ProgramRun run = tower.end(SIGTERM, kEndBoundSeconds);
        EXPECT_EQ(run.status, 128 + SIGTERM) << ::testing::PrintToString(run.lines);
        EXPECT_TRUE(run.has("tower: ended by SIGTERM, as when the player quits"));
        for (const char* fault : {"AddressSanitizer", "runtime error", "a job failed"})
            EXPECT_FALSE(run.has(fault)) << fault;
        EXPECT_NE(apptest::readFile(errors).find("a line waiting for its report"), std::string::npos);
    }
}

// Two games on one home would each write over what the other saved: the
// second start says so and ends, having loaded no font (FC_DEBUG makes the
// font library say when it reads its configuration); the home is free again
// once the first is gone, even when it died.
TEST_F(TowerProgramTest, ASecondGameOnAHomeInUseIsRefusedUntilTheFirstIsGone) {
    endGame();
    RunningTower first(playing());
    ASSERT_TRUE(first.readUntil("tables: "));
    std::ofstream(home.documents() / ".info.json.tmp-1-0") << "a save on its way";
    ProgramRun second = runProgram("--headless --run 0 --home " + home.path().string() + " --shot " +
                                       (home.path() / "second.png").string(),
                                   "FC_DEBUG=1024");
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(second.lines,
              std::vector<std::string>{"tower: another game is running on the home folder " + home.path().string()});
    // What the first game writes is left alone, unfinished or not.
    EXPECT_TRUE(std::filesystem::exists(home.documents() / ".info.json.tmp-1-0"));
    first.end(SIGKILL);

    startAgain(kStart);
    EXPECT_NE(scene(), nullptr);
}

TEST_F(TowerProgramTest, ADisplayWithoutAServerOrMissingSettingsStillPlayHeadless) {
    // A display named where no X server runs: one line, then headless.
    ProgramRun run = runTower("--run 1 --home " + home.path().string() + " --shot " + shot().string() +
                                  " --settings " + (home.path() / "none.json").string(),
                              "DISPLAY=" + displayNobodyServes() + " WAYLAND_DISPLAY=");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.has("running headless"));
    EXPECT_TRUE(run.has("settings not read"));
    EXPECT_EQ(sceneLineOf(run).rfind("scene: 2 floors", 0), 0u);
}

// The window side (SDL and the libraries behind it) is a module loaded only
// for a window: a headless run never maps it.
TEST_F(TowerProgramTest, AHeadlessRunLoadsNoWindowLibraries) {
    ProgramRun run = runTower(headless(), "LD_DEBUG=files");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.has("file=libcairo")) << "the loader's report is there";
    EXPECT_FALSE(run.has("file=libSDL2"));
    EXPECT_FALSE(run.has("tower-window"));
}

// On a display the program loads its window module and shows the first
// frame; TOWER_FIRST_FRAME makes it say when and end there.
TEST_F(TowerProgramTest, OnADisplayTheWindowShowsItsFirstFrame) {
    XDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no X display to open a window on: " << display.error();
    ProgramRun run =
        runTower("--home " + home.path().string(),
                 "TOWER_FIRST_FRAME=1 SDL_AUDIODRIVER=dummy WAYLAND_DISPLAY= DISPLAY=" + display.name());
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.has("tower: first frame ")) << (run.lines.empty() ? "" : run.lines.back());
    EXPECT_FALSE(run.has("running headless"));
}

// TOWER_STEP_REPORT times the window's turns: at its end the program lists
// the turns of at least the threshold (the first picture and the game's
// start, all that a run of no time has) and then the longest of them all,
// with the start of main on the monotonic clock.
TEST_F(TowerProgramTest, TheStepReportListsTheWindowsTurnsAtItsEnd) {
    XDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no X display to open a window on: " << display.error();
    ProgramRun run =
        runTower("--run 0 --home " + home.path().string(),
                 "TOWER_STEP_REPORT=1 SDL_AUDIODRIVER=dummy WAYLAND_DISPLAY= DISPLAY=" + display.name());
    EXPECT_EQ(run.status, 0);
    std::vector<double> listed;
    double longest = -1, at = -1, started = -1;
    long long steps = 0;
    std::size_t sceneLine = run.lines.size(), longestLine = 0;
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        const char* line = run.lines[i].c_str();
        double ms = 0;
        if (std::sscanf(line, "tower: step %lf ms at", &ms) == 1) listed.push_back(ms);
        if (std::sscanf(line,
                        "tower: longest step %lf ms at %lf ms after the start of main, of %lld steps; "
                        "main started at %lf s of the monotonic clock",
                        &longest, &at, &steps, &started) == 4)
            longestLine = i;
        if (run.lines[i].rfind("scene:", 0) == 0) sceneLine = i;
    }
    ASSERT_GT(steps, 0) << (run.lines.empty() ? "" : run.lines.back());
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(*std::max_element(listed.begin(), listed.end()), longest);
    EXPECT_GT(at, 0);
    EXPECT_GT(started, 0);
    EXPECT_GT(longestLine, sceneLine) << "the report comes when the game has ended";
}

// SIGTERM ends the window's game as the player's close of the window does,
// after the task at hand (here the signal may come before the game's first
// turn): the program says so, and the next start takes the save as the
// game's own.
TEST_F(TowerProgramTest, SigtermEndsTheWindowAsAQuit) {
    XDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no X display to open a window on: " << display.error();
    writeTowerSave();
    endGame();
    RunningTower tower("--home " + home.path().string(),
                       "SDL_AUDIODRIVER=dummy WAYLAND_DISPLAY= DISPLAY=" + display.name());
    ASSERT_TRUE(tower.readUntil("tables: "));
    ProgramRun run = tower.end(SIGTERM, kEndBoundSeconds);
    EXPECT_EQ(run.status, 128 + SIGTERM);
    EXPECT_FALSE(run.has("running headless"));
    EXPECT_TRUE(run.has("tower: ended by SIGTERM, as when the player quits"));

    startAgain(static_cast<double>(std::time(nullptr)) + 1);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(onScreen(XMLInfo::getInfo(JsonData::kChangedSaveText)));
    EXPECT_EQ(scene()->floorCount(), 4);
    EXPECT_EQ(scene()->menuBar()->coins(), 1234);
}

// Without an audio device the window's game plays on, silent, and says so
// in one warning line of its own: ALSA's library, which would first print
// lines of its own about the missing card, is kept quiet. (An ALSA device
// that does not exist stands for a machine without a sound card.)
TEST_F(TowerProgramTest, WithoutAnAudioDeviceTheWindowSaysSoInOneWarning) {
    XDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no X display to open a window on: " << display.error();
    writeSettings(home.path() / "server.json", server.gameHost());
    ProgramRun run = runTower(
        "--run 1 --home " + home.path().string() + " --settings " + (home.path() / "server.json").string(),
        "SDL_AUDIODRIVER=alsa AUDIODEV=tower-test-no-such-device WAYLAND_DISPLAY= DISPLAY=" + display.name());
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.has("running headless"));
    std::vector<std::string> sound;
    for (const auto& line : run.lines)
        if (line.find("ALSA") != std::string::npos || line.find("Sound") != std::string::npos)
            sound.push_back(line);
    ASSERT_EQ(sound.size(), 1u) << ::testing::PrintToString(sound);
    EXPECT_EQ(sound[0].rfind("[warning] Sound: no audio device", 0), 0u) << sound[0];
}

TEST_F(TowerProgramTest, HelpAndVersionAnswerAndEnd) {
    ProgramRun help = runTower("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.has("--headless"));
    EXPECT_TRUE(help.has("the wheel scrolls"));
    ProgramRun version = runTower("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.has("tower "));
}
