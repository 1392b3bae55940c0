// The whole model played through with the game's own data set: a fresh tower
// played by a careful player, through model events and the game clock only,
// until it has 30 floors. It prints how many game hours each milestone took.

#include "ModelTestSupport.h"
#include "RealDataSet.h"

#include "model/BedInfo.h"
#include "model/BuildingSceneManage.h"
#include "model/CitizenInfo.h"
#include "model/DecorationFloorBox.h"
#include "model/ElevatorTaskInfo.h"
#include "model/EmployBox.h"
#include "model/EventManage.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/GoodsInfo.h"
#include "model/GoodsManage.h"
#include "model/LetterSendTask.h"
#include "model/OrderInfo.h"
#include "model/Roof.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

namespace {

// Start of game time for the test; nextCheck begins an hour after it and every milestone is
// counted in hours from it.
constexpr int64_t kStart = 1700000000;
// The main loop of the test runs until floorCount() reaches this, so the milestones at 10, 20 and
// 30 floors are all passed on the way.
constexpr int kGoalFloors = 30;
// nextLook never returns later than this many seconds ahead, nor later than the next full hour.
constexpr int64_t kMaxJump = 1800;          // the player looks in at least every half hour
// The main loop fails when clock.now() - lastNewFloor reaches this, and prints the summary with
// the failure.
constexpr int64_t kDeadEnd = 7 * 24 * 3600; // no new floor for a week of play: stuck

// The panels the view opens; each reports its closing back to the model.
const std::set<int> kPanels = {2004, 2005, 2006, 2007, 2008, 2009, 2010,
                               2011, 2012, 2013, 2024, 2029, 2031, 2032};

// What the player sees of the model, and the view's part of the protocol:
// a panel that the model closes (command 2) reports its closing (type 2).
class PlayerView : public ModelPort {
  public:
    // SetUp and the test fail on the first collected line; the final check expects none at all.
    void addDataErrorLine(const std::string& line) override { errors.push_back(line); }
    // Counts each record by the integer parsed from its text; the test later requires codes 1015
    // and 1007 to have been counted at least once.
    void writeBehaviourLog(const std::string& record) override { ++records[Utils::stringToInt(record)]; }
    // Command 2 is the model closing a panel and command 3 is the model opening one; every other
    // command is ignored here.
    void dispatchViewEvent(int id, int command, void* key, void* data) override {
        if (command == 2) {
            // When the elevator task panel 3009 is closed the offer is withdrawn, so
            // answerElevator does nothing on the next look.
            if (id == 3009) offeredFloor = -1;
            close(id);
            return;
        }
        // Past this point only openings are handled; an id missing from kPanels is not recorded,
        // so closeAll never reports its closing.
        if (command != 3) return;
        if (kPanels.count(id)) openPanels.insert(id);
        if (id == 3009) {
            // The key of an opening of 3009 points to the task's floor number, and the data points
            // to the ElevatorTaskInfo whose visitor's id is kept.
            offeredFloor = *static_cast<int*>(key);
            visitorFace = static_cast<ElevatorTaskInfo*>(data)->visitor->citizenId;
        } else if (id == 3011) {
            // Panel 3011 marks the visitor's arrival; answerElevator clears the flag before each
            // visit and checks it afterwards.
            arrived = true;
        }
    }
    // The panel closes (by the model or by the player's close button).
    void close(int id) {
        // erase returns 1 only for a panel recorded as open, so closing the same panel twice, or
        // one never opened, sends nothing to the model.
        if (openPanels.erase(id)) EventManage::receiverEvent(id, 2, nullptr, nullptr);
    }
    // Closes from the highest open id down; each close erases that id, so the loop ends once the
    // model has stopped opening panels.
    void closeAll() {
        while (!openPanels.empty())
            close(*openPanels.rbegin());
    }

