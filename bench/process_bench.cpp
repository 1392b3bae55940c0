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
//   - Hostile inputs (in a build with the tests, whose game server serves
//     them): the window on a small tower against a game server run by the
//     benchmark, for the largest input of each kind of the game's table of
//     hostile inputs and a real one (HostileInputs.h), each met as a player
//     meets it: at login (the data-file check, a failed action's message, a
//     reward and the update prompt, the server's copy of the save, a login
//     result in every answer; held by the server until the game has
//     started), a server that says the login is gone in every answer (the
//     logins counted), the announcement page and the recommended apps' icons opened
//     from the settings, the notice board's texts and pictures from its
//     button, the look shop from the player card (and again from the list it
//     kept, the server gone), players to recruit in every answer (the window
//     sent to the background and back until 25 of the batches it sends on
//     its return were answered), the answers the game keeps across runs with
//     a new table version in every answer (the window sent to the background
//     and back), 100 discount offers an earlier version kept in the user
//     defaults (the window sent to the background and back every 4 s, the
//     bytes the main thread writes counted), and a game host that takes no connection
//     from the start, all by taps. Counters: the longest turn of the window's loop
//     that began once the server had sent the input (TOWER_STEP_REPORT; the
//     game's own start is left out, but for the game host), the process's
//     peak resident memory and the time from SIGTERM, once the game has taken
//     in the input, to its end; the look shop's longest turn from the kept
//     list, the notice pictures' bytes on disk. One run each.
// Each repetition is one run; the figures to read are the minimum and the
// median over the repetitions. `process_bench --write-home=DIR` only writes
// the 100-floor home into DIR, for timing the program by other means; the
// environment's TOWER_PROGRAM times another build of the program (one that
// finds its bundle beside it).
#include "HundredFloorTower.h"
#ifdef TOWER_HOSTILE_INPUTS
#include "HostileInputs.h"
#endif

#include "../tests/shell/XDisplay.h"

#include "shell/MenuView.h"

#include "controller/DataError.h"

#include "ui/Image.h"

#include "platform/UserDefaults.h"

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
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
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

// The window of the given name on the display is unmapped, as a minimised
// window is (`shown` false), or mapped again, as it is restored.
bool showWindowNamed(const std::string& displayName, const std::string& name, bool shown = true) {
    Display* d = XOpenDisplay(displayName.c_str());
    if (d == nullptr) return false;
    std::vector<Window> windows = windowsNamed(d, name);
    for (Window w : windows)
        shown ? XMapWindow(d, w) : XUnmapWindow(d, w);
    XSync(d, False);
    XCloseDisplay(d);
    return !windows.empty();
}

