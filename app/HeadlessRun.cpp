#include "HeadlessRun.h"

#include "GameSession.h"
#include "SplashScreen.h"

#include "ui/HeadlessHost.h"

#include "platform/SystemClock.h"

#include <ostream>

int HeadlessRun::run(std::ostream& out) {
    GameSession session(options_, out);
    platform::SystemClock now;
    ui::HeadlessHost host({{320, options_.screenHeight}, options_.scale, now.now(), now.utcOffset()});
    SplashScreen::show(host.window(), session.paths().bundleDir());
    session.start(host.runLoop());
    host.advance(options_.seconds);
    session.finish();
    if (!host.screenshot(options_.shot)) {
        out << "screenshot: cannot write " << options_.shot << std::endl;
        return 1;
    }
    out << "screenshot: " << options_.shot << std::endl;
    return 0;
}