    std::vector<std::string> errors;
    std::map<int, int> records; // behaviour record code -> count
    std::set<int> openPanels;
    int offeredFloor = -1; // the elevator task's floor number: -1 none, 0 a VIP visitor
    int visitorFace = 0;
    bool arrived = false;
};

class PlayThroughTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Connects the real data set to this view and the manual clock; if that fails, the test
        // stops here.
        ASSERT_TRUE(data.start(view, clock));
        // errors[0] is read only when the assertion fails, which means the list is not empty.
        ASSERT_TRUE(view.errors.empty()) << view.errors[0];
    }
    void TearDown() override { data.stop(); }

    // --- the player's hands ---------------------------------------------------

    void tap(int floor) { EventManage::receiverEvent(1001, 1, &floor, nullptr); }
    // The three helpers differ only in where the value goes: press sends it as the key, choose as
    // the data, and pick sends both.
    void press(int id, int button) { EventManage::receiverEvent(id, 1, &button, nullptr); }
    void choose(int id, int value) { EventManage::receiverEvent(id, 1, nullptr, &value); }
    void pick(int id, int key, int value) { EventManage::receiverEvent(id, 1, &key, &value); }
    // Button 1 on dialog 2001 is the confirmation that renovate, buyFloor, staffShops, runHouses
    // and the VIP visitor all use.
    void confirm() { press(2001, 1); }
    // The name is passed as a writable char array because receiverEvent takes a void pointer.
    void tapRoof() {
        char roof[] = "Roof";
        EventManage::receiverEvent(4001, 1, roof, nullptr);
    }
    void startVisitor() {
        char menu[] = "Menu";
        EventManage::receiverEvent(3000, 26, menu, nullptr);
    }

    // --- the game clock ---------------------------------------------------------

    void tick() {
        // The clock moves before secondTick, so the model handles the new second.
        clock.advance(1);
        Utils::secondTick();
        ++ticks;
    }
    // The player leaves the game and comes back after that many seconds: the
    // goods made meanwhile are added, and the first second completes what fell due.
    void away(int64_t seconds) {
        // The leaving time is stored as an int, the type of lasttime.
        user().lasttime = static_cast<int>(clock.now()); // leaving
        // One second less here, plus the second added by tick(), makes exactly the given number of
        // seconds; away(1800), for example, advances 1799 and then 1.
        clock.advance(seconds - 1);
        GoodsManage::updateGoods(); // back in the game
        tick();
        ++jumps;
    }

    // --- what the player sees -----------------------------------------------------

    static UserInfo& user() { return General::userInfo[0]; }
    // This relies on floors being keyed 1..n, a rule RandomInputTest checks after each input.
    int floorCount() const { return static_cast<int>(General::floorInfoMap.size()); }
    // Results come in map order, which means ascending floor number.
    std::vector<FloorInfo*> floorsOfType(int type) const {
        std::vector<FloorInfo*> out;
        for (const auto& [id, floor] : General::floorInfoMap)
            if (floor->type == type) out.push_back(floor.get());
        return out;
    }
    // Floors of a kind, builds counted as what they become.
    int countKind(int low, int high) const {
        int n = 0;
        for (const auto& [id, floor] : General::floorInfoMap)
            if (floor->sysId >= low && floor->sysId <= high) ++n;
        return n;
    }
    // Of the two values getGoodsRate returns, goodsPerSecond keeps the rate and capacity keeps the
    // storage, truncated to an int.
    double goodsPerSecond() const {
        double storage = 0, rate = 0;
        GoodsManage::getGoodsRate(storage, rate);
        return rate;
    }
    int capacity() const {
        double storage = 0, rate = 0;
        GoodsManage::getGoodsRate(storage, rate);
        return static_cast<int>(storage);
    }
    // A resident whose shopId is below 1 has no job.
    std::vector<CitizenInfo*> jobless() const {
        std::vector<CitizenInfo*> out;
        for (const auto& [id, resident] : General::CitizenInfoMap)
            if (resident->shopId < 1) out.push_back(resident.get());
        return out;
    }
    // Adds the citizen column of the data row of every floor whose kind lies in 5000–5999; a kind
    // with no row adds 0.
    int bedsInAll() const {
        int beds = 0;
        for (const auto& [id, floor] : General::floorInfoMap) {
            if (floor->sysId < 5000 || floor->sysId >= 6000) continue;
            const SysFloorRow* row = XMLInfo::getFloor(floor->sysId);
            beds += row ? row->citizen : 0;
        }
        return beds;
    }
    // Counts every shop, inactive ones included, at three positions each; a staff id below 1 marks
    // an empty position.
    int openPositions() const {
        int open = 0;
        for (FloorInfo* shop : floorsOfType(FLOOR_TYPE_SHOP))
            for (int position = 0; position < 3; ++position)
                if (shop->orderInfo->getStaffId(position) < 1) ++open;
        return open;
    }
    int hiringHouses() const {
        int n = 0;
        for (FloorInfo* house : floorsOfType(FLOOR_TYPE_HOUSE))
            if (house->bedInfo->isHiring()) ++n;
        return n;
    }

    // --- what the player does -------------------------------------------------------

    // The elevator visitor: taken where it wants to go, a VIP where it helps most.
    bool answerElevator() {
        // A value of -1 means no elevator task is on offer.
        if (view.offeredFloor < 0) return false;
        int floor = view.offeredFloor;
        LetterSendTask& task = *LetterSendTask::getInstance();
        // Reset so that the check after the visit sees only this visitor's arrival.
        view.arrived = false;
        startVisitor();
        // A floor of 0 means a VIP visitor: the player picks the destination through vipFloor and
        // confirms it, whereas an ordinary visitor only needs its floor tapped.
        if (floor == 0) {
            floor = vipFloor(task.getTaskType());
            tap(floor);
            confirm();
        } else {
            tap(floor);
        }
        EXPECT_TRUE(view.arrived) << "the visitor did not arrive on floor " << floor;
        task.finishTask(); // the reward button (claimElevatorReward)
        task.clearTask();  // the task ends (endElevatorTask)
        // Cleared so that the same task is not answered again on the next pass.
        view.offeredFloor = -1;
        ++visitors;
        return true;
    }
    // The gain depends on the task type: for type 1 it is the income of a shop ready to sell, for
    // type 2 the seconds left on a sale, and for type 3 the seconds left on a build. Because most
    // starts at 0 and the comparison is strict, ties keep the lower floor, and with no positive
    // gain the top floor stays; with 12 floors and nothing building, type 3 returns 12.
    int vipFloor(int type) {
        int best = floorCount(); // the hall takes no taps; any other floor will do

        int64_t most = 0;
        for (const auto& [id, floor] : General::floorInfoMap) {
            int64_t gain = 0;
            if (type == 1 && floor->orderInfo && floor->orderInfo->canBeginSell())
                gain = floor->orderInfo->getIncome();
            else if (type == 2 && floor->orderInfo && floor->orderInfo->status == 2)
                gain = floor->orderInfo->sellOutTime - clock.now();
            else if (type == 3 && floor->type == FLOOR_TYPE_BUILD)
                gain = floor->endTime - clock.now();
            if (gain > most) {
                most = gain;
                best = id;
            }
        }
        return best;
    }

    // Sold-out shops are collected, new ones opened, idle ones restocked
    // (the best coins per good first) while the goods last.
    bool runShops() {
        bool acted = false;
        // Reset on each look; it is set when a restock cannot be paid in goods, and act and
        // renovate read it afterwards.
        goodsShort = false;
        std::vector<FloorInfo*> shops = floorsOfType(FLOOR_TYPE_SHOP);
        for (FloorInfo* shop : shops) {
            // Inactive shops and finished sales (status 3) are each tapped, so one shop can be
            // tapped twice in the same pass.
            if (!shop->isActive) {
                tap(shop->floorNum);
                acted = true;
            }
            if (shop->orderInfo->status == 3) {
                tap(shop->floorNum);
                acted = true;
            }
        }
        // Sorts by income per good, highest first: a shop paying 120 for 40 goods (3 per good)
        // comes before one paying 100 for 50 (2 per good). stable_sort keeps floor order between
        // equal ratios.
        std::stable_sort(shops.begin(), shops.end(), [](FloorInfo* a, FloorInfo* b) {
            const SysFloorRow* x = XMLInfo::getFloor(a->sysId);
            const SysFloorRow* y = XMLInfo::getFloor(b->sysId);
            return static_cast<double>(x->income) / x->goods > static_cast<double>(y->income) / y->goods;
        });
        for (FloorInfo* shop : shops) {
            OrderInfo& order = *shop->orderInfo;
            if (!order.canBeginSell()) continue;
            // A shop that costs too many goods is skipped, but shops further down the order that
            // need fewer goods can still be restocked.
            if (user().goods < order.getNeedGoods()) {
                goodsShort = true;
                continue;
            }
            tap(shop->floorNum);
            // Button 6 on shop panel 2006 restocks the shop; afterwards the order should be
            // selling (status 2).
            press(2006, 6);
            view.close(2006);
            EXPECT_EQ(order.status, 2) << "restock of floor " << shop->floorNum;
            acted = true;
        }
        return acted;
    }

    // Every empty staff position gets the best jobless resident for it.
    bool staffShops() {
        bool acted = false;
        for (FloorInfo* shop : floorsOfType(FLOOR_TYPE_SHOP)) {
            // Inactive shops are skipped here, even though openPositions counts them.
            if (!shop->isActive) continue;
            for (int position = 0; position < 3; ++position) {
                if (shop->orderInfo->getStaffId(position) > 0) continue;
                CitizenInfo* best = nullptr;
                int bestValue = -1;
                for (CitizenInfo* resident : jobless()) {
                    // Each resident is scored on the value for this position, doubled when their
                    // dream kind is this shop's kind; a dreamer with 40 (doubled to 80) beats a
                    // resident with 70.
                    int value = resident->value[position] * (resident->dreamId == shop->sysId ? 2 : 1);
                    if (value > bestValue) {
                        best = resident;
                        bestValue = value;
                    }
                }
                // With no jobless resident left, no further position can be filled, so the method
                // stops altogether.
                if (!best) return acted;
                int id = best->citizenId;
                tap(shop->floorNum);
                // Positions are 1-based on the panel; list 2012 receives the resident's id as the
                // key before the confirmation.
                press(2006, position + 1);
                press(2012, id);
                confirm();
                view.close(2006);
                EXPECT_EQ(shop->orderInfo->getStaffId(position), id);
                acted = true;
            }
        }
        return acted;
    }

    // Applicants are taken (the best for the shops), and empty beds are
    // advertised while shops wait for staff.
    bool runHouses() {
        bool acted = false;
        for (FloorInfo* house : floorsOfType(FLOOR_TYPE_HOUSE)) {
            BedInfo& beds = *house->bedInfo;
            // Only the first bed with ready applicants is handled per house on each pass; act
            // passes again until nothing more happens.
            auto ready = std::find(beds.bedStates.begin(), beds.bedStates.end(), BED_APPLICANTS_READY);
            if (ready == beds.bedStates.end()) continue;
            int bed = static_cast<int>(ready - beds.bedStates.begin());
            int chosen = 0, bestValue = -1;
            for (size_t i = 0; i < beds.candidates.size(); ++i) {
                const CitizenInfo& applicant = *beds.candidates[i];
                // The score is the sum of the three values, doubled when the tower already has a
                // floor of the applicant's dream kind; 30+20+10 becomes 120.
                int value = applicant.value[0] + applicant.value[1] + applicant.value[2];
                if (countKind(applicant.dreamId, applicant.dreamId) > 0) value *= 2;
                if (value > bestValue) {
                    bestValue = value;
                    chosen = static_cast<int>(i);
                }
            }
            tap(house->floorNum);
            // Both the bed and the applicant are passed 1-based: the bed as a button on 2004 and
            // the applicant as data on 2010.
            press(2004, bed + 1);
            pick(2010, 1, chosen + 1);
            confirm();
            view.close(2004);
            EXPECT_EQ(beds.bedStates[bed], BED_OCCUPIED);
            ++residentsTaken;
            acted = true;
        }
        // Empty positions not already covered by jobless residents or houses that are hiring; with
        // 6 open positions, 2 jobless residents and 1 hiring house, up to 3 more houses advertise.
        int wanted = openPositions() - static_cast<int>(jobless().size()) - hiringHouses();
        for (FloorInfo* house : floorsOfType(FLOOR_TYPE_HOUSE)) {
            if (wanted < 1) break;
            BedInfo& beds = *house->bedInfo;
            auto empty = std::find(beds.bedStates.begin(), beds.bedStates.end(), BED_EMPTY);
            if (beds.isHiring() || empty == beds.bedStates.end()) continue;
            // The price of the first entry in the rent list; once it cannot be paid, no further
            // house advertises on this pass.
            int rent = EmployBox::buildRentList()[0].coins;
            if (user().coins < rent) break;
            tap(house->floorNum);
            press(2004, static_cast<int>(empty - beds.bedStates.begin()) + 1);
            press(2009, 1);
            confirm();
            view.close(2009);
            view.close(2004);
            EXPECT_TRUE(beds.isHiring());
            --wanted;
            acted = true;
        }
        return acted;
    }

    // The cheapest warehouse upgrade, when it pays.
    bool upgradeWarehouse(int64_t budget) {
        // Only upgrades that cost coins alone are considered; any upgrade with a gem cost is
        // skipped.
        FloorInfo* cheapest = nullptr;
        int cheapestCoins = 0;
        for (FloorInfo* store : floorsOfType(FLOOR_TYPE_WAREHOUSE)) {
            if (!store->goodsInfo->canUpgrade()) continue;
            int coins = 0, gems = 0;
            store->goodsInfo->getUpgradeCost(coins, gems);
            if (gems > 0) continue;
            if (!cheapest || coins < cheapestCoins) {
                cheapest = store;
                cheapestCoins = coins;
            }
        }
        // The cheapest upgrade must fit both the budget and the coins the player holds.
        if (!cheapest || cheapestCoins > budget || cheapestCoins > user().coins) return false;
        // Level and floor are saved first, because the check afterwards looks the floor up again
        // in the map.
        int level = cheapest->goodsInfo->level;
        int floor = cheapest->floorNum;
        tap(floor);
        press(2007, 3);
        view.close(2007);
        EXPECT_EQ(General::floorInfoMap.at(floor)->goodsInfo->level, level + 1);
        ++upgrades;
        return true;
    }
    // Unlike upgradeWarehouse, this one counts gem-priced upgrades too; 0 means no warehouse can
    // be upgraded.
    int cheapestUpgrade() const {
        int cheapest = 0;
        for (FloorInfo* store : floorsOfType(FLOOR_TYPE_WAREHOUSE)) {
            if (!store->goodsInfo->canUpgrade()) continue;
            int coins = 0, gems = 0;
            store->goodsInfo->getUpgradeCost(coins, gems);
            if (cheapest == 0 || coins < cheapest) cheapest = coins;
        }
        return cheapest;
    }

    // A rough floor becomes what the tower lacks most: a warehouse while
    // goods run short and one is cheaper than an upgrade, a house while the
    // shops have more positions than the houses beds, else the best shop.
    bool renovate() {
        // Only the lowest rough floor is renovated on each pass.
        std::vector<FloorInfo*> rough = floorsOfType(FLOOR_TYPE_ROUGH);
        if (rough.empty()) return false;
        DecorationListInfo lists = DecorationFloorBox::makeLists();
        int shops = countKind(6000, 6999), warehouses = countKind(4000, 4999);
        int category = 0, sysId = 0, price = 0;
        int upgrade = cheapestUpgrade();
        // For example, if goods run short and the cheapest upgrade costs 5000 while a new
        // warehouse costs 3000, the warehouse is built.
        if (goodsShort && warehouses < XMLInfo::getConfig("MAX_WAREHOUSE_NUM") &&
            (upgrade == 0 || upgrade > lists.storage.coins)) {
            category = 3;
            sysId = 4001;
            price = lists.storage.coins;
        } else if (bedsInAll() < 3 * shops) {
            double bestPerBed = 0;
            for (const DecorationHouseItem& house : lists.houses) {
                if (house.gems > 0) continue;
                // The price of a floor is added in, so the measure is beds per coin for the floor
                // and its fitting together; only houses the player can afford and that cost no
                // gems are candidates.
                double cost = house.coins + Roof::getNewFloorPrice();
                double perBed = house.citizenNum / cost;
                if (house.coins <= user().coins && perBed > bestPerBed) {
                    bestPerBed = perBed;
                    sysId = house.sysId;
                    price = house.coins;
                }
            }
            // The category is set even when no house was chosen; sysId then remains 0, and the
            // check below returns false.
            category = 2;
        } else if (shops < XMLInfo::getConfig("MAX_SHOP_NUM")) {
            double bestRate = 0;
            for (const DecorationShopItem& shop : lists.shops) {
                // Only shops with lockType 5 are considered; the rate is income per minute, so 90
                // coins over 180 seconds gives 30.
                if (shop.lockType != 5 || shop.money > user().coins) continue;
                double rate = shop.income * 60.0 / shop.time;
                if (rate > bestRate) {
                    bestRate = rate;
                    sysId = shop.sysId;
                    price = shop.money;
                }
            }
            category = 1;
        }
        // This also catches a warehouse whose price is above the coins held, since that branch
        // never checks coins.
        if (sysId == 0 || price > user().coins) return false;
        FloorInfo* floor = rough.front();
        int floorNum = floor->floorNum;
        tap(floorNum);
        // The category goes to 2029 and the kind to 2005, both as data; both panels are then
        // closed, and the floor should now be under construction.
        choose(2029, category);
        choose(2005, sysId);
        view.close(2005);
        view.close(2029);
        EXPECT_EQ(General::floorInfoMap.at(floorNum)->type, FLOOR_TYPE_BUILD)
            << "renovating floor " << floorNum;
        ++renovations;
        return true;
    }

    // A new floor once every floor is renovated and the coins are there.
    bool buyFloor() {
        // New floors are bought only once every rough floor has been renovated.
        if (!floorsOfType(FLOOR_TYPE_ROUGH).empty()) return false;
        if (floorCount() >= XMLInfo::getConfig("MAX_FLOOR_NUM")) return false;
        int price = Roof::getNewFloorPrice();
        if (user().coins < price) return false;
        int before = floorCount();
        // A tap on the roof followed by a confirmation should add exactly one floor.
        tapRoof();
        confirm();
        EXPECT_EQ(floorCount(), before + 1);
        return true;
    }

    // One look at the tower: everything that needs doing now.
    bool act() {
        // runShops must run before upgradeWarehouse and renovate, because both read the goodsShort
        // flag it sets.
        bool acted = answerElevator();
        acted |= runHouses();
        acted |= staffShops();
        acted |= runShops();
        // Goods first when they run short and an upgrade costs less than a floor.
        if (goodsShort) acted |= upgradeWarehouse(std::max(Roof::getNewFloorPrice(), 3000));
        acted |= renovate();
        acted |= buyFloor();
        // Any panel still open is closed, so the next look starts with none open.
        view.closeAll();
        return acted;
    }

    // When the player needs to look again.
    int64_t nextLook() const {
        // The player looks again at the earliest of: half an hour on, the next full hour, a
        // build's end, a hiring's end, a sale's end, or the moment the goods for a waiting restock
        // will be there. For example, 500 goods needed, 200 held and a rate of 2 per second give
        // now + 151.
        int64_t now = clock.now();
        int64_t next = std::min(now + kMaxJump, (now / 3600 + 1) * 3600);
        double rate = goodsPerSecond();
        for (const auto& [id, floor] : General::floorInfoMap) {
            if (floor->type == FLOOR_TYPE_BUILD) next = std::min<int64_t>(next, floor->endTime);
            if (floor->bedInfo && floor->bedInfo->hireEndTime > 0)
                next = std::min<int64_t>(next, floor->bedInfo->hireEndTime);
            if (!floor->orderInfo) continue;
            const OrderInfo& order = *floor->orderInfo;
            if (order.status == 2) next = std::min<int64_t>(next, order.sellOutTime);
            if (order.canBeginSell() && rate > 0 && user().goods < order.getNeedGoods())
                next = std::min<int64_t>(
                    next, now + static_cast<int64_t>((order.getNeedGoods() - user().goods) / rate) + 1);
        }
        // Always at least one second ahead.
        return std::max(next, now + 1);
    }

    std::string summary() {
        std::ostringstream out;
        out << floorCount() << " floors (" << countKind(6000, 6999) << " shops, " << countKind(5000, 5999)
            << " houses, " << countKind(4000, 4999) << " warehouses), " << General::CitizenInfoMap.size()
            << " residents, coins " << static_cast<long long>(user().coins) << ", gems " << user().gems
            << ", goods " << static_cast<long long>(user().goods) << " of " << capacity() << ", next floor "
            << Roof::getNewFloorPrice();
        return out.str();
    }

    PlayerView view;
    ManualModelClock clock{kStart, 8 * 3600};
    RealDataSet data;
    bool goodsShort = false;
    long ticks = 0, jumps = 0;
    int visitors = 0, residentsTaken = 0, upgrades = 0, renovations = 0;
};

