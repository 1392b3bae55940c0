#include "WindowRun.h"

#include "EndSignals.h"
#include "GameStart.h"
#include "StepReport.h"

#include "ui/sdl/SdlMixerSoundEngine.h"
#include "ui/sdl/SdlUrlOpener.h"

#include "platform/AtomicFile.h"
#include "platform/SerialQueue.h"
#include "platform/SystemClock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>

#include <malloc.h>
#include <unistd.h>

namespace {

// The process's resident memory, in bytes; 0 when it cannot be read.
std::size_t residentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    unsigned long size = 0, resident = 0;
    const bool read = std::fscanf(statm, "%lu %lu", &size, &resident) == 2;
    std::fclose(statm);
    return read ? static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// Gives the heap's free pages back to the system, on a thread of its own.
// malloc_trim walks every free chunk with the heap locked and gives each
// one's pages back with a system call of its own (each a flush of the
// address translations; on a fragmented heap tens of ms), so the main
// thread never runs it, and it runs only when it is worth it: while the
// game is in the background, where the main thread has nothing to draw,
// once the window holds WindowRun::kBackgroundGrowth more than after the
// last hand-back; in the foreground, WindowRun::kForegroundGrowth more.
class HeapGiveBack {
  public:
    HeapGiveBack() : handedBackAt_(std::make_shared<std::atomic<std::size_t>>(residentBytes())) {}

    // A look at the window's memory, from the main thread.
    void look(bool inBackground) {
        if (queue_.pendingCount() > 0) return;
        const std::size_t resident = residentBytes();
        const std::size_t growth = inBackground ? WindowRun::kBackgroundGrowth : WindowRun::kForegroundGrowth;
        if (resident == 0 || resident < *handedBackAt_ + growth) return;
        queue_.async([handedBackAt = handedBackAt_] {
            malloc_trim(0);
            *handedBackAt = residentBytes();
        });
    }

  private:
    std::shared_ptr<std::atomic<std::size_t>> handedBackAt_; // the resident memory after the last hand-back
    platform::SerialQueue queue_{"heap"};
};

} // namespace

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
    HeapGiveBack heap;
    std::shared_ptr<platform::Timer> giveBack = loop.addTimer(
        kLookEvery, [this, &heap](platform::Timer&) { heap.look(host_->isInBackground()); },
        platform::RunLoopMode::Common);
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
