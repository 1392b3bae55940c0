#pragma once

#include "PlatformModelClock.h"
#include "RunOptions.h"

#include "model/ModelPort.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/Timer.h"

#include <iosfwd>
#include <memory>

// The game's model as a run starts it, whichever host drives the run loop:
// the settings and tables, a small tower built in memory, and the game clock
// ticking every second (which taps a floor at 30 s and the roof at 50 s).
// What leaves the model is printed, one line each, stamped with the game
// second.
class GameSession {
  public:
    GameSession(const RunOptions& options, std::ostream& out);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    const platform::Paths& paths() const { return paths_; }

    // Reads the settings and the tables, builds the tower and starts the game
    // clock on `loop`, whose clock the model reads from now on.
    void start(platform::RunLoop& loop);
    // Stops the game clock and prints the player's money and the time run.
    void finish();

    int seconds() const { return ticks_; }

  private:
    void tick();

    RunOptions options_;
    std::ostream& out_;
    platform::Paths paths_;
    std::unique_ptr<PlatformModelClock> modelClock_;
    std::unique_ptr<ModelPort> port_;
    std::shared_ptr<platform::Timer> gameClock_;
    int ticks_ = 0;
};
