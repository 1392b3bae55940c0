// Times reading every data table of the built bundle (decipher, parse, copy
// rows), and the model's check of every row of them.

#include "model/BuildingSceneManage.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"
#include "platform/Settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The bundle's table key set and a temporary home without Documents copies
// (only the bundle's tables are read); "" when no home could be made.
std::string useBundle(benchmark::State& state, const std::filesystem::path& bundle) {
    XMLInfo::setKey(platform::Settings::load(bundle / platform::Settings::kFileName).tableKey());
    std::string home = (std::filesystem::temp_directory_path() / "tower-bench-XXXXXX").string();
    if (!mkdtemp(home.data())) {
        state.SkipWithError("cannot make a temporary home folder");
        return {};
    }
    Utils::setPaths(bundle.string(), home);
    return home;
}

void BM_LoadAllXml(benchmark::State& state) {
    const std::filesystem::path bundle = TOWER_BUNDLE_DIR;
    std::error_code error;
    bool anyTable = false;
    for (const auto& entry : std::filesystem::directory_iterator(bundle, error)) {
        if (entry.path().filename().string().starts_with("sys_")) anyTable = true;
    }
    if (!anyTable) {
        state.SkipWithError("the bundle holds no data tables; build the bundle target first");
        return;
    }

    const std::string home = useBundle(state, bundle);
    if (home.empty()) return;

    for (auto _ : state) {
        XMLInfo::loadAllXml();
        benchmark::DoNotOptimize(XMLInfo::floors().size());
    }
    state.counters["citizens"] = static_cast<double>(XMLInfo::citizens().size());
    state.counters["texts"] = static_cast<double>(XMLInfo::infos().size());
    XMLInfo::clearAllXml();
    std::filesystem::remove_all(home, error);
}
BENCHMARK(BM_LoadAllXml)->Unit(benchmark::kMillisecond);

// The check of every row a tower can take of the bundle's tables
// (BuildingSceneManage::checkRows): what a start and each table download
// cost the main thread for it.
void BM_CheckRows(benchmark::State& state) {
    const std::filesystem::path bundle = TOWER_BUNDLE_DIR;
    const std::string home = useBundle(state, bundle);
    if (home.empty()) return;
    XMLInfo::loadAllXml();
    if (XMLInfo::citizens().empty())
        state.SkipWithError("the bundle holds no data tables; build the bundle target first");
    std::size_t failures = 0;
    for (auto _ : state)
        failures += BuildingSceneManage::checkRows().size();
    state.counters["failures"] = static_cast<double>(failures);
    XMLInfo::clearAllXml();
    std::error_code error;
    std::filesystem::remove_all(home, error);
}
BENCHMARK(BM_CheckRows)->Unit(benchmark::kMillisecond);

} // namespace
