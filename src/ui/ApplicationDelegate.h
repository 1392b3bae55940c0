#pragma once

namespace ui {

class Application;

// The game's side of the application's life cycle; every call is optional.
class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationDidReceiveMemoryWarning(Application&) {}
    // The process is about to end: what the game still holds for a later
    // turn of the run loop is written now.
    virtual void applicationWillTerminate(Application&) {}
};

} // namespace ui
