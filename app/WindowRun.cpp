#include "WindowRun.h"

#include "GameStart.h"

#include "ui/sdl/SdlMixerSoundEngine.h"

#include <ostream>

int WindowRun::run(std::ostream& out) {
    GameStart game(options_, out);
    if (!game.prepare()) return 2;
    // Without an audio device the engine says so in one line and stays silent.
    auto sound = std::make_shared<ui::SdlMixerSoundEngine>(game.paths().bundleDir() / "sounds");
    if (!game.launch(host_->runLoop(), sound)) return 2;
    if (options_.secondsGiven) {
        host_->runLoop().performAfter(
            options_.seconds, this, "quit", [this] { host_->quit(); }, platform::RunLoopMode::Common);
    }
    host_->run();
    game.end();
    out << GameStart::sceneLine() << std::endl;
    return 0;
}
