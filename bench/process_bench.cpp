// The whole program as a player meets it, timed from outside: `tower`
// started as a process on a home holding a 100-floor tower.
//   - Headless: `tower --headless --run 0` until it exits (the game starts
//     from the save, its picture is written, it saves on leaving).
//   - Window: on a private Xvfb, until the window shows its first frame
//     (TOWER_FIRST_FRAME=1 makes the program quit right there).
//   - `tower --version`: the floor of any run of the program; the headless
//     run's median over it is printed at the end of the series.
//   - The window's CPU use: CPU seconds per wall second over 10 s, once it
//     has started, (a) on the 100-floor tower with its residents walking
//     (its home run headless once before, where the banner of the task its
//     floors finished came up, so that none comes up in the window),
//     (b) the character panel over a still scene (a two-floor home whose
//     player is still to be made and has taken the day's sign-in reward),
//     (c) on the tower with the window hidden (minimised), (d) a fresh
//     home (the character panel, the sign-in arrow swinging beside it), and
//     (e) the store opened from the menu (☰, then 宝石) over that tower, with
//     its residents walking in the strips still in sight. One run each.
//   - The window's memory (resident, from /proc), on the 100-floor tower
//     past its banner: (a) after its first minute, its residents walking;
//     (b) in a session that opens and closes every panel of the menu in
//     turn, in the minute after its first and in its last minute (of 10, or
//     TOWER_SESSION_MINUTES; the mean of the readings after each panel
//     closed), and the growth between. One run each.
// Each repetition is one run; the figures to read are the minimum and the
// median over the repetitions. `process_bench --write-home=DIR` only writes
// the 100-floor home into DIR, for timing the program by other means; the
// environment's TOWER_PROGRAM times another build of the program (one that
// finds its bundle beside it).
#include "HundredFloorTower.h"

#include "../tests/shell/XDisplay.h"

#include "shell/MenuView.h"

#include "ui/Image.h"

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
#include <X11/Xutil.h>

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

// The top-level windows of the given name on the display.
std::vector<Window> windowsNamed(Display* d, const std::string& name) {
    std::vector<Window> found;
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, root, &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            char* title = nullptr;
            if (XFetchName(d, children[i], &title) != 0 && title != nullptr) {
                if (name == title) found.push_back(children[i]);
                XFree(title);
            }
        }
        if (children != nullptr) XFree(children);
    }
    return found;
}

// The window of the given name on the display is unmapped, as a minimised window is.
bool hideWindowNamed(const std::string& displayName, const std::string& name) {
    Display* d = XOpenDisplay(displayName.c_str());
    if (d == nullptr) return false;
    std::vector<Window> windows = windowsNamed(d, name);
    for (Window w : windows)
        XUnmapWindow(d, w);
    XSync(d, False);
    XCloseDisplay(d);
    return !windows.empty();
}

// The game's window as a player meets it: taps of the mouse at points of the
// game's screen (320 × 568 points, fitted into the window and centred), and
// the pixels it shows.
class GameWindow {
  public:
    GameWindow(const std::string& displayName, const std::string& name)
        : display_(XOpenDisplay(displayName.c_str())) {
        if (display_ == nullptr) return;
        std::vector<Window> windows = windowsNamed(display_, name);
        if (!windows.empty()) window_ = windows.front();
    }
    ~GameWindow() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    bool ok() const { return window_ != 0; }

