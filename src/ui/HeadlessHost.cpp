/*
 * Runs the toolkit without a display: construction installs a manual-clock run loop and a
 * screen-sized window in the Application, destruction removes them, and touch helpers send phases
 * to the window then advance time so posted tasks run.
 */
#include "ui/HeadlessHost.h"

#include "ui/Application.h"

#include <algorithm>

namespace ui {

HeadlessHost::HeadlessHost(const Options& options)
    : clock_(options.startTime, options.utcOffset), loop_(clock_) {
    Application& app = Application::getInstance();
    app.setRunLoop(&loop_);
    app.setScreen(options.screen, options.scale);
    window_ = make<Window>(Rect({0, 0}, options.screen));
    app.setWindow(window_);
    compositor_ = std::make_unique<Compositor>(window_, options.screen, options.scale);
}

HeadlessHost::~HeadlessHost() {
    Application& app = Application::getInstance();
    // Clears the window and run loop only if they are still this host's, leaving any installed
    // since alone.
    if (app.window() == window_) app.setWindow(nullptr);
    compositor_.reset();
    window_.reset();
    if (app.currentRunLoop() == &loop_) app.setRunLoop(nullptr);
}

void HeadlessHost::tap(Point point) {
    touch(Touch::Phase::Began, point);
    touch(Touch::Phase::Ended, point);
    loop_.advance(0);
}

void HeadlessHost::drag(Point from, Point to, double duration, int steps) {
    steps = std::max(1, steps);
    touch(Touch::Phase::Began, from);
    for (int i = 1; i <= steps; ++i) {
        // Time advances before each move, so with duration 1 and 10 steps, move i comes at i×0.1
        // seconds, i tenths of the way.
        loop_.advance(duration / steps);
        touch(Touch::Phase::Moved, from + (to - from) * (static_cast<double>(i) / steps));
    }
    touch(Touch::Phase::Ended, to);
    loop_.advance(0);
}

bool HeadlessHost::screenshot(const std::string& pngPath) {
    compositor_->renderAll();
    return compositor_->writePng(pngPath);
}

} // namespace ui
