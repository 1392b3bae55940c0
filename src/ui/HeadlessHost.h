#pragma once

#include "ui/Compositor.h"
#include "ui/Geometry.h"
#include "ui/Touch.h"
#include "ui/Window.h"

#include "platform/ManualClock.h"
#include "platform/RunLoop.h"

#include <memory>
#include <string>

namespace ui {

// Runs the toolkit without a screen: a window over a run loop on a manual
// clock, installed in the Application for the host's lifetime, scripted
// touches, and PNG screenshots through the shared compositor.
class HeadlessHost {
  public:
    struct Options {
        Size screen{320, 480};
        double scale = 1;
        double startTime = platform::ManualClock::kDefaultStart;
        int utcOffset = platform::ManualClock::kDefaultUtcOffset;
    };

    HeadlessHost() : HeadlessHost(Options{}) {}
    explicit HeadlessHost(const Options& options);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    platform::ManualClock& clock() { return clock_; }
    platform::RunLoop& runLoop() { return loop_; }
    Window& window() { return *window_; }
    const std::shared_ptr<Window>& windowPtr() const { return window_; }
    Compositor& compositor() { return *compositor_; }

    // Moves virtual time on, running everything due on the way.
    void advance(double seconds) { loop_.advance(seconds); }

    void touch(Touch::Phase phase, Point point) { window_->sendTouch(phase, point); }
    // Down and up at one point, at one instant (then the tasks it posted run).
    void tap(Point point);
    // Down at `from`, `steps` moves evenly over `duration` seconds to `to`, up there.
    void drag(Point from, Point to, double duration, int steps = 10);

    // Draws the window now.
    void render() { compositor_->render(); }
    // Draws the window and writes it as a PNG; false when the file cannot be written.
    bool screenshot(const std::string& pngPath);

  private:
    platform::ManualClock clock_;
    platform::RunLoop loop_;
    std::shared_ptr<Window> window_;
    std::unique_ptr<Compositor> compositor_;
};

} // namespace ui