    // The pointer moves to the point, the left button goes down and up.
    void tap(double x, double y) {
        XWindowAttributes a;
        XGetWindowAttributes(display_, window_, &a);
        const double k = std::min(a.width / kScreenWidth, a.height / kScreenHeight);
        XEvent e{};
        e.xmotion.type = MotionNotify;
        e.xmotion.window = window_;
        e.xmotion.x = static_cast<int>((a.width - kScreenWidth * k) / 2 + x * k);
        e.xmotion.y = static_cast<int>((a.height - kScreenHeight * k) / 2 + y * k);
        e.xmotion.same_screen = True;
        XSendEvent(display_, window_, True, PointerMotionMask, &e);
        const int px = e.xmotion.x, py = e.xmotion.y;
        for (int type : {ButtonPress, ButtonRelease}) {
            e = XEvent{};
            e.xbutton.type = type;
            e.xbutton.window = window_;
            e.xbutton.x = px;
            e.xbutton.y = py;
            e.xbutton.button = Button1;
            e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            e.xbutton.same_screen = True;
            const long mask = type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;
            XSendEvent(display_, window_, True, mask, &e);
            XSync(display_, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // The window's pixels, row after row.
    std::vector<unsigned long> pixels() {
        XWindowAttributes a;
        XGetWindowAttributes(display_, window_, &a);
        std::vector<unsigned long> out;
        XImage* image = XGetImage(display_, window_, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (image == nullptr) return out;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x)
                out.push_back(XGetPixel(image, x, y));
        }
        XDestroyImage(image);
        return out;
    }

  private:
    static constexpr double kScreenWidth = 320, kScreenHeight = 568;
    Display* display_;
    Window window_ = 0;
};

// The share of the pixels that differ between two pictures of one window.
double changedShare(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
    if (a.empty() || a.size() != b.size()) return 0;
    size_t changed = 0;
    for (size_t i = 0; i < a.size(); ++i)
        changed += a[i] != b[i];
    return static_cast<double>(changed) / static_cast<double>(a.size());
}

// Opens the store from the menu, as a player does: ☰ at the foot of the
// screen, then 宝石 in the menu that opens. The backdrop dims what it
// leaves of the tower and the panel covers the rest, so most of the window
// changes; false when it did not.
bool openStore(const std::string& displayName) {
    GameWindow window(displayName, "tower");
    if (!window.ok()) return false;
    std::vector<unsigned long> before = window.pixels();
    window.tap(160, 545); // ☰
    std::this_thread::sleep_for(std::chrono::seconds(1));
    window.tap(79, 442); // 宝石, when the menu has opened
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return changedShare(before, window.pixels()) > 0.8;
}

// The tower as its player meets it again: the banner of the task its floors
// finished came up in a run before (headless, for its first seconds), so
// none comes up over the tower or takes the taps. False when that run failed.
bool meetAgain(const fs::path& home) {
    return runProgram(
               {"--headless", "--run", "6", "--home", home.string(), "--shot", (home / "shot.png").string()},
               {}) >= 0;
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
// character panel over a still scene, 2 the tower hidden, 3 a fresh home,
// 4 the store over the tower.
void BM_WindowCpu(benchmark::State& state) {
    constexpr double kSettle = 4, kOpen = 2, kMeasure = 10;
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
    if ((scene == 0 || scene == 4) && !meetAgain(home)) {
        state.SkipWithError(("the program failed: " + tail(folders().log)).c_str());
        return;
    }
    for (auto _ : state) {
        pid_t pid =
            spawnProgram({"--home", home.string(), "--run", std::to_string(kSettle + kOpen + kMeasure + 3)},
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
        if (scene == 4 && !openStore(display().name())) {
            kill(pid, SIGTERM);
            waitForExit(pid);
            state.SkipWithError("the store did not open over the tower");
            break;
        }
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

// The resident memory of the process in megabytes (VmRSS), or -1.
double residentMegabytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return -1;
}

// Opens the menu (☰), one of its items, and closes the panel the item opened
// with the panel's own close button: the bottom centre's (the art
// "qy_btn_close1.png", 1 point above the screen's foot, where the menu's own
// stands too), or the friends' ranking's, top right.
void openAndClose(GameWindow& window, std::size_t item) {
    static const double closeY = [] {
        ui::ImagePtr art = ui::Image::fromFile(std::string(TOWER_BUNDLE_DIR) + "/art/qy_btn_close1.png", 2);
        return 568 - 1 - (art ? art->size().height : 49) / 2;
    }();
    window.tap(160, 545); // ☰
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    ui::Point at = MenuView::openOffset(item); // from the centre of the menu's close button
    window.tap(160 + at.x, closeY + at.y);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    if (std::string(MenuView::kNames[item]) == "friends")
        window.tap(300, 14);
    else
        window.tap(160, closeY);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
}

// The window's resident memory on the 100-floor tower: 0 after its first
// minute; 1 the menu session, in its second and its last minute.
void BM_WindowMemory(benchmark::State& state) {
    constexpr double kMinute = 60;
    const bool session = state.range(0) == 1;
    double minutes = 10;
    if (const char* given = std::getenv("TOWER_SESSION_MINUTES")) minutes = std::max(2.0, std::atof(given));
    const double length = session ? minutes * kMinute : kMinute;
    if (!display().ok()) {
        state.SkipWithError(("no X display: " + display().error()).c_str());
        return;
    }
    fs::path home = folders().root / ("memory-home-" + std::to_string(state.range(0)));
    std::error_code ec;
    fs::remove_all(home, ec);
    fs::copy(folders().home, home, fs::copy_options::recursive, ec);
    if (!meetAgain(home)) {
        state.SkipWithError(("the program failed: " + tail(folders().log)).c_str());
        return;
    }
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto since = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        pid_t pid = spawnProgram({"--home", home.string(), "--run", std::to_string(length + 30)},
                                 {"DISPLAY=" + display().name()});
        if (pid == 0) {
            state.SkipWithError("the program did not start");
            break;
        }
        // A minute of the session: the mean of what is resident after each
        // panel of that minute closed (the heap hands back its free pages
        // every few seconds, so one reading alone depends on when it fell).
        std::vector<double> secondMinute, lastMinute;
        if (session) {
            std::this_thread::sleep_for(std::chrono::seconds(4)); // the splash goes
            GameWindow window(display().name(), "tower");
            if (!window.ok()) {
                kill(pid, SIGTERM);
                waitForExit(pid);
                state.SkipWithError("no window named tower");
                break;
            }
            for (std::size_t item = 0; since() < length; item = (item + 1) % MenuView::kNames.size()) {
                openAndClose(window, item);
                const double at = since();
                if (at >= kMinute && at < 2 * kMinute) secondMinute.push_back(residentMegabytes(pid));
                if (at >= length - kMinute) lastMinute.push_back(residentMegabytes(pid));
            }
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double>(kMinute));
        }
        const double resident = residentMegabytes(pid);
        kill(pid, SIGTERM);
        waitForExit(pid);
        state.SetIterationTime(since());
        auto mean = [](const std::vector<double>& v) {
            double sum = 0;
            for (double x : v)
                sum += x;
            return v.empty() ? 0 : sum / static_cast<double>(v.size());
        };
        if (session) {
            state.counters["rss_minute_2_mb"] = mean(secondMinute);
            state.counters["rss_last_minute_mb"] = mean(lastMinute);
            state.counters["growth_mb"] = mean(lastMinute) - mean(secondMinute);
        } else {
            state.counters["rss_mb"] = resident;
        }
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
BENCHMARK(BM_WindowCpu)
    ->Arg(0)
    ->Arg(4)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_WindowMemory)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
