#pragma once

#include "RunOptions.h"

#include "ui/sdl/SdlHost.h"

#include <iosfwd>
#include <memory>

// A run of the game in a window on the real clock: the same game session as
// the headless run, printing the same lines, until the player closes the
// window (or the asked game time is over).
class WindowRun {
  public:
    WindowRun(RunOptions options, std::unique_ptr<ui::SdlHost> host)
        : options_(std::move(options)), host_(std::move(host)) {}
    int run(std::ostream& out);

  private:
    RunOptions options_;
    std::unique_ptr<ui::SdlHost> host_;
};
