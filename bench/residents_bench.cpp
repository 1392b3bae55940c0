// Times a full tower with its residents on the built bundle's tables: one
// model second of 100 floors (30 shops, each staffed and selling, 60 full
// houses of five beds, 9 warehouses) with 300 residents, the elevator's
// visitor rule and the production running, and the whole data check the game
// runs at start.

#include "model/BedInfo.h"
#include "model/BuildingSceneManage.h"
#include "model/CitizenInfo.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/GoodsInfo.h"
#include "model/ModelClock.h"
#include "model/ModelTesting.h"
#include "model/OrderInfo.h"
#include "model/TimerEventManage.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"
#include "platform/Settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds a 100-floor tower with 300 residents in the model's global maps, then times one model
// second on it and the full start-up data check. ResidentTower's constructor points the model at
// the bundle's tables and a temporary home, installs a manual clock, resets the model, loads the
// tables and calls build(). The destructor undoes each of these steps. Both benchmarks skip unless
// ready() holds and read their counters from the global maps after the loop. With 1 hall, 30 shops
// and 60 houses, floors 92 to 100 are left for the 9 warehouses.
constexpr int kShops = 30, kHouses = 60, kHouseKind = 5004, kWarehouses = 9;

class ResidentTower {
  public:
    explicit ResidentTower(benchmark::State& state) {
        const std::filesystem::path bundle = TOWER_BUNDLE_DIR;
        home_ = (std::filesystem::temp_directory_path() / "tower-residents-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in home_'s own buffer, so home_ then names the folder it
        // made; on failure ready_ stays false.
        if (!mkdtemp(home_.data())) {
            state.SkipWithError("cannot make a temporary home folder");
            return;
        }
        XMLInfo::setKey(platform::Settings::load(bundle / platform::Settings::kFileName).tableKey());
        Utils::setPaths(bundle.string(), home_);
        ModelClock::install(&clock_);
        // Resetting before loading clears the tables and maps left by an earlier benchmark's
        // tower.
        resetModelForTests();
        XMLInfo::loadAllXml();
        const SysFloorRow* house = XMLInfo::getFloor(kHouseKind);
        // build() fills each house's beds by index and expects five of them, so a missing or
        // different row skips the run.
        if (!house || house->citizen != 5) {
            state.SkipWithError("the bundle's tables lack the five-bed house; build the bundle target first");
            return;
        }
        build();
    }
    ~ResidentTower() {
        resetModelForTests();
        ModelClock::install(nullptr);
        XMLInfo::setKey("");
        Utils::setPaths("", "");
        std::error_code error;
        std::filesystem::remove_all(home_, error);
    }
    ResidentTower(const ResidentTower&) = delete;
    ResidentTower& operator=(const ResidentTower&) = delete;

    bool ready() const { return ready_; }
    // One call is one model second: the manual clock moves only here, before the model's
    // per-second tick reads it.
    void second() {
        clock_.advance(1);
        Utils::secondTick();
    }

  private:
    // The map takes ownership through reset, replacing any floor already under that id; the floor
    // number equals the id.
    static FloorInfo* add(int id, int sysId) {
        FloorInfo* info = FloorInfo::getFinishFloorInfo(id, sysId, id);
        info->isActive = true;
        General::floorInfoMap[id].reset(info);
        return info;
    }

    // Floor 1 the hall, then the shops, the houses and the warehouses.
    void build() {
        std::vector<int> shopKinds, templates;
        // Shop kinds are rows 6001 to 6999 with a positive time; shops cycle through them when
        // there are fewer than 30.
        for (const auto& [sysId, row] : XMLInfo::floors())
            if (sysId >= 6001 && sysId <= 6999 && row.time > 0) shopKinds.push_back(sysId);
        for (const auto& [id, row] : XMLInfo::citizens())
            if (id > 10000 && id < 70000) templates.push_back(id);
        add(1, 1001);
        int floor = 2;
        std::vector<FloorInfo*> shops;
        for (int i = 0; i < kShops; ++i)
            shops.push_back(add(floor++, shopKinds[i % shopKinds.size()]));
        size_t next = 0, staffed = 0;
        for (int i = 0; i < kHouses; ++i) {
            FloorInfo* house = add(floor++, kHouseKind);
            BedInfo& beds = *house->bedInfo;
            // The loop also stops when the templates run out, leaving the rest of the beds empty;
            // with enough templates, 60 houses of 5 beds hold 300 residents.
            for (size_t bed = 0; bed < beds.citizenIds.size() && next < templates.size(); ++bed) {
                auto* resident = new CitizenInfo(templates[next++]);
                resident->homeId = house->floorId;
                General::CitizenInfoMap[resident->citizenId].reset(resident);
                beds.citizenIds[bed] = resident->citizenId;
                beds.bedStates[bed] = BED_OCCUPIED;
                // Three staff per shop fill the first 90 residents. For example, resident 7 goes
                // to shop 7 / 3 = 2 at position 7 % 3 = 1.
                if (staffed >= 3 * shops.size()) continue; // the rest are jobless, at home
                FloorInfo* shop = shops[staffed / 3];
                int position = static_cast<int>(staffed % 3);
                shop->orderInfo->positionCitizen[position] = resident->citizenId;
                resident->shopId = shop->floorId;
                resident->citizenPosition = position;
                ++staffed;
            }
        }
        for (FloorInfo* shop : shops) {
            OrderInfo& order = *shop->orderInfo;
            // The order's status is updated after all three positions are filled and before the
            // sale begins.
            order.updateStatus();
            order.beginSell();
            order.sellOutTime += 365 * 24 * 3600; // every second counts the sale down
        }
        while (floor <= 100)
            add(floor++, 4001)->goodsInfo->setLevel(8);

        UserInfo& user = General::userInfo[0];
        user.uId = "bench";
        user.guideFlag = 100;
        user.isCreatePlayer = true;
        user.coins = 1e7;
        user.gems = 100;
        user.lasttime = static_cast<int>(clock_.now());
        General::initScene();
        // The tower counts as ready only with exactly 100 floors and a check result of 0.
        ready_ = General::floorInfoMap.size() == 100 && BuildingSceneManage::checkInfo() == 0;
    }

    ManualModelClock clock_{1700000000, 8 * 3600};
    std::string home_;
    bool ready_ = false;
};

void BM_ResidentTowerSecond(benchmark::State& state) {
    ResidentTower tower(state);
    if (!tower.ready()) {
        state.SkipWithError("the tower did not start");
        return;
    }
    for (auto _ : state)
        tower.second();
    // These counters are read after the loop, so they show the maps as the timed seconds left
    // them.
    state.counters["floors"] = static_cast<double>(General::floorInfoMap.size());
    state.counters["residents"] = static_cast<double>(General::CitizenInfoMap.size());
    state.counters["timers"] = static_cast<double>(TimerEventManage::entries().size());
}
BENCHMARK(BM_ResidentTowerSecond)->Unit(benchmark::kMicrosecond);

void BM_ResidentTowerCheckInfo(benchmark::State& state) {
    ResidentTower tower(state);
    if (!tower.ready()) {
        state.SkipWithError("the tower did not start");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildingSceneManage::checkInfo());
    state.counters["residents"] = static_cast<double>(General::CitizenInfoMap.size());
}
BENCHMARK(BM_ResidentTowerCheckInfo)->Unit(benchmark::kMicrosecond);

} // namespace