TEST_F(PlayThroughTest, AFreshTowerGrowsToThirtyFloors) {
    RealDataSet::plantFreshTower(clock.now());
    UserInfo& player = user();
    General::initScene();
    ASSERT_TRUE(view.errors.empty()) << view.errors[0];
    // A result of 0 means the model's whole-record check passes; it is repeated every game hour.
    ASSERT_EQ(BuildingSceneManage::checkInfo(), 0);

    std::map<int, double> milestones; // floors -> game hours
    // The first hourly check falls one hour after the start.
    int64_t nextCheck = kStart + 3600;
    int64_t lastNewFloor = kStart;
    int lastCount = floorCount();
    while (floorCount() < kGoalFloors) {
        // The player keeps acting until a look changes nothing; more than 50 passes in one look
        // fails the test.
        for (int pass = 0; act(); ++pass)
            ASSERT_LT(pass, 50) << "the player keeps acting: " << summary();
        ASSERT_TRUE(view.errors.empty()) << view.errors[0] << "\n" << summary();
        ASSERT_GE(player.coins, 0);
        ASSERT_GE(player.gems, 0);
        ASSERT_GE(player.goods, 0);
        // Each milestone records the first moment its floor count is reached.
        if (floorCount() != lastCount) {
            lastCount = floorCount();
            lastNewFloor = clock.now();
            for (int goal : {10, 20, 30})
                if (lastCount >= goal && !milestones.count(goal))
                    milestones[goal] = static_cast<double>(clock.now() - kStart) / 3600;
        }
        ASSERT_LT(clock.now() - lastNewFloor, kDeadEnd) << "dead end: " << summary();

        int64_t next = nextLook();
        if (std::getenv("PLAY_TRACE"))
            std::printf("%lld +%lld %s\n", static_cast<long long>(clock.now() - kStart),
                        static_cast<long long>(next - clock.now()), summary().c_str());
        // Within five seconds the player ticks second by second; otherwise it goes away until the
        // next look.
        if (next - clock.now() <= 5)
            tick(); // something is about to happen: the player watches
        else
            away(next - clock.now());
        // A loop rather than a single check, so no full hour is missed.
        while (clock.now() >= nextCheck) {
            ASSERT_EQ(BuildingSceneManage::checkInfo(), 0) << view.errors.back();
            nextCheck += 3600;
        }
    }
    // try_emplace keeps recorded milestones and gives any goal never recorded in the loop the
    // final time.
    for (int goal : {10, 20, 30})
        milestones.try_emplace(goal, static_cast<double>(clock.now() - kStart) / 3600);
    std::printf("[ pace     ] 10 floors after %.1f h, 20 after %.1f h, 30 after %.1f h of game time\n",
                milestones[10], milestones[20], milestones[30]);
    std::printf("[ tower    ] %s\n", summary().c_str());
    std::printf(
        "[ play     ] %ld ticks, %ld jumps, %d elevator visitors, %d residents taken, %d renovations, "
        "%d warehouse upgrades\n",
        ticks, jumps, visitors, residentsTaken, renovations, upgrades);
    // Writes the hours into the test's properties, which appear in gtest's XML output.
    RecordProperty("hours_to_10_floors", std::to_string(milestones[10]));
    RecordProperty("hours_to_20_floors", std::to_string(milestones[20]));
    RecordProperty("hours_to_30_floors", std::to_string(milestones[30]));
    EXPECT_EQ(BuildingSceneManage::checkInfo(), 0);
    EXPECT_TRUE(view.errors.empty());
    EXPECT_GT(view.records[1015], 0); // elevator rewards were paid
    EXPECT_GT(view.records[1007], 0); // applicants moved in
}

} // namespace