bool hideWindowNamed(const std::string& displayName, const std::string& name) {
    return showWindowNamed(displayName, name, false);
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
        const auto [px, py] = moveTo(x, y);
        for (int type : {ButtonPress, ButtonRelease}) {
            sendButton(type, Button1, px, py);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // The pointer moves to the point and the wheel turns down that many
    // notches: the list under the pointer shows what is below.
    void wheelDown(double x, double y, int notches) {
        const auto [px, py] = moveTo(x, y);
        for (int i = 0; i < notches; ++i) {
            sendButton(ButtonPress, Button5, px, py);
            sendButton(ButtonRelease, Button5, px, py);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // The finger drags from one point to the other as a player's does: down,
    // moving in `steps` even steps a frame apart (60 a second), and up while
    // still moving, so that what it dragged goes on moving a while.
    void drag(double x0, double y0, double x1, double y1, int steps) {
        const auto [px, py] = moveTo(x0, y0);
        sendButton(ButtonPress, Button1, px, py);
        std::pair<int, int> at{px, py};
        for (int i = 1; i <= steps; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
            const double f = static_cast<double>(i) / steps;
            at = moveTo(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, Button1Mask);
            XSync(display_, False);
        }
        sendButton(ButtonRelease, Button1, at.first, at.second);
    }

    // The window is unmapped, as a minimised window is (the game goes to the
    // background, and its title says so), or mapped again, as a restored one is.
    void setShown(bool shown) {
        if (shown)
            XMapWindow(display_, window_);
        else
            XUnmapWindow(display_, window_);
        XSync(display_, False);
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
    // The pointer moves to the point of the game's screen; where that is in the window.
    // With `buttons` (Button1Mask), the pointer moves with the button held.
    std::pair<int, int> moveTo(double x, double y, unsigned buttons = 0) {
        XWindowAttributes a;
        XGetWindowAttributes(display_, window_, &a);
        const double k = std::min(a.width / kScreenWidth, a.height / kScreenHeight);
        XEvent e{};
        e.xmotion.type = MotionNotify;
        e.xmotion.window = window_;
        e.xmotion.x = static_cast<int>((a.width - kScreenWidth * k) / 2 + x * k);
        e.xmotion.y = static_cast<int>((a.height - kScreenHeight * k) / 2 + y * k);
        e.xmotion.state = buttons;
        e.xmotion.same_screen = True;
        XSendEvent(display_, window_, True, PointerMotionMask, &e);
        return {e.xmotion.x, e.xmotion.y};
    }

    // One press or release of a mouse button at a point of the window (the
    // wheel's notches are the buttons 4 and 5).
    void sendButton(int type, unsigned button, int px, int py) {
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.window = window_;
        e.xbutton.x = px;
        e.xbutton.y = py;
        e.xbutton.button = button;
        e.xbutton.state = type == ButtonRelease ? Button1Mask << (button - Button1) : 0;
        e.xbutton.same_screen = True;
        XSendEvent(display_, window_, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
        XSync(display_, False);
    }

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

// A figure of the process's memory in megabytes ("VmRSS:", "VmHWM:"), or -1.
double statusMegabytes(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024;
    return -1;
}

// The resident memory of the process in megabytes (VmRSS), or -1.
double residentMegabytes(pid_t pid) {
    return statusMegabytes(pid, "VmRSS:");
}

// The height of the centre of a panel's close button: the bottom centre's
// (the art "qy_btn_close1.png", 1 point above the screen's foot, where the
// menu's own stands too).
double closeButtonY() {
    static const double closeY = [] {
        ui::ImagePtr art = ui::Image::fromFile(std::string(TOWER_BUNDLE_DIR) + "/art/qy_btn_close1.png", 2);
        return 568 - 1 - (art ? art->size().height : 49) / 2;
    }();
    return closeY;
}

// Opens the menu (☰) and taps one of its items.
void tapMenuItem(GameWindow& window, std::size_t item) {
    window.tap(160, 545); // ☰
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    ui::Point at = MenuView::openOffset(item); // from the centre of the menu's close button
    window.tap(160 + at.x, closeButtonY() + at.y);
}

// Opens the menu (☰), one of its items, and closes the panel the item opened
// with the panel's own close button: the bottom centre's, or the friends'
// ranking's, top right.
void openAndClose(GameWindow& window, std::size_t item) {
    tapMenuItem(window, item);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    if (std::string(MenuView::kNames[item]) == "friends")
        window.tap(300, 14);
    else
        window.tap(160, closeButtonY());
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
}

// The tower dragged as a player drags it with a finger: flicks of 340
// points, each let go while moving so that the tower coasts on (some 500
// points in all), a second apart (a flick that meets the tower still
// coasting stops it, as a finger does). Each moves the tower at least its
// length less its first step (312 points, where the finger passed the
// touch's slop), even when a busy machine hands the window its moves too
// late for it to coast, so that `kFlicksAcross` of them take the
// 100-floor tower (115 points a floor, some 11,200 points to scroll) from
// its foot to its top, or back; the first moves the whole picture, and one
// more at the end moves nothing, which says the tower moved and reached
// its end.
constexpr int kFlicksAcross = 40;

// A flick that shows what is above (`up`: the finger moves down), or below.
void flick(GameWindow& window, bool up) {
    constexpr double kHigh = 120, kLow = 460;
    window.drag(160, up ? kHigh : kLow, 160, up ? kLow : kHigh, 12);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
}

// Drags the tower from its foot to its top or back, flick after flick;
// what went wrong, or nothing: the first flick did not move it, or one
// more at the end still did (it was not there).
std::string dragAcross(GameWindow& window, bool up) {
    const std::string way = up ? "up" : "down";
    std::vector<unsigned long> before = window.pixels();
    flick(window, up);
    const double first = changedShare(before, window.pixels());
    for (int i = 1; i < kFlicksAcross; ++i)
        flick(window, up);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    before = window.pixels();
    flick(window, up);
    // Only the residents and the clouds moved, not the floors.
    const double last = changedShare(before, window.pixels());
    if (first <= 0.5)
        return "the first flick " + way + " changed only " + std::to_string(first) + " of the window";
    if (last >= 0.2)
        return "a flick " + way + " at the end still changed " + std::to_string(last) + " of the window";
    return "";
}

// The window's resident memory on the 100-floor tower: 0 after its first
// minute; 1 the menu session, in its second and its last minute; 2 the
// whole tower dragged up and down, after the first trip, after the last
// and a minute after that; 3 mixed play, the menu session with the whole
// tower dragged up or down after each panel, in its second and last minute.
void BM_WindowMemory(benchmark::State& state) {
    constexpr double kMinute = 60;
    constexpr int kTrips = 3;
    // The window looks at its memory every second and hands its free heap
    // back once it grew past its mark (WindowRun): a wait well past that.
    constexpr double kGiveBack = 12;
    const bool mixed = state.range(0) == 3;
    const bool session = state.range(0) == 1 || mixed;
    const bool drags = state.range(0) == 2;
    double minutes = 10;
    if (const char* given = std::getenv("TOWER_SESSION_MINUTES")) minutes = std::max(2.0, std::atof(given));
    const double length = session ? minutes * kMinute : drags ? 10 * kMinute : kMinute;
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
        // The window's own end comes after the last panel (and drag) that began in time.
        pid_t pid = spawnProgram({"--home", home.string(), "--run", std::to_string(length + 120)},
                                 {"DISPLAY=" + display().name()});
        if (pid == 0) {
            state.SkipWithError("the program did not start");
            break;
        }
        // A minute of the session: the mean of what is resident after each
        // panel of that minute closed (the heap hands back its free pages
        // now and then, so one reading alone depends on when it fell).
        std::vector<double> secondMinute, lastMinute, afterTrips;
        if (drags) {
            std::this_thread::sleep_for(std::chrono::seconds(4)); // the splash goes
            GameWindow window(display().name(), "tower");
            std::string failed = window.ok() ? "" : "no window named tower";
            for (int trip = 0; failed.empty() && trip < kTrips; ++trip) {
                failed = dragAcross(window, true);
                if (failed.empty()) failed = dragAcross(window, false);
                std::this_thread::sleep_for(std::chrono::duration<double>(kGiveBack));
                afterTrips.push_back(residentMegabytes(pid));
            }
            if (!failed.empty()) {
                kill(pid, SIGTERM);
                waitForExit(pid);
                state.SkipWithError(failed.c_str());
                break;
            }
            std::this_thread::sleep_for(std::chrono::duration<double>(kMinute));
        } else if (session) {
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
                if (mixed) dragAcross(window, item % 2 == 0); // up, then down after the next panel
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
        if (drags) {
            state.counters["rss_first_trip_mb"] = afterTrips.front();
            state.counters["rss_last_trip_mb"] = afterTrips.back();
            state.counters["rss_minute_later_mb"] = resident;
        } else if (session) {
            state.counters["rss_minute_2_mb"] = mean(secondMinute);
            state.counters["rss_last_minute_mb"] = mean(lastMinute);
            state.counters["growth_mb"] = mean(lastMinute) - mean(secondMinute);
        } else {
            state.counters["rss_mb"] = resident;
        }
    }
    fs::remove_all(home, ec);
}

#ifdef TOWER_HOSTILE_INPUTS

namespace hostile = bench::hostile;

// A small tower past the guide, for the hostile inputs' runs: its player
// has met it once before (meetAgain), so that no banner takes the taps.
const fs::path& hostileHome() {
    static const fs::path home = [] {
        fs::path made = folders().root / "hostile-home";
        bench::writeTowerSave(made, static_cast<double>(std::time(nullptr)), 6, true);
        return meetAgain(made) ? made : fs::path();
    }();
    return home;
}

// Settings that send the game, its data files and its art to `host`; with
// a `reachabilityHost` ("address:port"), the error reports ask whether that
// one can be reached.
void writeHostSettings(const fs::path& file, const std::string& host,
                       const std::string& reachabilityHost = {}) {
    platform::Value settings = platform::Value::Dictionary{};
    settings.set("gameHost", host);
    settings.set("staticHost", host);
    settings.set("artBase", host + "/res/");
    if (!reachabilityHost.empty()) settings.set("reachabilityHost", reachabilityHost);
    std::ofstream(file, std::ios::binary) << settings.toJson();
}

// The height of the centre of a row of the settings' list (0 the first of
// its lower section), with the list scrolled to its end: the panel stands
// 568 − 480 points down, its list 75 points into it and 315 high over 519
// of content, where the section's rows start at 215, 34 points apart.
constexpr double settingsRowY(int row) {
    return (568 - 480) + 75 + 215 + 34 * row + 17 - (519 - 315);
}

// The index of a menu item by its name ("self", "setting", ...).
std::size_t menuItem(const std::string& name) {
    return static_cast<std::size_t>(std::find(MenuView::kNames.begin(), MenuView::kNames.end(), name) -
                                    MenuView::kNames.begin());
}

// The centre of the player card's "更换形象" (the look shop): the card
// stands 568 − 480 points down, the button at (33, 215) in it, 86.4 × 27.9.
constexpr ui::Point kChangeLook{33 + 86.4 / 2, (568 - 480) + 215 + 27.9 / 2};

// The centre of a button beside the tower, `index` from the top (the day's
// mark 0, the tasks 1, the notices 2): each on a board of the art
// "qy_alert_board.png", 2 points from the left edge, 45 down and 37 apart.
ui::Point sideButtonCentre(int index) {
    static const ui::Size board = [] {
        ui::ImagePtr art = ui::Image::fromFile(std::string(TOWER_BUNDLE_DIR) + "/art/qy_alert_board.png", 2);
        return art ? art->size() : ui::Size{40, 35};
    }();
    return {2 + board.width / 2, 45 + 37.0 * index + board.height / 2};
}

// The centre of an alert's right button ("立即去更新" of the update
// prompt): the alert's buttons stand 310 points down, 0.9 of the art
// "qy_btn_blue1.png" in size, 58 points right of the centre.
ui::Point alertApplyCentre() {
    static const double height = [] {
        ui::ImagePtr art = ui::Image::fromFile(std::string(TOWER_BUNDLE_DIR) + "/art/qy_btn_blue1.png", 2);
        return art ? std::trunc(art->size().height * 0.9) : 36.0;
    }();
    return {160 + 58, 310 + height / 2};
}

// The height of the centre of a title of the notice board, `row` from the
// top of its list: the board fills the screen, its list 62 points down,
// a title 30 points high (the open notice's content comes below its title).
constexpr double noticeTitleY(int row) {
    return 62 + 30 * row + 15;
}

// The turns of the window's loop the program reported (TOWER_STEP_REPORT).
struct StepLog {
    std::vector<std::pair<double, double>> steps; // (start, work), ms after main's start, in order
    std::vector<std::pair<double, double>>
        writes; // (start, bytes the main thread wrote), of the turns that wrote
    // (start, syncs, waits on a queue) of the turns that did either; none
    // at all from a build whose report does not count them (countsWaits).
    std::vector<std::tuple<double, double, double>> waits;
    bool countsWaits = false;
    double started = -1; // main's start, s of the monotonic clock; -1: no report

    static StepLog read(const fs::path& log) {
        StepLog out;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            double work = 0, at = 0;
            if (std::sscanf(line.c_str(), "tower: step %lf ms at %lf ms", &work, &at) == 2)
                out.steps.push_back({at, work});
            unsigned long long bytes = 0;
            if (std::sscanf(line.c_str(), "tower: step wrote %llu bytes at %lf ms", &bytes, &at) == 2)
                out.writes.push_back({at, static_cast<double>(bytes)});
            unsigned long long syncs = 0, waits = 0;
            if (std::sscanf(line.c_str(),
                            "tower: step synced %llu times and waited on a queue %llu times at %lf ms",
                            &syncs, &waits, &at) == 3)
                out.waits.emplace_back(at, static_cast<double>(syncs), static_cast<double>(waits));
            if (line.rfind("tower: the steps synced ", 0) == 0) out.countsWaits = true;
            if (std::size_t p = line.find("main started at ");
                p != std::string::npos && line.rfind("tower: ", 0) == 0)
                out.started = std::atof(line.c_str() + p + 16);
        }
        return out;
    }
    // A time of this process's clock in ms after the program's main started.
    double msAfterMain(std::chrono::steady_clock::time_point t) const {
        return (std::chrono::duration<double>(t.time_since_epoch()).count() - started) * 1000;
    }
    // The longest turn that began at or after `fromMs`; 0 when none.
    double longestFrom(double fromMs) const {
        double longest = 0;
        for (const auto& [at, work] : steps)
            if (at >= fromMs) longest = std::max(longest, work);
        return longest;
    }
    // The bytes the main thread wrote in the turns that began at or after
    // `fromMs`: in all, and the most in one turn.
    std::pair<double, double> writtenFrom(double fromMs) const {
        double all = 0, most = 0;
        for (const auto& [at, bytes] : writes)
            if (at >= fromMs) {
                all += bytes;
                most = std::max(most, bytes);
            }
        return {all, most};
    }
    // The syncs and the waits on a queue of the main thread in the turns
    // that began at or after `fromMs`; -1 each from a build that does not count them.
    std::pair<double, double> waitedFrom(double fromMs) const {
        if (!countsWaits) return {-1, -1};
        double syncs = 0, queues = 0;
        for (const auto& [at, s, q] : waits)
            if (at >= fromMs) {
                syncs += s;
                queues += q;
            }
        return {syncs, queues};
    }
};

// Another process writing the same disk as the game: 64 MiB at a time into
// one file, each followed by fdatasync, until it goes (as a loop of `dd
// conv=fdatasync` would). Forked with its block made: the child only makes
// system calls.
class DiskWriter {
  public:
    explicit DiskWriter(fs::path file) : file_(std::move(file)) {
        const std::vector<char> block(1 << 20, 'd');
        pid_ = fork();
        if (pid_ != 0) return;
        for (;;) {
            int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0) _exit(1);
            for (std::size_t done = 0; done < hostile::kDiskWriterBytes; done += block.size())
                if (::write(fd, block.data(), block.size()) < 0) _exit(1);
            ::fdatasync(fd);
            ::close(fd);
        }
    }
    ~DiskWriter() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        fs::remove(file_, ec);
    }
    DiskWriter(const DiskWriter&) = delete;
    DiskWriter& operator=(const DiskWriter&) = delete;
    bool ok() const { return pid_ > 0; }

  private:
    fs::path file_;
    pid_t pid_ = -1;
};

// Waits up to `bound` seconds for the process to end; when it did, the
// most it ever had resident, in megabytes (VmHWM, read until its memory is
// gone). Not the rusage of its end: the program is spawned sharing this
// process's memory until it loads, and that peak would count as its own.
std::optional<double> waitForPeak(pid_t pid, double bound, double* peakSeen = nullptr) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound);
    double peak = -1;
    for (;;) {
        peak = std::max(peak, statusMegabytes(pid, "VmHWM:"));
        if (peakSeen != nullptr) *peakSeen = peak;
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return peak;
        if (done < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() >= until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Waits up to `bound` seconds until the process has taken in what it was
// given: it used less than a tenth of a core over a whole second (the game
// showing a panel over the tower, or the tower itself, uses far less).
bool waitQuiet(pid_t pid, double bound) {
    constexpr double kQuiet = 0.1;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound);
    double before = cpuSeconds(pid);
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        double now = cpuSeconds(pid);
        if (now < 0) return false;
        if (now - before < kQuiet) return true;
        before = now;
    }
    return false;
}

// Waits up to `bound` seconds until the process is quiet as waitQuiet
// finds it, looking at its processor time every 50 ms: when it went
// quiet, the end of the last 50 ms in which it used more than a tenth of a
// core; none when it stayed busy.
std::optional<std::chrono::steady_clock::time_point> quietFrom(pid_t pid, double bound) {
    constexpr auto kStep = std::chrono::milliseconds(50);
    constexpr double kQuiet = 0.1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound);
    std::vector<std::pair<std::chrono::steady_clock::time_point, double>> samples{
        {std::chrono::steady_clock::now(), cpuSeconds(pid)}};
    auto lastBusy = samples.back().first;
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(kStep);
        const double now = cpuSeconds(pid);
        if (now < 0) return std::nullopt;
        const auto at = std::chrono::steady_clock::now();
        if (now - samples.back().second > kQuiet * 0.05) lastBusy = at;
        samples.emplace_back(at, now);
        // A whole second of less than a tenth of a core.
        std::size_t first = samples.size() - 1;
        while (first > 0 && at - samples[first - 1].first <= std::chrono::seconds(1))
            --first;
        if (first > 0 && at - samples[first - 1].first >= std::chrono::seconds(1) &&
            now - samples[first - 1].second < kQuiet)
            return lastBusy;
    }
    return std::nullopt;
}

