/*
 * Holds the single application: its run loop, screen, window, delegate and touch lock. Life-cycle
 * calls are passed on to the delegate. `exitProcess` first lets the delegate write what it holds,
 * then stops downloads, then ends the process through the hook or std::exit.
 */
#include "ui/Application.h"

#include "ui/TextLayout.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include "platform/HttpClient.h"
#include "platform/SystemClock.h"

#include <cstdlib>

namespace ui {

Application& Application::getInstance() {
    static Application app;
    return app;
}

void Application::resetForTesting() {
    // The pages still being read hand their text to the run loop first.
    WebView::resetForTests();
    TextLayout::resetForTests();
    Application& app = getInstance();
    app.window_.reset();
    app.delegate_.reset();
    app.runLoop_ = nullptr;
    app.ignoreCount_ = 0;
    app.endNotShown_ = false;
    app.screenSize_ = {320, 480};
    app.screenScale_ = 1;
    app.exitHook_ = nullptr;
}

platform::RunLoop& Application::runLoop() {
    if (runLoop_ != nullptr) return *runLoop_;
    // The clock is made before the loop that runs on it, and both stay for the application's life;
    // once a host sets a loop, that loop is returned instead.
    if (!fallbackLoop_) {
        fallbackClock_ = std::make_unique<platform::SystemClock>();
        fallbackLoop_ = std::make_unique<platform::RunLoop>(*fallbackClock_);
    }
    return *fallbackLoop_;
}

double Application::mediaTime() {
    return runLoop().clock().monotonic();
}

void Application::setScreen(Size size, double scale) {
    screenSize_ = size;
    // A scale of 0 or below becomes 1.
    screenScale_ = scale > 0 ? scale : 1;
}

void Application::endIgnoringInteractionEvents() {
    // An end without a begin is ignored, so the count never drops below zero.
    if (ignoreCount_ == 0) return;
    // Only the last of nested ends releases the lock. Outside a window touches resume at once; in
    // one, `endNotShown_` keeps the lock until `notePictureShown`.
    if (--ignoreCount_ > 0 || !Layer::touchesGoByTheScreen()) return;
    // A picture follows, though nothing else may change.
    endNotShown_ = true;
    Layer::askForPicture();
}

void Application::enterBackground() {
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
}

void Application::enterForeground() {
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
}

void Application::becomeActive() {
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
}

void Application::memoryWarning() {
    if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
    // The root view controller hears of the warning after the delegate.
    if (window_ && window_->rootViewController()) window_->rootViewController()->didReceiveMemoryWarning();
}

void Application::willTerminate() {
    if (delegate_) delegate_->applicationWillTerminate(*this);
}

void Application::exitProcess(int status) {
    willTerminate();
    // Downloads under way or still queued end now, so that the process goes
    // whatever their servers do.
    platform::HttpClient::stopFetches();
    // With a hook set, control returns to the caller instead of ending the process.
    if (exitHook_) {
        exitHook_(status);
        return;
    }
    std::exit(status);
}

} // namespace ui
