#pragma once

#include "RunOptions.h"

#include "ui/sdl/SdlHost.h"

#include <cstddef>
#include <iosfwd>
#include <memory>

// A run of the game in a window on the real clock, with its sound: the
// game starts from the player's save and runs until the player closes the
// window (or the asked game time is over); it then goes to the background,
// as a phone sends an app before it ends it, so that the game is saved.
class WindowRun {
  public:
    // Seconds between two looks at the window's resident memory, and how
    // much it must have grown since the heap last gave its free pages back
    // for them to go back again: in the background, and in the foreground.
    static constexpr double kLookEvery = 1;
    static constexpr std::size_t kBackgroundGrowth = 4u << 20;
    static constexpr std::size_t kForegroundGrowth = 16u << 20;

    WindowRun(RunOptions options, std::unique_ptr<ui::SdlHost> host)
        : options_(std::move(options)), host_(std::move(host)) {}
    int run(std::ostream& out);

  private:
    RunOptions options_;
    std::unique_ptr<ui::SdlHost> host_;
};

// The window module's entry (see WindowModule.h): opens the window and runs
// the game in it; -1 with the reason in `why` when no window can be opened.
extern "C" int towerRunInWindow(const RunOptions& options, std::ostream& out, std::string* why);