// The bytes of the files under a folder, in megabytes; 0 when there is none.
double folderMegabytes(const fs::path& folder) {
    std::error_code ec;
    std::uintmax_t bytes = 0;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) bytes += it->file_size(ec);
    return static_cast<double>(bytes) / (1 << 20);
}

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The bounds of a hostile input's run, in seconds.
constexpr double kSettle = 4; // the splash goes, the game has started (at the least)
constexpr double kAfter = 2;  // what the input brings has come, at the least
constexpr double kBusy = 150; // the longest the game may stay busy with the input before the row gives up
constexpr double kEnd = 90;   // the longest the end may take after SIGTERM before the row gives up
// The play after the first answer of a server that logs in again and again,
// or that says the login is gone.
constexpr double kPlay = 30;
// The same for a server that says the login is gone once it held a moment:
// a minute, to count the logins of one.
constexpr double kHeldPlay = 60;
constexpr double kStartUp =
    15; // the play from the first frame on, before the player card, against a game host

// How the player met an input: `failed` says why the player could not meet
// it (the row ends there), `busy` why the game stayed busy with it on the
// way (the row ends the game and fails with what it saw).
struct Meeting {
    std::string failed, busy;
};

// What a player does to meet one kind of input once the game has started
// (the answers at login held until now). `keptFrom` is set when the look
// shop is asked for with the game server gone.
Meeting meetInput(hostile::InputServer& server, hostile::Kind kind, pid_t pid,
                  std::optional<Clock::time_point>& keptFrom, std::map<std::string, double>& figures) {
    using hostile::Kind;
    const auto waitSent = [&server](double seconds) {
        return server.waitSent(
            std::chrono::duration_cast<milliseconds>(std::chrono::duration<double>(seconds)));
    };
    if (hostile::comesAtLogin(kind)) {
        server.release();
        if (kind == Kind::Answer || kind == Kind::RowsFetched) {
            // The check's tables are fetched once the game has taken in the answer.
            const std::string fetched = kind == Kind::Answer ? hostile::kNewerTable : "sys_warehouse";
            if (!server.asked("/xml/" + fetched, 1,
                              std::chrono::duration_cast<milliseconds>(std::chrono::duration<double>(kBusy))))
                return {"the game did not take in the data-file check", {}};
            return {};
        }
        if (!waitSent(10)) return {"the answers after the login did not go out", {}};
        if (kind == Kind::Players) {
            // The player leaves the game for a moment and comes back, again and
            // again: each return sends a batch, whose answer brings players too.
            GameWindow window(display().name(), "tower");
            if (!window.ok()) return {"no window named tower", {}};
            for (std::size_t carried = server.batchesCarried(); carried < hostile::kPlayerBatches;
                 carried = server.batchesCarried()) {
                window.setShown(false);
                std::this_thread::sleep_for(milliseconds(300));
                window.setShown(true);
                if (!server.waitBatchesCarried(carried + 1, milliseconds(20000)))
                    return {"no batch went out on the game's return", {}};
            }
        }
        if (kind == Kind::UpdateAddress) {
            // The prompt is up: the player taps 立即去更新.
            std::this_thread::sleep_for(std::chrono::duration<double>(kAfter));
            if (!waitQuiet(pid, kBusy)) return {{}, "the update prompt kept the game busy"};
            GameWindow window(display().name(), "tower");
            if (!window.ok()) return {"no window named tower", {}};
            const ui::Point apply = alertApplyCentre();
            window.tap(apply.x, apply.y);
        }
        return {};
    }
    GameWindow window(display().name(), "tower");
    if (!window.ok()) return {"no window named tower", {}};
    switch (kind) {
    case Kind::Page:
    case Kind::Picture: {
        const bool page = kind == Kind::Page;
        tapMenuItem(window, menuItem("setting")); // 设置
        std::this_thread::sleep_for(milliseconds(2500));
        window.wheelDown(160, 320, 6);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        window.tap(160, settingsRowY(page ? 4 : 3)); // the announcement, or the recommended apps
        const bool asked =
            page ? server.asked("/view/cooperation.php", 1, milliseconds(10000))
                 : server.asked(hostile::InputServer::iconPath(hostile::kIcons - 1), 1, milliseconds(10000));
        if (!asked) return {page ? "the announcement did not open" : "the recommended apps did not open", {}};
        return {};
    }
    case Kind::NoticeId: {
        const ui::Point button = sideButtonCentre(2);
        window.tap(button.x, button.y); // the notices' button
        if (!server.askedForAction("1060", milliseconds(10000), 2))
            return {"the notice board did not open", {}};
        std::this_thread::sleep_for(std::chrono::duration<double>(kAfter));
        if (!waitQuiet(pid, kBusy)) return {{}, "the notice board kept the game busy"};
        window.tap(160, noticeTitleY(0)); // the first notice, open, closes
        std::this_thread::sleep_for(milliseconds(1200));
        window.tap(160, noticeTitleY(1)); // the second, where the board shows one
        return {};
    }
    case Kind::Notice:
    case Kind::NoticeWord:
    case Kind::NoticeImages: {
        const ui::Point button = sideButtonCentre(2);
        window.tap(button.x, button.y); // the notices' button; the login's batch asked for the board once
        if (!server.askedForAction("1060", milliseconds(10000), 2))
            return {"the notice board did not open", {}};
        if (kind == Kind::NoticeImages) {
            // Every picture of the first notice is on its way (one at a time).
            server.asked(hostile::InputServer::picturePath(server.pictureCount() - 1), 1,
                         std::chrono::duration_cast<milliseconds>(std::chrono::duration<double>(kBusy)));
            if (!waitSent(1)) return {"no picture of the notice board was asked for", {}};
            return {};
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kAfter));
        if (!waitQuiet(pid, kBusy)) return {{}, "the notice board's titles kept the game busy"};
        window.tap(160, noticeTitleY(0)); // the first notice, open, closes
        std::this_thread::sleep_for(milliseconds(1200));
        window.tap(160, noticeTitleY(1)); // the second opens
        if (!server.askedForAction("1061", milliseconds(10000)))
            return {"the second notice did not open", {}};
        if (kind == Kind::NoticeWord && !waitSent(10))
            return {"the second notice's content did not go out", {}};
        return {};
    }
    case Kind::NoticeRead: {
        // What the window holds resident, once the heap could hand back its
        // free pages (the window looks every second).
        const auto resident = [pid] {
            std::this_thread::sleep_for(std::chrono::seconds(12));
            return residentMegabytes(pid);
        };
        const ui::Point button = sideButtonCentre(2);
        window.tap(button.x, button.y); // the notices' button; the login's batch asked for the board once
        if (!server.askedForAction("1060", milliseconds(10000), 2))
            return {"the notice board did not open", {}};
        if (!waitQuiet(pid, kBusy)) return {{}, "the notice board kept the game busy"};
        figures["rss_board_mb"] = resident();
        window.tap(160, noticeTitleY(0)); // the first notice, open, closes
        std::this_thread::sleep_for(milliseconds(1200));
        window.tap(160, noticeTitleY(1)); // the long one opens
        if (!waitSent(10)) return {"the long notice did not go out", {}};
        std::this_thread::sleep_for(std::chrono::duration<double>(kAfter));
        if (!waitQuiet(pid, kBusy)) return {{}, "the long notice kept the game busy"};
        // Read to its end: some 1,000 lines of 16 points, 1,500 points a sweep.
        for (int i = 0; i < 16000 / 1500 * 13 / 10 + 10; ++i) {
            window.drag(160, noticeTitleY(11), 160, noticeTitleY(1), 2);
            std::this_thread::sleep_for(milliseconds(250));
        }
        if (!waitQuiet(pid, kBusy)) return {{}, "reading the long notice kept the game busy"};
        figures["rss_read_mb"] = resident();
        window.tap(160, closeButtonY());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        figures["rss_closed_mb"] = resident();
        return {};
    }
    case Kind::NoticeDecorated: {
        const ui::Point button = sideButtonCentre(2);
        window.tap(button.x, button.y); // the notices' button; the login's batch asked for the board once
        if (!server.askedForAction("1060", milliseconds(10000), 2))
            return {"the notice board did not open", {}};
        if (!waitSent(10)) return {"the notice did not go out", {}};
        // Measured once the game is quiet again.
        const std::optional<Clock::time_point> quiet = quietFrom(pid, kBusy);
        if (!quiet) return {{}, "the notice kept the game busy"};
        figures["measured_ms"] = std::chrono::duration<double, std::milli>(*quiet - *server.sentAt()).count();
        return {};
    }
    case Kind::NoticeLines:
    case Kind::NoticeWords:
    case Kind::NoticeList:
    case Kind::NoticeFallback:
    case Kind::NoticeFallbackDragged: {
        const ui::Point button = sideButtonCentre(2);
        window.tap(button.x, button.y); // the notices' button; the login's batch asked for the board once
        if (!server.askedForAction("1060", milliseconds(10000), 2))
            return {"the notice board did not open", {}};
        if (!waitSent(10)) return {"the notice did not go out", {}};
        std::this_thread::sleep_for(std::chrono::duration<double>(kAfter));
        if (!waitQuiet(pid, kBusy)) return {{}, "the notice kept the game busy"};
        // The player reads it to its end: quick sweeps up the board's list,
        // each carrying it on some 1,500 points, a third as many again as its
        // height needs (the list stops at its end).
        // A notice of no height given is only opened.
        const double height = hostile::noticeShapeHeight(kind);
        const int sweeps = height > 0 ? static_cast<int>(height / 1500 * 1.3) + 10 : 0;
        for (int i = 0; i < sweeps; ++i) {
            window.drag(160, noticeTitleY(11), 160, noticeTitleY(1), 2);
            std::this_thread::sleep_for(milliseconds(250));
        }
        return {};
    }
    case Kind::Looks:
    case Kind::KeptLooks: {
        tapMenuItem(window, menuItem("self")); // the player card
        std::this_thread::sleep_for(milliseconds(2500));
        window.tap(kChangeLook.x, kChangeLook.y);
        if (!server.askedForAction("1013", milliseconds(10000))) return {"the look shop did not open", {}};
        if (!waitSent(10)) return {"the looks on sale did not go out", {}};
        std::this_thread::sleep_for(std::chrono::duration<double>(kAfter));
        if (!waitQuiet(pid, kBusy)) return {{}, "the look shop kept the game busy"};
        // The game server goes away; the shop opens again from the list the game kept.
        window.tap(160, closeButtonY());
        std::this_thread::sleep_for(milliseconds(1500));
        server.goOffline();
        window.tap(kChangeLook.x, kChangeLook.y);
        keptFrom = server.askedForAction("1013", milliseconds(10000), 2);
        if (!keptFrom) return {"the look shop did not open again", {}};
        return {};
    }
    default:
        return {};
    }
}

