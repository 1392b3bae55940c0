// Times the tower's economy on the built bundle's tables: one model second of
// a 100-floor tower (50 shops with two staff each and running sales, 33 full houses,
// ten warehouses, the hall and six rough floors), and the goods made while
// the player was away, which is computed whatever the time away.

#include "model/BedInfo.h"
#include "model/CitizenInfo.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/GoodsInfo.h"
#include "model/GoodsManage.h"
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

// The bundle's tables and a manual clock for the time of one benchmark.
class BundleTower {
  public:
    explicit BundleTower(benchmark::State& state) {
        const std::filesystem::path bundle = TOWER_BUNDLE_DIR;
        XMLInfo::setKey(platform::Settings::load(bundle / platform::Settings::kFileName).tableKey());
        home_ = (std::filesystem::temp_directory_path() / "tower-bench-XXXXXX").string();
        if (!mkdtemp(home_.data())) {
            state.SkipWithError("cannot make a temporary home folder");
            return;
        }
        Utils::setPaths(bundle.string(), home_);
        ModelClock::install(&clock_);
        resetModelForTests();
        XMLInfo::loadAllXml();
        if (XMLInfo::floors().empty() || XMLInfo::warehouses().empty()) {
            state.SkipWithError("the bundle holds no data tables; build the bundle target first");
            return;
        }
        ready_ = true;
    }
    ~BundleTower() {
        resetModelForTests();
        ModelClock::install(nullptr);
        Utils::setPaths("", "");
        std::error_code error;
        std::filesystem::remove_all(home_, error);
    }
    BundleTower(const BundleTower&) = delete;
    BundleTower& operator=(const BundleTower&) = delete;

    bool ready() const { return ready_; }
    ManualModelClock& clock() { return clock_; }

    // Floor 1 the hall, 2-51 shops, 52-84 houses, 85-94 warehouses, 95-100
    // rough; every bed taken, a manager and a seller in every shop, every shop
    // selling for the whole run.
    void build() {
        std::vector<int> shopKinds, residents;
        for (const auto& [sysId, row] : XMLInfo::floors())
            if (sysId >= 6000 && sysId < 7000 && row.time > 0) shopKinds.push_back(sysId);
        for (const auto& [id, row] : XMLInfo::citizens())
            if (id > 10000 && id < 70000) residents.push_back(id);
        auto add = [](int id, int sysId) {
            FloorInfo* info = sysId == 2001 ? FloorInfo::getNewFloorInfo(id, id)
                                            : FloorInfo::getFinishFloorInfo(id, sysId, id);
            info->isActive = true;
            General::floorInfoMap[id].reset(info);
            return info;
        };
        add(1, 1001);
        for (int id = 2; id <= 51; ++id)
            add(id, shopKinds[(id - 2) % shopKinds.size()]);
        size_t next = 0;
        int shop = 2, position = 0;
        for (int id = 52; id <= 84; ++id) {
            BedInfo& beds = *add(id, 5003)->bedInfo;
            for (size_t bed = 0; bed < beds.citizenIds.size() && next < residents.size(); ++bed) {
                auto* resident = new CitizenInfo(residents[next++]);
                resident->homeId = id;
                General::CitizenInfoMap[resident->citizenId].reset(resident);
                beds.citizenIds[bed] = resident->citizenId;
                beds.bedStates[bed] = BED_OCCUPIED;
                if (shop > 51) continue;
                OrderInfo& order = *General::floorInfoMap.at(shop)->orderInfo;
                order.positionCitizen[position] = resident->citizenId;
                resident->shopId = shop;
                resident->citizenPosition = position;
                position += 2; // the manager, then the seller
                if (position > 2) {
                    position = 0;
                    ++shop;
                }
            }
        }
        for (int id = 2; id <= 51; ++id) {
            OrderInfo& order = *General::floorInfoMap.at(id)->orderInfo;
            order.updateStatus();
            order.beginSell();
            order.sellOutTime += 365 * 24 * 3600; // outlasts the run: every second counts down
        }
        for (int id = 85; id <= 94; ++id)
            add(id, 4001)->goodsInfo->setLevel(5);
        for (int id = 95; id <= 100; ++id)
            add(id, 2001);

        UserInfo& user = General::userInfo[0];
        user.uId = "bench";
        user.guideFlag = 100;
        user.isCreatePlayer = true;
        user.coins = 1e6;
        user.gems = 100;
        user.lasttime = static_cast<int>(clock_.now());
        General::initScene();
    }

  private:
    ManualModelClock clock_{1700000000, 8 * 3600};
    std::string home_;
    bool ready_ = false;
};

void BM_OneModelSecond(benchmark::State& state) {
    BundleTower tower(state);
    if (!tower.ready()) return;
    tower.build();
    for (auto _ : state) {
        tower.clock().advance(1);
        Utils::secondTick();
    }
    state.counters["floors"] = static_cast<double>(General::floorInfoMap.size());
    state.counters["residents"] = static_cast<double>(General::CitizenInfoMap.size());
    state.counters["timers"] = static_cast<double>(TimerEventManage::entries().size());
}
BENCHMARK(BM_OneModelSecond)->Unit(benchmark::kMicrosecond);

// The argument is the time away in days.
void BM_CatchUpAfterAway(benchmark::State& state) {
    BundleTower tower(state);
    if (!tower.ready()) return;
    tower.build();
    UserInfo& user = General::userInfo[0];
    const int away = static_cast<int>(state.range(0)) * 24 * 3600;
    for (auto _ : state) {
        user.goods = 0;
        user.lasttime = static_cast<int>(tower.clock().now()) - away;
        GoodsManage::updateGoods();
        benchmark::ClobberMemory(); // the goods are written, not optimised away
    }
    state.counters["goods"] = user.goods;
}
BENCHMARK(BM_CatchUpAfterAway)->Arg(7)->Arg(365)->Unit(benchmark::kNanosecond);

} // namespace
