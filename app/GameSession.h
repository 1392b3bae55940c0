#pragma once

#include "PlatformModelClock.h"
#include "PrintingScene.h"
#include "RunOptions.h"

#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/Timer.h"

#include <iosfwd>
#include <memory>

class AppShell;
class ControllerModelPort;

namespace platform {
class UserDefaults;
}

// The game as a run starts it, whichever host drives the run loop, in the
// order of the game's start: the settings, the player's defaults (shared by
// the shell's helpers and the controller), the data tables, the check of the
// save against them, the model from the player's save, the tower's scene
// (printed, one line per call, stamped with the game second) and the game
// server's login. The controller's clock runs the game; at 30 s the ground
// floor is tapped and at 50 s the roof (then OK), as a player would.
class GameSession {
  public:
    GameSession(const RunOptions& options, std::ostream& out);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    const platform::Paths& paths() const { return paths_; }

    // Starts the game on `loop`, whose clock the game reads from now on.
    void start(platform::RunLoop& loop);
    // The game goes to the background (saved, backed up), the save queue is
    // flushed, and the player's money and the time run are printed.
    void finish();

    int seconds() const { return seconds_; }

  private:
    void startModel();
    void press(int code, int value);
    // Lets the server requests on their way end (bounded in real time).
    void settleRequests();

    RunOptions options_;
    std::ostream& out_;
    platform::Paths paths_;
    platform::RunLoop* loop_ = nullptr;
    std::unique_ptr<PlatformModelClock> modelClock_;
    std::unique_ptr<ControllerModelPort> port_;
    std::shared_ptr<platform::UserDefaults> defaults_;
    std::unique_ptr<PrintingScene> scene_;
    std::unique_ptr<AppShell> shell_;
    std::shared_ptr<platform::Timer> stamp_;
    bool started_ = false;
    int seconds_ = 0;
};
