#include "HeadlessRun.h"

#include "EndSignals.h"
#include "GameStart.h"

#include "shell/FloorView.h"
#include "shell/MainView.h"

#include "controller/DataFileDownloader.h"
#include "controller/NetManager.h"
#include "controller/TableLoader.h"

#include "ui/HeadlessHost.h"
#include "ui/RecordingSoundEngine.h"

#include "platform/HttpClient.h"
#include "platform/SystemClock.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <thread>

namespace {

// The virtual clock moves in steps this long, so that a request sent on the
// way is waited for close to the time it went out.
constexpr double kStep = 0.1;

const char* kindName(ui::RecordingSoundEngine::Kind kind) {
    switch (kind) {
    case ui::RecordingSoundEngine::Kind::PlayMusic:
        return "music";
    case ui::RecordingSoundEngine::Kind::PauseMusic:
        return "music paused";
    case ui::RecordingSoundEngine::Kind::ResumeMusic:
        return "music resumed";
    case ui::RecordingSoundEngine::Kind::StopMusic:
        return "music stopped";
    case ui::RecordingSoundEngine::Kind::PlayEffect:
        return "effect";
    }
    return "";
}

// Waits in real time for the work in flight: the art the scene loads on its
// queues, the server link's requests, the data-file pass that an answer
// started (its tables are written on its queue, their versions stored on the
// run loop) and the tables read again after it or an answer's data files,
// at most `limit` seconds for the requests, and no longer once a signal
// asked the program to end (it also stops the queues' downloads). Their
// answers are then handed over at the current virtual time.
void waitForWork(platform::RunLoop& loop, double limit) {
    FloorView::floorQueue().waitIdle();
    if (MainView* scene = MainView::instanceIfMade()) scene->citizenDownloadQueue().waitIdle();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    NetManager& net = NetManager::getInstance();
    auto waiting = [&] {
        return net.outstandingCount() > 0 && std::chrono::steady_clock::now() < deadline &&
               EndSignals::received() == 0;
    };
    loop.runReady();
    do {
        while (waiting()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            loop.runReady();
        }
        DataFileDownloader::getInstance().waitForQueue();
        loop.runReady();
        // The tables a pass or an answer brought are read on their own queue, then put in use on the loop.
        TableLoader::getInstance().waitForQueue();
        loop.runReady();
    } while (waiting());
}

} // namespace

int HeadlessRun::run(std::ostream& out) {
    // The host's run loop outlives the game, as the window's does: what the
    // game's parts hand it as they go reaches a loop that is still there.
    platform::SystemClock now;
    ui::HeadlessHost host({{320, options_.screenHeight}, options_.scale, now.now(), now.utcOffset()});
    GameStart game(options_, out);
    if (!game.prepare()) return 2;
    auto sound = std::make_shared<ui::RecordingSoundEngine>();
    if (!game.launch(host.runLoop(), sound)) return 2;
    // A signal stops the downloads at once, as the game's end does: the art
    // the scene loads on its queues, waited for before every step, would
    // otherwise hold the run for as long as its server takes.
    EndSignals::onReceived([] { platform::HttpClient::stopFetches(); });

    double timeout = game.settings().requestTimeoutSeconds();
    // A signal ends the run after its turn, as the player's quit would.
    for (double left = options_.seconds; left > 0 && EndSignals::received() == 0; left -= kStep) {
        waitForWork(host.runLoop(), timeout);
        host.advance(std::min(kStep, left));
    }
    waitForWork(host.runLoop(), timeout);
    host.runLoop().runReady();
    std::string scene = GameStart::sceneLine();
    EndSignals::onReceived(nullptr);
    game.end();

    for (const auto& call : sound->calls()) {
        out << "sound: " << kindName(call.kind);
        if (!call.file.empty()) out << " " << call.file;
        if (call.kind == ui::RecordingSoundEngine::Kind::PlayMusic && call.loop) out << " (looping)";
        out << "\n";
    }
    out << scene << "\n";
    if (!host.screenshot(options_.shot)) {
        out << "screenshot: cannot write " << options_.shot << std::endl;
        return 1;
    }
    out << "screenshot: " << options_.shot << std::endl;
    return 0;
}
