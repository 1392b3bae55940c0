// The whole program as a player meets it, timed from outside: `tower`
// started as a process on a home holding a 100-floor tower.
//   - Headless: `tower --headless --run 0` until it exits (the game starts
//     from the save, its picture is written, it saves on leaving).
//   - Window: on a private Xvfb, until the window shows its first frame
//     (TOWER_FIRST_FRAME=1 makes the program quit right there).
//   - `tower --version`: the floor of any run of the program; the headless
//     run's median over it is printed at the end of the series.
//   - The window's CPU use: CPU seconds per wall second over 10 s, once it
//     has started, (a) on the 100-floor tower with its residents walking,
//     (b) the character panel over a still scene (a two-floor home whose
//     player is still to be made and has taken the day's sign-in reward),
//     (c) on the tower with the window hidden (minimised), and a fresh
//     home (the character panel, the sign-in arrow swinging beside it).
//     One run each.
// Each repetition is one run; the figures to read are the minimum and the
// median over the repetitions. `process_bench --write-home=DIR` only writes
// the 100-floor home into DIR, for timing the program by other means; the
// environment's TOWER_PROGRAM times another build of the program (one that
// finds its bundle beside it).
#include "HundredFloorTower.h"

#include "../tests/shell/XDisplay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Last: Xlib's macros (None, Status, Bool) must not meet the headers above.
#include <X11/Xlib.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kRepetitions = 15;

struct Folders {
    fs::path root = bench::tempFolder();
    fs::path home = root / "home";
    fs::path log = root / "run.log";
    Folders() { bench::writeHundredFloorSave(home, static_cast<double>(std::time(nullptr))); }
    ~Folders() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Folders& folders() {
    static Folders f;
    return f;
}

std::string tail(const fs::path& file) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 600 ? text.substr(text.size() - 600) : text;
}

// Starts the program with `args` and the environment plus `extraEnv`, its
// output to the log; its process id, or 0 when it could not start.
pid_t spawnProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = std::any_of(env.begin(), env.end(),
                                    [&](const std::string& x) { return x.rfind(name + "=", 0) == 0; });
        if (!replaced) env.push_back(entry);
    }
    const char* program = std::getenv("TOWER_PROGRAM");
    std::vector<char*> argv{const_cast<char*>(program != nullptr ? program : TOWER_PROGRAM)}, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, folders().log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed != 0 ? 0 : pid;
}

bool waitForExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the program to its end: the wall time from its start to its end, or
// a negative value when it did not exit with 0.
double runProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = spawnProgram(args, extraEnv);
    if (pid == 0) return -1;
    bool ok = waitForExit(pid);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok ? seconds : -1;
}

// Every run's wall time, by benchmark, for the ratio at the end.
std::map<std::string, std::vector<double>>& seriesTimes() {
    static std::map<std::string, std::vector<double>> times;
    return times;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void timeRuns(benchmark::State& state, const std::string& series, const std::vector<std::string>& args,
              const std::vector<std::string>& env) {
    for (auto _ : state) {
        double seconds = runProgram(args, env);
        if (seconds < 0) {
            state.SkipWithError(("the program failed: " + tail(folders().log)).c_str());
            break;
        }
        state.SetIterationTime(seconds);
        seriesTimes()[series].push_back(seconds);
    }
}

XDisplay& display() {
    static XDisplay display;
    return display;
}

void BM_HeadlessProcess(benchmark::State& state) {
    const Folders& f = folders();
    timeRuns(
        state, "headless",
        {"--headless", "--run", "0", "--home", f.home.string(), "--shot", (f.root / "shot.png").string()},
        {});
}

void BM_WindowFirstFrame(benchmark::State& state) {
    if (!display().ok()) {
        state.SkipWithError(("no X display: " + display().error()).c_str());
        return;
    }
    timeRuns(state, "window", {"--home", folders().home.string()},
             {"DISPLAY=" + display().name(), "TOWER_FIRST_FRAME=1"});
}

void BM_VersionProcess(benchmark::State& state) {
    timeRuns(state, "version", {"--version"}, {});
}

// The window of the given name on the display is unmapped, as a minimised window is.
bool hideWindowNamed(const std::string& displayName, const std::string& name) {
    Display* d = XOpenDisplay(displayName.c_str());
    if (d == nullptr) return false;
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    bool hidden = false;
    if (XQueryTree(d, root, &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            char* title = nullptr;
            if (XFetchName(d, children[i], &title) != 0 && title != nullptr) {
                if (name == title) {
                    XUnmapWindow(d, children[i]);
                    hidden = true;
                }
                XFree(title);
            }
        }
        if (children != nullptr) XFree(children);
    }
    XSync(d, False);
    XCloseDisplay(d);
    return hidden;
}

// CPU seconds (user and system) the process used so far.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The window's CPU use over 10 s once it has settled: 0 the tower, 1 the
// character panel over a still scene, 2 the tower hidden, 3 a fresh home.
void BM_WindowCpu(benchmark::State& state) {
    constexpr double kSettle = 4, kMeasure = 10;
    if (!display().ok()) {
        state.SkipWithError(("no X display: " + display().error()).c_str());
        return;
    }
    const int scene = static_cast<int>(state.range(0));
    fs::path home = folders().root / ("cpu-home-" + std::to_string(scene));
    std::error_code ec;
    fs::remove_all(home, ec);
    if (scene == 1)
        bench::writeTowerSave(home, static_cast<double>(std::time(nullptr)), 2, false);
    else if (scene == 3)
        fs::create_directories(home / "Documents");
    else
        fs::copy(folders().home, home, fs::copy_options::recursive, ec);
    for (auto _ : state) {
        pid_t pid = spawnProgram({"--home", home.string(), "--run", std::to_string(kSettle + kMeasure + 3)},
                                 {"DISPLAY=" + display().name()});
        if (pid == 0) {
            state.SkipWithError("the program did not start");
            break;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettle));
        if (scene == 2 && !hideWindowNamed(display().name(), "tower")) {
            kill(pid, SIGTERM);
            waitForExit(pid);
            state.SkipWithError("no window named tower to hide");
            break;
        }
        if (scene == 2) std::this_thread::sleep_for(std::chrono::seconds(1)); // the background path runs
        double before = cpuSeconds(pid);
        auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kMeasure));
        double used = cpuSeconds(pid) - before;
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        waitForExit(pid);
        state.SetIterationTime(wall);
        state.counters["cpu_per_wall"] = used / wall;
    }
    fs::remove_all(home, ec);
}

// One run per repetition, timed by the run's wall time.
void asProcessRuns(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(kRepetitions)
        ->ComputeStatistics(
            "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true);
}

} // namespace

int main(int argc, char** argv) {
    const std::string writeHome = "--write-home=";
    if (argc == 2 && std::string(argv[1]).rfind(writeHome, 0) == 0) {
        bench::writeHundredFloorSave(std::string(argv[1]).substr(writeHome.size()),
                                     static_cast<double>(std::time(nullptr)));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& times = seriesTimes();
    if (times.count("headless") && times.count("version")) {
        double headless = median(times["headless"]), version = median(times["version"]);
        std::printf("headless run median %.1f ms, tower --version median %.1f ms: %.2f times\n",
                    headless * 1000, version * 1000, version > 0 ? headless / version : 0);
    }
    return 0;
}

BENCHMARK(BM_VersionProcess)->Apply(asProcessRuns);
BENCHMARK(BM_HeadlessProcess)->Apply(asProcessRuns);
BENCHMARK(BM_WindowFirstFrame)->Apply(asProcessRuns);
BENCHMARK(BM_WindowCpu)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
