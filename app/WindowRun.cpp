#include "WindowRun.h"

#include "GameSession.h"
#include "SplashScreen.h"

#include <ostream>

int WindowRun::run(std::ostream& out) {
    GameSession session(options_, out);
    SplashScreen::show(host_->window(), session.paths().bundleDir());
    session.start(host_->runLoop());
    if (options_.secondsGiven) {
        host_->runLoop().performAfter(
            options_.seconds, this, "quit", [this] { host_->quit(); }, platform::RunLoopMode::Common);
    }
    host_->run();
    session.finish();
    return 0;
}