// Tables/bound, once the row's run is over, on its home: the first frame, in
// ms after the program's main started (a run that quits there), and the end
// after a SIGTERM sent while the game starts (half the first frame's time
// after the spawn), in ms. -1 for a figure that did not come.
std::pair<double, double> timeTheStart(const fs::path& home) {
    const std::vector<std::string> args = {"--home", home.string(), "--settings",
                                           (home / "settings.json").string(), "--run", "60"};
    double firstFrame = -1;
    pid_t pid = spawnProgram(args, {"DISPLAY=" + display().name(), "TOWER_FIRST_FRAME=1"});
    if (pid != 0 && waitForPeak(pid, 60)) {
        std::ifstream log(folders().log);
        for (std::string line; std::getline(log, line);)
            if (std::sscanf(line.c_str(), "tower: first frame %lf ms", &firstFrame) == 1) break;
    }
    double startEnd = -1;
    pid = spawnProgram(args, {"DISPLAY=" + display().name()});
    if (pid != 0) {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::max(50.0, firstFrame / 2)));
        const auto sent = Clock::now();
        kill(pid, SIGTERM);
        if (waitForPeak(pid, kEnd)) {
            startEnd = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        } else {
            kill(pid, SIGKILL);
            waitForPeak(pid, 10);
        }
    }
    return {firstFrame, startEnd};
}

