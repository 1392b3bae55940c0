// Times one behaviour-log line (200 bytes) added to a current log file of
// 100 KB: the work the main thread does at every economic operation.

#include "controller/ControllerSetup.h"
#include "controller/DailyNoteManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Each timed pass appends one 200-byte line; the file is then cut back to 100,000 bytes outside
// the timing, so every write meets the same starting size.
void BM_WriteNote(benchmark::State& state) {
    std::string home = (std::filesystem::temp_directory_path() / "tower-bench-XXXXXX").string();
    if (!mkdtemp(home.data())) {
        state.SkipWithError("cannot make a temporary home folder");
        return;
    }
    ControllerSetup setup;
    setup.paths = platform::Paths(TOWER_BUNDLE_DIR, home);
    ControllerSetup::install(std::move(setup));
    DailyNoteManager& notes = DailyNoteManager::getInstance();
    // The file named "1" in the notes folder serves as the current log, filled with 100,000 bytes
    // before timing starts.
    const std::filesystem::path current = notes.folder() / "1";
    const std::uintmax_t startSize = 100 * 1000;
    {
        std::ofstream out(current, std::ios::binary);
        out << std::string(startSize, 'x');
    }
    const std::string line(200, 'y');

    for (auto _ : state) {
        notes.writeNote(line);
        state.PauseTiming();
        // Without this truncation the file would grow by 200 bytes each pass.
        std::filesystem::resize_file(current, startSize);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(home);
    // Replaces the setup with a default one, so nothing keeps paths into the removed folder.
    ControllerSetup::install(ControllerSetup{});
}
BENCHMARK(BM_WriteNote)->Unit(benchmark::kMicrosecond);

} // namespace
