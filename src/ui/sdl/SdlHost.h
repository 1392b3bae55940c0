#pragma once

#include "ui/Compositor.h"
#include "ui/Geometry.h"
#include "ui/Window.h"

#include "platform/Clock.h"
#include "platform/RunLoop.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace ui {

// The game in a desktop window. A run loop on the given clock carries the
// game's timers; the window shows the compositor's picture of the view tree,
// copied onto the window's own surface (no GPU renderer: the picture is
// drawn on the CPU anyway) only when something changed or an animation
// runs, and then only the rectangles that changed. Between turns the host
// sleeps until the next event, the run loop's next timer or post, or (while
// something moves) the next frame. The first picture goes up before the run
// loop's first turn, so the splash shows while the game starts. A window
// hidden or minimised sends the game to the background as B does, and
// showing it again brings it back. In the background the window shows the
// game's last picture dimmed under a line that says so, drawn once, and a
// click anywhere brings the game back, as F does (that click is no tap). The
// mouse is the finger (the click that brings the window back to the front
// too), and a click meets the picture on the screen when it came: touches
// go by it (Layer::touchesGoByTheScreen), and the events of a turn are
// handled before its picture replaces that one. The wheel scrolls the
// scroll view under the pointer, typing goes to the field the player sees
// with the focus (Window::sendText), B sends the game to the background and
// F brings it back, S writes a screenshot (the letters do nothing while a
// field has the focus or lies covered by a message or a panel), Escape
// (unless the player types in a field) or closing the window quits. SDL
// stays inside this class.
class SdlHost {
  public:
    struct Options {
        Size screen{320, 568};
        double scale = 2;
        std::string title = "tower";
    };

    // Pixels read back from the window, ARGB (0xAARRGGBB), row after row.
    struct Frame {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
        std::uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    };

    // Points the wheel scrolls per notch.
    static constexpr double kWheelStep = 40;
    // Longest sleep between two looks at the run loop, and the pace of animation frames.
    static constexpr double kFrameInterval = 1.0 / 60;

    // Opens the window, its run loop on `clock` (which must outlive the
    // host), and installs both in the Application. None, with the reason in
    // `error`, when there is no display or no window can be made.
    static std::unique_ptr<SdlHost> open(const Options& options, platform::Clock& clock, std::string* error);
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    platform::RunLoop& runLoop() { return loop_; }
    Window& window() { return *window_; }
    Compositor& compositor() { return *compositor_; }

    // Runs the game until quit() or the player quits: turn() after turn(),
    // sleeping between them.
    void run();
    // One turn of run(): the events that came, the run loop's due work,
    // and, once a frame is due (on the run loop's clock), the events that
    // came meanwhile and then the picture. Returns how long the loop may
    // sleep before the next turn, in seconds (none: until an event); run()
    // ends after a turn where the game quits.
    std::optional<double> turn();
    // Makes run() return after the current task of the run loop.
    void quit() { quitting_ = true; }
    // The same, safe from any thread (a signal's): run() returns as when the
    // player closes the window, after the task at hand.
    void quitFromAnyThread();
    bool isQuitting() const { return quitting_; }
    bool isInBackground() const { return background_; }
    bool isHidden() const { return hidden_; }
    // Hides (as a minimised window is) or shows the window; its events follow.
    void setWindowShown(bool shown);

    // Handles every window event waiting now, without blocking.
    void handleEvents();
    // Draws the picture when it changed or moves, and shows it; true when it drew.
    // In the background only the cover, once (and again when the window needs it).
    bool drawIfNeeded();
    // The dimmed cover over the game in the background (none in the foreground).
    const ViewPtr& backgroundCover() const { return backgroundCover_; }
    // Its line.
    static constexpr const char* kBackgroundText = "游戏在后台，点一下回到游戏";
    // Draws the picture now and reads back what the window shows.
    Frame drawAndReadBack();

    // Called once, right after the first picture went up on the window.
    void setFirstFrameHandler(std::function<void()> handler) { onFirstFrame_ = std::move(handler); }
    // Called after each turn of run() (the first picture's included) with
    // when the turn began and how long its work took: the events handled,
    // the due work run and the picture drawn, up to the wait that follows.
    using TurnHandler = std::function<void(std::chrono::steady_clock::time_point start,
                                           std::chrono::steady_clock::duration work)>;
    void setTurnHandler(TurnHandler handler) { onTurn_ = std::move(handler); }