// One kind of hostile input, real or largest, as a player meets it in the
// window on a small tower: the answers at login (the server holds them
// until the game's start is over), the page from the settings' row, the
// icons in the recommended apps' panel opened from the settings, the notice
// board from its button beside the tower, the look shop from the player
// card (then again from what it kept, the game server gone), the game host
// from the start. Read from the log and the process's end:
//   - longest_step_ms: the longest turn of the window's loop (its events,
//     due work and drawing between two waits) that began once the server had
//     sent the input, as the program reports it (TOWER_STEP_REPORT): the
//     game's own start, which is not the input's doing, is left out; what
//     the player's taps opened around it (the panel that shows it) is in,
//     the same for the real input as for the largest. For the game host,
//     every turn of the loop from its first on, the game's start included:
//     the first turn puts up the first frame (the splash), and what the
//     start does on the way (a connect to the host) holds it; for a server
//     that adds its input to every answer (a login, a lost login, data
//     files, gifts), the turns from its first answer on (the player plays
//     for 30 s, then quits) to the end; for Kept/offers, whose offers the
//     home holds from the start, and for LoginLost/cycle, LoginLost/cut and
//     Trips/disk, the turns from the player's first trip to the background on;
//   - logins (LoginLost): the logins the game sent over the run (30 s of
//     play; LoginLost/held 60 s); LoginLost/cycle and LoginLost/cut: those
//     of their play from the first lost login on (600 s, 60 s);
//   - peak_rss_mb: the process's peak resident memory over the whole run;
//   - end_ms: from SIGTERM, once the game has taken in the input (waitQuiet,
//     or after the fixed play of the two above; for the end, as soon as the
//     answers went out, while the game still reads them), to the process's
//     end (Trips/disk: with the disk's other writer still at it);
//   - kept_step_ms (Looks, KeptLooks): the longest turn once the shop was
//     asked for with the game server gone, which shows the list kept in the
//     home;
//   - disk_mb (NoticeImages): what Documents/notice_image holds at the end;
//     (DataFiles) what Documents holds at the end;
//   - defaults_kb (KeptDefaults): the user defaults' file at the end;
//   - first_frame_ms, start_end_ms, start_step_ms (Tables/bound,
//     Tables/rows): the first frame after main's start, the end after a
//     SIGTERM during the start (timeTheStart), and the longest turn of the
//     start (its longest_step_ms counts from once the start has settled).
//     For Tables/rows/download, longest_step_ms holds the turn that judges
//     the tables fetched after the data-file check.
//   - main_written_kb, main_turn_written_kb (Kept/offers, Trips/disk): the
//     bytes the main thread wrote to files (TOWER_STEP_REPORT) in the turns
//     from the login's batch on (Trips/disk: from the first trip on), in all
//     and the most in one turn;
//   - main_syncs, main_waits (Trips/disk): the syncs the main thread waited
//     for and its waits on a queue in the turns from the first trip on (-1
//     from a build whose step report does not count them).
//   - measured_ms (Notice/decorated): from the notice sent to the game
//     quiet again, its text measured;
//   - rss_board_mb, rss_read_mb, rss_closed_mb (Notice/read): what the
//     window holds resident with the board just opened, with its long
//     notice read to its end, and with the board closed.
// A row whose game stays busy with the input for kBusy s, or does not end
// within kEnd s of SIGTERM, fails with what it saw.
void BM_HostileInput(benchmark::State& state, hostile::Kind kind, bool largest) {
    using hostile::Kind;
    if (!display().ok()) {
        state.SkipWithError(("no X display: " + display().error()).c_str());
        return;
    }
    if (hostileHome().empty()) {
        state.SkipWithError(("the program failed: " + tail(folders().log)).c_str());
        return;
    }
    fs::path home = folders().root / "hostile-run";
    for (auto _ : state) {
        std::error_code ec;
        fs::remove_all(home, ec);
        fs::copy(hostileHome(), home, fs::copy_options::recursive, ec);
        if (kind == Kind::KeptOffers)
            platform::UserDefaults(home / platform::UserDefaults::kFileName)
                .set("reward_items", hostile::offersKeptInTheDefaults());
        if (kind == Kind::TablesBound) hostile::writeTablesAtTheirBounds(home);
        if (kind == Kind::RowsKept) hostile::writeTablesOfManyRows(home);
        std::ifstream saved(home / "Documents" / "info.json", std::ios::binary);
        hostile::InputServer server(
            kind, largest,
            std::string((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>()));
        if (!server.start(hostile::comesAtLogin(kind))) {
            state.SkipWithError("the benchmark's server did not start");
            break;
        }
        std::optional<UnansweringPort> busy;
        if (kind == Kind::Reachability && largest) busy.emplace();
        const std::string host = busy ? (busy->port() > 0 ? "http://" + busy->address() : "") : server.host();
        if (host.empty()) {
            state.SkipWithError("no busy port could be made");
            break;
        }
        if (kind == Kind::Reachability) {
            // The report at the end asks about the game host too, for a line that waits for it.
            writeHostSettings(home / "settings.json", host, host.substr(host.find("//") + 2));
            std::ofstream(home / "Documents" / DataError::kFileName) << R"({"2024010112": ["a line"]})";
        } else {
            writeHostSettings(home / "settings.json", host);
        }
        // The game's own end comes after the longest play of a row.
        const double longerPlay = hostile::returnsAgainAndAgain(kind)
                                      ? std::chrono::duration<double>(hostile::returnsPlay(kind)).count() + 120
                                      : 0;
        auto start = Clock::now();
        pid_t pid = spawnProgram({"--home", home.string(), "--settings", (home / "settings.json").string(),
                                  "--run", std::to_string(kBusy + kEnd + 300 + longerPlay)},
                                 {"DISPLAY=" + display().name(), "TOWER_STEP_REPORT=1"});
        if (pid == 0) {
            state.SkipWithError("the program did not start");
            break;
        }
        auto stop = [pid](const std::string& why, benchmark::State& s) {
            kill(pid, SIGKILL);
            waitForPeak(pid, 10);
            s.SkipWithError((why + ": " + tail(folders().log)).c_str());
        };
        std::string trouble; // what kept the game from taking in the input
        std::map<std::string, double> metCounters; // the figures of the player's meeting
        std::optional<Clock::time_point> keptFrom;
        // Kept/offers, LoginLost/cycle, LoginLost/cut: when the player's
        // trips to the background began; their turns are timed from there,
        // past the game's own start.
        std::optional<Clock::time_point> tripsFrom;
        // Trips/disk: the disk's other writer, from the first trip to past the end.
        std::optional<DiskWriter> diskWriter;
        if (kind == Kind::Reachability) {
            // The game starts, then the player opens the player card, which
            // asks the game server, and quits a second later.
            auto until = Clock::now() + std::chrono::seconds(60);
            while (!GameWindow(display().name(), "tower").ok() && Clock::now() < until)
                std::this_thread::sleep_for(milliseconds(100));
            std::this_thread::sleep_for(std::chrono::duration<double>(kStartUp));
            GameWindow window(display().name(), "tower");
            if (!window.ok()) {
                stop("no window named tower", state);
                break;
            }
            tapMenuItem(window, menuItem("self"));
            std::this_thread::sleep_for(std::chrono::seconds(1));
        } else {
            // The game has started once it sent the login's batch (the
            // announcement's version, 1048, is in it) and its splash has gone.
            if (!server.askedForAction("1048", std::chrono::seconds(60))) {
                stop("the game did not log in", state);
                break;
            }
            const auto settled =
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kSettle));
            std::this_thread::sleep_until(std::max(settled, Clock::now() + std::chrono::seconds(2)));
            const Meeting met = meetInput(server, kind, pid, keptFrom, metCounters);
            if (!met.failed.empty()) {
                stop(met.failed, state);
                break;
            }
            trouble = met.busy;
            // Tables/bound, Tables/rows: the home held the tables from the
            // start; its turns are timed once the start has settled.
            if (hostile::keepsTables(kind)) tripsFrom = Clock::now();
            if (kind == Kind::End) {
                // SIGTERM at once: the answers are still on their way in and being read.
            } else if (trouble.empty() && kind == Kind::KeptOffers) {
                // The player switches to another app and back every 4 s.
                const auto until = *server.sentAt() + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(kPlay));
                GameWindow window(display().name(), "tower"); // its title changes in the background
                if (!window.ok()) trouble = "no window named tower";
                tripsFrom = Clock::now();
                while (trouble.empty() && Clock::now() < until) {
                    window.setShown(false);
                    std::this_thread::sleep_for(milliseconds(2000));
                    window.setShown(true);
                    std::this_thread::sleep_for(milliseconds(2000));
                }
            } else if (trouble.empty() && kind == Kind::TripsDisk) {
                // Another process writes the disk; the player switches to
                // another app and back every 3 s, and the end comes with
                // the writer still at it.
                GameWindow window(display().name(), "tower");
                if (!window.ok()) trouble = "no window named tower";
                diskWriter.emplace(folders().root / "disk-writer");
                if (trouble.empty() && !diskWriter->ok()) trouble = "no process to write the disk";
                std::this_thread::sleep_for(std::chrono::seconds(2)); // its first writes are under way
                tripsFrom = Clock::now();
                for (auto next = *tripsFrom; trouble.empty() && next < *tripsFrom + hostile::kDiskPlay;
                     next += hostile::kReturnEvery) {
                    std::this_thread::sleep_until(next);
                    window.setShown(false);
                    std::this_thread::sleep_for(milliseconds(500));
                    window.setShown(true);
                }
                std::this_thread::sleep_for(hostile::kReturnEvery);
            } else if (trouble.empty() && hostile::returnsAgainAndAgain(kind)) {
                // The player switches to another app and back every 3 s,
                // until the row's play from the first lost login on is over
                // (the server loses the first login 61 s on, or at once).
                GameWindow window(display().name(), "tower");
                if (!window.ok()) trouble = "no window named tower";
                tripsFrom = Clock::now();
                const auto giveUp = *tripsFrom + std::chrono::seconds(120);
                for (auto next = *tripsFrom; trouble.empty(); next += hostile::kReturnEvery) {
                    const std::optional<Clock::time_point> lost = server.sentAt();
                    if (lost ? next >= *lost + hostile::returnsPlay(kind) : next >= giveUp) break;
                    std::this_thread::sleep_until(next);
                    window.setShown(false);
                    std::this_thread::sleep_for(milliseconds(500));
                    window.setShown(true);
                }
                if (trouble.empty() && !server.sentAt()) trouble = "the server never said the login was gone";
                if (trouble.empty()) std::this_thread::sleep_until(*server.sentAt() + hostile::returnsPlay(kind));
            } else if (trouble.empty() && (hostile::inEveryAnswer(kind) || hostile::losesTheLogin(kind))) {
                const auto played = [&server](double seconds) {
                    return *server.sentAt() + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(seconds));
                };
                if (kind == Kind::DataFiles || kind == Kind::KeptDefaults) {
                    // The player switches to another app and back: the game
                    // saves and reports, then asks the server again, and the
                    // answers are still coming in at the end.
                    std::this_thread::sleep_until(played(kPlay - 3));
                    if (!hideWindowNamed(display().name(), "tower"))
                        trouble = "no window named tower to hide";
                    std::this_thread::sleep_until(played(kPlay - 1));
                    showWindowNamed(display().name(), "tower");
                }
                std::this_thread::sleep_until(played(kind == Kind::LoginLostHeld ? kHeldPlay : kPlay));
            } else if (trouble.empty()) {
                std::this_thread::sleep_for(std::chrono::duration<double>(kAfter));
                if (!waitQuiet(pid, kBusy))
                    trouble = "the game was still busy " + std::to_string(static_cast<int>(kBusy)) + " s on";
            }
        }
        auto ending = Clock::now();
        kill(pid, SIGTERM);
        double peakSeen = -1;
        std::optional<double> peak = waitForPeak(pid, kEnd, &peakSeen);
        auto ended = Clock::now();
        diskWriter.reset();
        char figures[160];
        if (!peak) {
            kill(pid, SIGKILL);
            waitForPeak(pid, 10);
            std::snprintf(figures, sizeof figures,
                          "the game did not end within %.0f s of SIGTERM (peak %.0f MB%s%s)", kEnd, peakSeen,
                          trouble.empty() ? "" : "; ", trouble.c_str());
            state.SkipWithError(figures);
            break;
        }
        const StepLog steps = StepLog::read(folders().log);
        const std::optional<Clock::time_point> sent = server.sentAt();
        if (steps.started < 0 || (kind != Kind::Reachability && kind != Kind::TripsDisk && !sent)) {
            state.SkipWithError(("no step report: " + tail(folders().log)).c_str());
            break;
        }
        const double from = kind == Kind::Reachability || !sent ? 0 : steps.msAfterMain(*sent);
        const double longest = steps.longestFrom(tripsFrom ? steps.msAfterMain(*tripsFrom) : from);
        const double endMs = std::chrono::duration<double, std::milli>(ended - ending).count();
        if (!trouble.empty()) {
            std::snprintf(figures, sizeof figures, "%s: longest step %.0f ms, peak %.0f MB, end %.0f ms",
                          trouble.c_str(), longest, *peak, endMs);
            state.SkipWithError(figures);
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(ended - start).count());
        state.counters["longest_step_ms"] = longest;
        state.counters["peak_rss_mb"] = *peak;
        state.counters["end_ms"] = endMs;
        if (keptFrom) state.counters["kept_step_ms"] = steps.longestFrom(steps.msAfterMain(*keptFrom));
        for (const auto& [name, figure] : metCounters)
            state.counters[name] = figure;
        if (hostile::returnsAgainAndAgain(kind))
            state.counters["logins"] =
                static_cast<double>(server.timesAsked("1034", *sent, *sent + hostile::returnsPlay(kind)));
        else if (hostile::losesTheLogin(kind))
            state.counters["logins"] = static_cast<double>(server.timesAsked("1034"));
        if (kind == Kind::NoticeImages)
            state.counters["disk_mb"] = folderMegabytes(home / "Documents" / NoticeView::kImageFolder);
        if (kind == Kind::DataFiles) state.counters["disk_mb"] = folderMegabytes(home / "Documents");
        if (kind == Kind::KeptOffers || kind == Kind::TripsDisk) {
            const auto [all, most] =
                steps.writtenFrom(kind == Kind::TripsDisk ? steps.msAfterMain(*tripsFrom) : from);
            state.counters["main_written_kb"] = all / 1024;
            state.counters["main_turn_written_kb"] = most / 1024;
        }
        if (kind == Kind::TripsDisk) {
            const auto [syncs, waits] = steps.waitedFrom(steps.msAfterMain(*tripsFrom));
            state.counters["main_syncs"] = syncs;
            state.counters["main_waits"] = waits;
        }
        if (hostile::keepsTables(kind)) {
            const auto [firstFrame, startEnd] = timeTheStart(home);
            state.counters["first_frame_ms"] = firstFrame;
            state.counters["start_end_ms"] = startEnd;
            state.counters["start_step_ms"] = steps.longestFrom(0);
        }
        if (kind == Kind::KeptDefaults) {
            std::error_code missing;
            const auto bytes = fs::file_size(home / platform::UserDefaults::kFileName, missing);
            state.counters["defaults_kb"] = missing ? -1 : static_cast<double>(bytes) / 1024;
        }
    }
    std::error_code ec;
    fs::remove_all(home, ec);
}

void registerHostileInputs() {
    const auto add = [](const std::string& name, hostile::Kind kind, bool largest) {
        benchmark::RegisterBenchmark(
            ("BM_HostileInput/" + name).c_str(),
            [kind, largest](benchmark::State& state) { BM_HostileInput(state, kind, largest); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    };
    for (hostile::Kind kind : hostile::kKinds) {
        // A shape, or a kind of one row, is one row; a lost login's with the real answers.
        if (hostile::isOneRow(kind)) {
            add(hostile::nameOf(kind), kind, !hostile::losesTheLogin(kind));
            continue;
        }
        for (bool largest : {false, true})
            add(std::string(hostile::nameOf(kind)) + (largest ? "/largest" : "/real"), kind, largest);
        // A lost login in the login's own answer, beside the lost login in every answer after it.
        if (kind == hostile::Kind::LoginLost)
            add(hostile::nameOf(hostile::Kind::LoginLostBehind), hostile::Kind::LoginLostBehind, false);
    }
}

#endif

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
#ifdef TOWER_HOSTILE_INPUTS
    registerHostileInputs();
#endif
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
BENCHMARK(BM_WindowMemory)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
