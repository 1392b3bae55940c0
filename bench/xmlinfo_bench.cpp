// Times reading every data table of the built bundle (decipher, parse, copy
// rows), and the model's check of every row of them.

#include "TablesOfManyRows.h"

#include "model/BuildingSceneManage.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"
#include "platform/Settings.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

// While `counting`, the heap taken through operator new less the heap
// given back since the count began, and its most: what a call holds at its
// most above what was held when it began (a block taken before and given
// back during the call counts as given back). Off while timed.
namespace {
std::atomic<bool> counting{false};
std::atomic<long long> heldBytes{0};
std::atomic<long long> mostHeldBytes{0};

void* heldAllocation(std::size_t bytes) {
    void* p = std::malloc(bytes != 0 ? bytes : 1);
    if (p == nullptr) throw std::bad_alloc();
    if (counting.load(std::memory_order_relaxed)) {
        const long long held = heldBytes += static_cast<long long>(malloc_usable_size(p));
        long long most = mostHeldBytes.load();
        while (held > most && !mostHeldBytes.compare_exchange_weak(most, held)) {
        }
    }
    return p;
}
void heldRelease(void* p) noexcept {
    if (p == nullptr) return;
    if (counting.load(std::memory_order_relaxed)) heldBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
// The most heap `call` held at once above what was held before it, in bytes.
template <typename Call> long long mostHeldBy(Call&& call) {
    heldBytes = 0;
    mostHeldBytes = 0;
    counting = true;
    call();
    counting = false;
    return mostHeldBytes.load();
}
} // namespace

void* operator new(std::size_t bytes) {
    return heldAllocation(bytes);
}
void* operator new[](std::size_t bytes) {
    return heldAllocation(bytes);
}
void operator delete(void* p) noexcept {
    heldRelease(p);
}
void operator delete[](void* p) noexcept {
    heldRelease(p);
}
void operator delete(void* p, std::size_t) noexcept {
    heldRelease(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    heldRelease(p);
}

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

// The check of every row a tower can take of the tables
// (BuildingSceneManage::checkRows): what a start and each table download
// cost the main thread for it. Argument 0: the bundle's tables; 1: the
// same with the warehouse levels and the floor kinds of TablesOfManyRows.h
// in the home's Documents, each table within its bound; 2: the bundle's
// with the resident templates of TablesOfManyRows.h. Counters: the rows
// that failed, the most heap the check held above what was held before it
// (MB, in a check of its own before the timed ones), and the rows of the
// three tables.
void BM_CheckRows(benchmark::State& state) {
    const std::filesystem::path bundle = TOWER_BUNDLE_DIR;
    const std::string home = useBundle(state, bundle);
    if (home.empty()) return;
    if (state.range(0) != 0) {
        const std::filesystem::path documents = std::filesystem::path(home) / "Documents";
        std::filesystem::create_directories(documents);
        if (state.range(0) == 1)
            for (const auto& [name, bytes] : bench::tablesOfManyRows())
                std::ofstream(documents / name, std::ios::binary) << bytes;
        else
            std::ofstream(documents / "sys_citizen_zh-Hans", std::ios::binary) << bench::citizensOfManyRows();
        Utils::setPaths(bundle.string(), home);
    }
    XMLInfo::loadAllXml();
    if (XMLInfo::citizens().empty())
        state.SkipWithError("the bundle holds no data tables; build the bundle target first");
    std::size_t failures = 0;
    const long long heap = mostHeldBy([&failures] { failures = BuildingSceneManage::checkRows().size(); });
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildingSceneManage::checkRows());
    state.counters["failures"] = static_cast<double>(failures);
    state.counters["heap_mb"] = static_cast<double>(heap) / (1 << 20);
    state.counters["levels"] = static_cast<double>(XMLInfo::warehouses().size());
    state.counters["kinds"] = static_cast<double>(XMLInfo::floors().size());
    state.counters["templates"] = static_cast<double>(XMLInfo::citizens().size());
    XMLInfo::clearAllXml();
    std::error_code error;
    std::filesystem::remove_all(home, error);
}
BENCHMARK(BM_CheckRows)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
