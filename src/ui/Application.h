#pragma once

#include "ui/ApplicationDelegate.h"
#include "ui/Geometry.h"

#include "platform/RunLoop.h"

#include <functional>
#include <memory>

namespace ui {

class Window;

// The running application: its run loop and screen, its window, the
// app-wide lock on touches and the life-cycle calls the hosts make.
class Application {
  public:
    static Application& getInstance();
    // Forgets the window, delegate, run loop, lock, screen and exit hook (tests only).
    static void resetForTesting();

    // The main run loop, set by the host. Without one, a loop on the system
    // clock is made on first use.
    void setRunLoop(platform::RunLoop* loop) { runLoop_ = loop; }
    platform::RunLoop& runLoop();
    platform::RunLoop* currentRunLoop() const { return runLoop_ != nullptr ? runLoop_ : fallbackLoop_.get(); }
    // Seconds on the run loop's monotonic clock: the time base of animations.
    double mediaTime();

    // Screen: 320 × 480 or 568 points, scale 1 or 2.
    void setScreen(Size size, double scale);
    Size screenSize() const { return screenSize_; }
    double screenScale() const { return screenScale_; }
    Rect screenBounds() const { return Rect({0, 0}, screenSize_); }

    const std::shared_ptr<Window>& window() const { return window_; }
    void setWindow(std::shared_ptr<Window> window) { window_ = std::move(window); }

    // While at least one begin is not matched by an end, touches are
    // swallowed. In a window (Layer::touchesGoByTheScreen) they are until the
    // screen shows a picture drawn after the last end, too: what the lock
    // held the player back from (a message that came meanwhile, a panel at
    // the end of its slide) is on the screen before a finger reaches it.
    void beginIgnoringInteractionEvents() { ++ignoreCount_; }
    void endIgnoringInteractionEvents();
    bool isIgnoringInteractionEvents() const { return ignoreCount_ > 0 || endNotShown_; }
    // The window's compositor drew the picture the screen shows.
    void notePictureShown() { endNotShown_ = false; }

    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    // Life cycle, called by the hosts.
    void enterBackground();
    void enterForeground();
    void becomeActive();
    // Tells the delegate and the window's root view controller.
    void memoryWarning();
    // Tells the delegate the process ends, so that it writes what it still
    // holds; every way the process ends passes here (exitProcess, and the
    // game's end after the host's last turn).
    void willTerminate();

    // Ends the process with `status` (std::exit unless a test replaced the
    // hook), after willTerminate(), with every download stopped.
    void exitProcess(int status);
    void setExitHook(std::function<void(int)> hook) { exitHook_ = std::move(hook); }

  private:
    Application() = default;

    platform::RunLoop* runLoop_ = nullptr;
    std::unique_ptr<platform::Clock> fallbackClock_;
    std::unique_ptr<platform::RunLoop> fallbackLoop_;
    Size screenSize_{320, 480};
    double screenScale_ = 1;
    std::shared_ptr<Window> window_;
    int ignoreCount_ = 0;
    bool endNotShown_ = false; // the lock ended after the picture on the screen was drawn
    std::shared_ptr<ApplicationDelegate> delegate_;
    std::function<void(int)> exitHook_;
};

} // namespace ui