    // Draws the picture now and writes it as a PNG; false when it cannot be written.
    bool screenshot(const std::string& path);
    // Draws the picture now and writes it as a new file
    // "tower-screenshot-N.png" in the current folder, with the first N whose
    // name is not taken (by anything, a link included: nothing is written
    // through a link or over another file). `path` gets the name; false when
    // it cannot be written.
    bool screenshotToNextFile(std::string& path);
    static constexpr int kMaxScreenshots = 100000;

  private:
    SdlHost(const Options& options, platform::Clock& clock);
    bool openWindow(std::string* error);

    void handleEvent(const SDL_Event& event);
    // The window point under a mouse position (window coordinates).
    Point pointOf(int windowX, int windowY) const;
    void touch(Touch::Phase phase, Point point);
    void wheel(double dx, double dy);
    // A key other than Backspace and Return: B, F, S and Escape are commands.
    void key(int keycode);
    void enterBackground();
    void enterForeground();
    void updateTitle();

    // The window's surface (fetched again after the window changed size)
    // and the picture's place in it, fitted keeping its proportions; false
    // when the window has no surface.
    bool fetchSurface();
    // Copies the picture, or only the given rectangles of it, onto the window's surface.
    bool drawPicture(const std::vector<Compositor::PixelRect>* rects = nullptr);
    // The same for a window that shows the picture at another size: smoothed
    // by cairo, whole or only the window pixels the rectangles reach (any
    // part comes out as it does in a whole picture). False when the window's
    // pixels are not 32-bit RGB, which cairo cannot draw on.
    bool drawScaled(const std::vector<Compositor::PixelRect>* rects);
    void present();
    // The time frames are paced by: the run loop's clock's, in seconds.
    double frameTime() const;
    // How long after the last frame the next look at the picture comes.
    double nextLook() const;
    void hide();
    void show();
    // One non-blocking turn of the run loop: posted tasks and whatever is
    // due, up to a quit that comes meanwhile.
    void runDueWork();
    // Whether the game is to quit now: quit() or quitFromAnyThread() was
    // called, or the player closed the window (the display's news of it is
    // taken in at most every kQuitLook of the loop's work). Looked at
    // between two tasks of the run loop.
    bool quitWaiting();
    // Wakes the loop from its wait; one wake-up waits in SDL's queue at most.
    void wake();

    Options options_;
    platform::RunLoop loop_;
    std::shared_ptr<Window> window_;
    std::unique_ptr<Compositor> compositor_;

    bool videoStarted_ = false;
    SDL_Window* sdlWindow_ = nullptr;
    SDL_Surface* windowSurface_ = nullptr; // owned by the window; gone when it changes size
    SDL_Surface* picture_ = nullptr;       // the compositor's pixels, in the window's pixel format
    std::function<void()> onFirstFrame_;
    TurnHandler onTurn_;
    bool presented_ = false;

    bool quitting_ = false;
    std::atomic<bool> quitAsked_{false};   // by quitFromAnyThread
    std::atomic<bool> wakePending_{false}; // a wake-up is in SDL's queue
    std::chrono::steady_clock::time_point lastDisplayLook_;
    static constexpr std::chrono::milliseconds kQuitLook{10};
    bool background_ = false;
    bool hidden_ = false;
    bool backgroundForHiding_ = false; // hiding sent the game to the background
    ViewPtr backgroundCover_;          // over the game while it is in the background
    bool coverShown_ = false;          // the window shows the cover
    std::uint32_t wakeEvent_ = 0;      // posted to the run loop from another thread
    std::vector<SDL_Rect> updated_;    // what the next present shows (none: all)
    bool fingerDown_ = false;
    Point pointer_;
    bool exposed_ = false; // the window must be shown again
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } place_; // where the picture sits in the window, in output pixels
    double lastFrame_ = -std::numeric_limits<double>::infinity(); // on frameTime()
    int stillLooks_ = 0; // looks in a row at a moving scene that changed no pixel
    static constexpr int kStillLooksSlowest = 3; // a look every 8 frames at the least
};

} // namespace ui
