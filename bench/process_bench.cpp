// The whole program as a player meets it, timed from outside: `tower`
// started as a process on a home holding a 100-floor tower.
//   - Headless: `tower --headless --run 0` until it exits (the game starts
//     from the save, its picture is written, it saves on leaving).
//   - Window: on a private Xvfb, until the window shows its first frame
//     (TOWER_FIRST_FRAME=1 makes the program quit right there).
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
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs the program with `args` and the environment plus `extraEnv`, its
// output to the log; the wall time from its start to its end, or a negative
// value when it did not exit with 0.
double runProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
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
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void timeRuns(benchmark::State& state, const std::vector<std::string>& args,
              const std::vector<std::string>& env) {
    for (auto _ : state) {
        double seconds = runProgram(args, env);
        if (seconds < 0) {
            state.SkipWithError(("the program failed: " + tail(folders().log)).c_str());
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_HeadlessProcess(benchmark::State& state) {
    const Folders& f = folders();
    timeRuns(
        state,
        {"--headless", "--run", "0", "--home", f.home.string(), "--shot", (f.root / "shot.png").string()},
        {});
}

void BM_WindowFirstFrame(benchmark::State& state) {
    static XDisplay display;
    if (!display.ok()) {
        state.SkipWithError(("no X display: " + display.error()).c_str());
        return;
    }
    timeRuns(state, {"--home", folders().home.string()},
             {"DISPLAY=" + display.name(), "TOWER_FIRST_FRAME=1"});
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
    return 0;
}

BENCHMARK(BM_HeadlessProcess)->Apply(asProcessRuns);
BENCHMARK(BM_WindowFirstFrame)->Apply(asProcessRuns);
