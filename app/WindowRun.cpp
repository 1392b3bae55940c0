#include "WindowRun.h"

#include "EndSignals.h"
#include "GameStart.h"
#include "StepReport.h"

#include "ui/sdl/SdlMixerSoundEngine.h"
#include "ui/sdl/SdlUrlOpener.h"

#include "platform/AtomicFile.h"
#include "platform/SerialQueue.h"
#include "platform/SystemClock.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>

#include <malloc.h>

int WindowRun::run(std::ostream& out) {
    GameStart game(options_, out);
    if (!game.prepare()) return 2;
    // Without an audio device the engine says so in one line and stays silent.
    // The device opens once the first picture is up, beside the game's start.
    auto sound = std::make_shared<ui::SdlMixerSoundEngine>(game.paths().bundleDir() / "sounds", false);
    host_->setFirstFrameHandler([this, sound, &out] {
        if (options_.firstFrameOnly) {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                            options_.started);
            out.flush();
            std::fprintf(stderr, "tower: first frame %lld ms after the start of main; quitting unsaved\n",
                         static_cast<long long>(ms.count()));
            std::_Exit(0);
        }
        sound->openDeviceInBackground();
    });
    // Web addresses (notices, the restart page, the social logins) open in the desktop's browser.
    ui::SdlUrlOpener browser;
    if (!game.launch(host_->runLoop(), sound, &browser)) return 2;
    if (options_.secondsGiven) {
        host_->runLoop().performAfter(
            options_.seconds, this, "quit", [this] { host_->quit(); }, platform::RunLoopMode::Common);
    }
    // A signal quits as the player does: the loop ends after the task at
    // hand, however many wait behind it.
    platform::RunLoop& loop = host_->runLoop();
    EndSignals::onReceived([this] { host_->quitFromAnyThread(); });
    // The heap's free pages go back to the system now and then: what a closed
    // panel or an animation let go of leaves the window's memory, however the
    // heap is cut up around what stays.
    std::shared_ptr<platform::Timer> giveBack = loop.addTimer(
        kGiveBackEvery, [](platform::Timer&) { malloc_trim(0); }, platform::RunLoopMode::Common);
    std::optional<StepReport> steps;
    if (options_.stepReportMs > 0) {
        steps.emplace(options_.started, options_.stepReportMs);
        // What a turn did on the disk: the main thread's counts since the turn before.
        const auto counts = [] {
            return StepReport::Disk{platform::AtomicFile::bytesWrittenOnThisThread(),
                                    platform::AtomicFile::syncsOnThisThread(),
                                    platform::SerialQueue::waitsOnThisThread()};
        };
        host_->setTurnHandler([&steps, counts, before = counts()](auto start, auto work) mutable {
            const StepReport::Disk now = counts();
            steps->note(start, work,
                        {now.written - before.written, now.syncs - before.syncs, now.waits - before.waits});
            before = now;
        });
    }
    host_->run();
    host_->setTurnHandler(nullptr);
    giveBack->invalidate();
    EndSignals::onReceived(nullptr);
    // The audio device may still be opening on SDL's thread: let it finish
    // before the window's SDL shuts down, as SDL's start and stop are not thread-safe.
    sound->hasDevice();
    game.end();
    out << GameStart::sceneLine() << std::endl;
    if (steps) {
        out.flush();
        steps->write(stderr);
    }
    return 0;
}

int towerRunInWindow(const RunOptions& options, std::ostream& out, std::string* why) {
    platform::SystemClock clock; // outlives the window's run loop
    auto host = ui::SdlHost::open({{320, options.screenHeight}, options.scale, "tower"}, clock, why);
    if (!host) return -1;
    return WindowRun(options, std::move(host)).run(out);
}
