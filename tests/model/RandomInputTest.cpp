// The model driven by a seeded stream of random input, legal and not, as a
// careless or hostile player and a confused view might send it: taps on any
// floor number, the roof, every box id with random commands, keys and data
// (none, small numbers, floor numbers, kinds, residents, extreme ints),
// dialog answers, menu requests, seconds, jumps of days, small steps back and
// time away. After every step the records must still hold together.
//
// ./test.sh runs a few seeds. More:
//   TOWER_FUZZ_SEEDS=500 TOWER_FUZZ_STEPS=20000 model_tests --gtest_filter='RandomInputTest.*'
// TOWER_FUZZ_FIRST_SEED picks the first seed (to share seeds among runs);
// TOWER_FUZZ_TRACE=1 prints each seed, 2 each input.

#include "ModelTestSupport.h"
#include "RealDataSet.h"

#include "model/BedInfo.h"
#include "model/BoxEventManage.h"
#include "model/BuildingSceneManage.h"
#include "model/CitizenInfo.h"
#include "model/EventManage.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/GoodsManage.h"
#include "model/LetterSendTask.h"
#include "model/OrderInfo.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSeeds = 8;    // in ./test.sh
constexpr int kSteps = 3000; // per seed in ./test.sh
// The clock is set to this moment at the start of each seed's play.
constexpr int64_t kFirstDay = 1700000000;

// An unset or empty variable gives the fallback; text that is not a number gives atoi's 0.
int fromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// The view's side: error lines are kept, and a panel the model closes
// (command 2) reports its closing back (type 2) before the next input.
class RandomView : public ModelPort {
  public:
    void addDataErrorLine(const std::string& line) override { errors.push_back(line); }
    // Only closings of box ids 2001–2999 are queued; step sends them back after each input.
    void dispatchViewEvent(int id, int command, void*, void*) override {
        if (command == 2 && id >= 2001 && id <= 2999) closing.push_back(id);
    }

    std::vector<std::string> errors;
    // First in, first out, so closings are reported in the order the model made them.
    std::deque<int> closing;
};

// One run of one seed.
class RandomPlayer {
  public:
    // The same seed gives the same stream of inputs, which the replay line printed on failure
    // relies on.
    RandomPlayer(uint64_t seed, ManualModelClock& clock, RandomView& view, int trace)
        : random(seed), clock(clock), view(view), trace(trace) {}

    // One input, then the closes it caused; what it was is kept in `last`.
    void step() {
        // Each input kind gets a share of 100. Rolls 16 and 17 reach the roof only one time in
        // three; otherwise they fall through to the box event of the next branch.
        int kind = below(100);
        std::ostringstream what;
        if (kind < 16) {
            int floor = floorNumber();
            what << "tap floor " << floor;
            EventManage::receiverEvent(1001, 1, &floor, nullptr);
        } else if (kind < 18 && below(3) == 0) {
            what << "tap roof";
            char roof[] = "Roof";
            EventManage::receiverEvent(4001, 1, roof, nullptr);
        } else if (kind < 30) {
            boxEvent(openBox(), what);
        } else if (kind < 42) {
            towardsATower(what);
        } else if (kind < 48) {
            panelAnswer(what);
        } else if (kind < 52) {
            boxEvent(2000 + below(40), what);
        } else if (kind < 58) {
            static const int dialogs[] = {2001, 2002, 2016};
            int id = dialogs[below(3)];
            // One answer in four is any value; the rest are 1 or 2.
            int answer = below(4) == 0 ? value() : 1 + below(2);
            what << "answer " << id << " with " << answer;
            EventManage::receiverEvent(id, 1, &answer, nullptr);
        } else if (kind < 62) {
            menuEvent(what);
        } else if (kind < 81) {
            what << "tick";
            tick();
        } else if (kind < 86) {
            int seconds = 2 + below(120);
            what << seconds << " ticks";
            for (int i = 0; i < seconds; ++i)
                tick();
        } else if (kind < 89) {
            int seconds = 1 + below(3 * 86400);
            what << "clock jumps " << seconds << " s";
            clock.advance(seconds);
            tick();
        } else if (kind < 92) {
            int seconds = 1 + below(30);
            what << "clock steps back " << seconds << " s";
            clock.advance(-seconds);
            tick();
        } else if (kind < 95) {
            int seconds = 1 + below(2 * 86400);
            what << "away " << seconds << " s";
            // Unlike PlayThroughTest's away, this advances the full amount and then ticks once, so
            // seconds + 1 pass in all.
            General::userInfo[0].lasttime = static_cast<int>(clock.now());
            clock.advance(seconds);
            GoodsManage::updateGoods();
            tick();
        } else if (kind < 98) {
            what << "elevator reward";
            // Called whether or not an elevator task is under way.
            LetterSendTask::getInstance()->finishTask();
        } else {
            what << "elevator task ends";
            LetterSendTask::getInstance()->clearTask();
        }
        last = what.str();
        // Closings reported here can queue more closings, and the loop runs until none are left.
        while (!view.closing.empty()) {
            int id = view.closing.front();
            view.closing.pop_front();
            EventManage::receiverEvent(id, 2, nullptr, nullptr);
        }
        if (trace > 1)
            std::printf("  %s [%zu floors, %zu residents]\n", last.c_str(), General::floorInfoMap.size(),
                        General::CitizenInfoMap.size());
    }

    std::string last;

  private:
    // Uniform over 0..n-1, so n must be at least 1.
    int below(int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(random)); }

    // A floor number, mostly of the tower, sometimes beside it or extreme.
    int floorNumber() {
        // With n floors: 1 roll in 20 is extreme; roll 1 gives n-3..n-1; roll 2 gives n+1..n+3;
        // the rest give 1..n. With 10 floors, roll 2 gives 11 to 13.
        int n = static_cast<int>(General::floorInfoMap.size());
        int roll = below(20);
        if (roll == 0) return extreme();
        if (roll < 3) return n + 1 + below(3) - (roll == 1 ? 4 : 0);
        // With no floors, max gives 1, so the draw is still valid.
        return 1 + below(std::max(n, 1));
    }
    int extreme() {
        static const int ends[] = {INT_MIN, INT_MIN + 1, -1, 0, INT_MAX - 1, INT_MAX, 1 << 30};
        return ends[below(7)];
    }
    // A number a panel might send: a button, a floor, a kind, a resident, or anything.
    int value() {
        // The value is drawn as follows: 6 in 20 give 1–3, 4 in 20 give 0–12, 2 in 20 give a floor
        // number, 3 in 20 give a kind from the floor table, 2 in 20 give a resident or applicant
        // id, 2 in 20 give an extreme, and 1 in 20 gives raw generator bits.
        int roll = below(20);
        if (roll < 6) return 1 + below(3);
        if (roll < 10) return below(13);
        if (roll < 12) return floorNumber();
        if (roll < 15) {
            const auto& kinds = XMLInfo::floors();
            auto it = kinds.begin();
            std::advance(it, below(static_cast<int>(kinds.size())));
            return it->first;
        }
        if (roll < 17) {
            std::vector<int> ids;
            for (const auto& [id, resident] : General::CitizenInfoMap)
                ids.push_back(id);
            for (const auto& [id, floor] : General::floorInfoMap)
                if (floor->bedInfo)
                    for (const auto& applicant : floor->bedInfo->candidates)
                        if (applicant) ids.push_back(applicant->citizenId);
            // With no residents or applicants, the draw falls through to an extreme value.
            if (!ids.empty()) return ids[below(static_cast<int>(ids.size()))];
        }
        if (roll < 19) return extreme();
        // The 64-bit draw is narrowed to int.
        return static_cast<int>(random());
    }
    // A box id that listens now, or any box id when none does.
    int openBox() {
        const auto& open = BoxEventManage::entries();
        // With nothing listening, any id in 2000–2039 is used.
        if (open.empty()) return 2000 + below(40);
        auto it = open.begin();
        std::advance(it, below(static_cast<int>(open.size())));
        return it->first;
    }
    void boxEvent(int id, std::ostringstream& what) {
        int roll = below(10);
        // Type 1 for 80 percent of draws, type 2 for 10 percent, and any value for the rest; a key
        // is sent four times in five and data half the time.
        int type = roll < 8 ? 1 : roll < 9 ? 2 : value();
        int key = value(), data = value();
        bool withKey = below(5) != 0, withData = below(2) != 0;
        what << "box " << id << " type " << type << " key " << (withKey ? std::to_string(key) : "none")
             << " data " << (withData ? std::to_string(data) : "none");
        // The pointers point to locals, which stay valid for the length of the call.
        EventManage::receiverEvent(id, type, withKey ? &key : nullptr, withData ? &data : nullptr);
    }
    // What a player would press on an open panel: a button, often with a
    // choice (a category, an index, a kind or a resident).
    void panelAnswer(std::ostringstream& what) {
        int id = openBox();
        int key = 1 + below(10);
        int data = below(2) == 0 ? 1 + below(4) : value();
        what << "box " << id << " type 1 key " << key << " data " << data;
        EventManage::receiverEvent(id, 1, &key, &data);
    }
    // The next press of a player who builds a tower, from what is open now:
    // confirm, take applicants, advertise, staff shops, renovate, restock.
    void towardsATower(std::ostringstream& what) {
        // Checks panels in a fixed order, confirmations first, and presses on the first one that
        // is open; with none open, the player taps a floor.
        auto open = [](int id) { return BoxEventManage::entries().count(id) > 0; };
        auto press = [&what](int id, int key, int* data = nullptr) {
            what << "player presses " << key << " on " << id << (data ? " with " + std::to_string(*data) : "");
            EventManage::receiverEvent(id, 1, &key, data);
        };
        int choice = 0;
        if (open(2016)) {
            press(2016, 1);
        } else if (open(2001)) {
            press(2001, 1);
        } else if (open(2010)) {
            // Key 1 with applicant 1–3 as data, the form PlayThroughTest's pick uses on 2010.
            choice = 1 + below(3);
            press(2010, 1, &choice);
        } else if (open(2009)) {
            press(2009, 1 + below(9));
        } else if (open(2012)) {
            std::vector<int> jobless;
            for (const auto& [id, resident] : General::CitizenInfoMap)
                if (resident->shopId <= 0) jobless.push_back(id);
            press(2012, jobless.empty() ? value() : jobless[below(static_cast<int>(jobless.size()))]);
        } else if (open(2005)) {
            // 4001 is listed twice, so it comes up 2 times in 12.
            static const int kinds[] = {4001, 4001, 5001, 5002, 6001, 6002, 6003, 6004, 6005, 6006, 6007, 6008};
            choice = kinds[below(12)];
            what << "player chooses " << choice << " on 2005";
            EventManage::receiverEvent(2005, 1, nullptr, &choice);
        } else if (open(2029)) {
            choice = 1 + below(3);
            what << "player chooses " << choice << " on 2029";
            EventManage::receiverEvent(2029, 1, nullptr, &choice);
        } else if (open(2004)) {
            press(2004, 1 + below(4));
        } else if (open(2006)) {
            // Button 6 is listed three times, so half the presses on 2006 use it.
            static const int buttons[] = {1, 2, 3, 6, 6, 6};
            press(2006, buttons[below(6)]);
        } else {
            std::vector<int> floors;
            for (const auto& [id, floor] : General::floorInfoMap)
                if (floor->type == FLOOR_TYPE_ROUGH || floor->type >= FLOOR_TYPE_HOUSE) floors.push_back(id);
            int floor = floors.empty() ? floorNumber() : floors[below(static_cast<int>(floors.size()))];
            what << "player taps floor " << floor;
            EventManage::receiverEvent(1001, 1, &floor, nullptr);
        }
    }
    void menuEvent(std::ostringstream& what) {
        static const char* const names[] = {"Menu", "Roof", "GameGuide", "Nobody"};
        std::string name = names[below(4)];
        // Ids run from 3000 to 4999; the type is any value one time in three and 21–27 otherwise.
        int id = 3000 + below(2000);
        int type = below(3) == 0 ? value() : 21 + below(7);
        int data = below(2) == 0 ? value() : below(50);
        bool withData = below(5) != 0;
        what << "event " << id << " " << name << " type " << type << " data "
             << (withData ? std::to_string(data) : "none");
        // The name's buffer goes as a writable key, which std::string::data allows.
        EventManage::receiverEvent(id, type, name.data(), withData ? &data : nullptr);
    }
    void tick() {
        clock.advance(1);
        Utils::secondTick();
    }

    std::mt19937_64 random;
    ManualModelClock& clock;
    RandomView& view;
    int trace = 0;
};

// What must hold after every input; the first break, or "".
std::string brokenRecord(const RandomView& view) {
    std::ostringstream out;
    const UserInfo& user = General::userInfo[0];
    // A NaN fails both comparisons and so is reported; the upper bound is kept just below INT_MAX.
    if (!(user.coins >= 0 && user.coins <= 2.1e9)) out << "coins " << user.coins;
    else if (user.gems < 0) out << "gems " << user.gems;
    else if (!(user.goods >= 0 && std::isfinite(user.goods))) out << "goods " << user.goods;
    if (!out.str().empty()) return out.str();

    // Error lines from this step that mention negative coins or goods count as a break.
    for (const std::string& line : view.errors)
        if (line.find("coins < 0") != std::string::npos || line.find("goods < 0") != std::string::npos)
            return "error line: " + line;

    // Floors 1..n, each under its own number, of a type that fits its kind.
    int expected = 1;
    for (const auto& [id, floor] : General::floorInfoMap) {
        // std::map iterates in key order, so keys must be exactly 1, 2, …, n; keys 1, 2, 4 fail at
        // 4, where 3 was expected.
        if (id != expected++ || floor->floorId != id || floor->floorNum != id)
            return "floor key " + std::to_string(id) + " holds floor id " + std::to_string(floor->floorId) +
                   " number " + std::to_string(floor->floorNum);
        if (!floor->typeFitsKind())
            return "floor " + std::to_string(id) + " of type " + std::to_string(floor->type) + " and kind " +
                   std::to_string(floor->sysId);
    }

    // Every bed's resident lives in that bed; every resident in exactly one bed.
    std::map<int, int> beds; // resident -> beds holding it
    // Counts, for each resident, the beds that name them, and checks each such bed against the
    // resident's home and the bed's state.
    for (const auto& [id, floor] : General::floorInfoMap) {
        if (!floor->bedInfo) continue;
        const BedInfo& house = *floor->bedInfo;
        for (size_t bed = 0; bed < house.citizenIds.size(); ++bed) {
            int resident = house.citizenIds[bed];
            if (resident <= 0) continue;
            ++beds[resident];
            auto it = General::CitizenInfoMap.find(resident);
            if (it == General::CitizenInfoMap.end() || it->second->homeId != id)
                return "bed " + std::to_string(bed) + " of floor " + std::to_string(id) + " holds resident " +
                       std::to_string(resident) + " who does not live there";
            // A bed index beyond bedStates also counts as a break.
            if (bed >= house.bedStates.size() || house.bedStates[bed] != BED_OCCUPIED)
                return "bed " + std::to_string(bed) + " of floor " + std::to_string(id) +
                       " holds a resident but is not occupied";
        }
    }
    // operator[] gives 0 for a resident who is in no bed, so that resident is reported too.
    for (const auto& [id, resident] : General::CitizenInfoMap)
        if (beds[id] != 1)
            return "resident " + std::to_string(id) + " is in " + std::to_string(beds[id]) + " beds";

    // Shop positions and residents' jobs name each other.
    for (const auto& [id, floor] : General::floorInfoMap) {
        if (!floor->orderInfo) continue;
        for (int position = 0; position < 3; ++position) {
            // Each named staff member must work at this shop and in this same position.
            int staff = floor->orderInfo->positionCitizen[position];
            if (staff <= 0) continue;
            auto it = General::CitizenInfoMap.find(staff);
            if (it == General::CitizenInfoMap.end() || it->second->shopId != id ||
                it->second->citizenPosition != position)
                return "position " + std::to_string(position) + " of shop " + std::to_string(id) +
                       " names resident " + std::to_string(staff) + " who does not work there";
        }
    }
    // Checks the reverse direction: every employed resident's position must name them back.
    for (const auto& [id, resident] : General::CitizenInfoMap) {
        if (resident->shopId <= 0) continue;
        const FloorInfo* shop = General::findFloor(resident->shopId);
        int position = resident->citizenPosition;
        // The position is checked to lie in 0–2 before it is used as an index.
        if (!shop || !shop->orderInfo || position < 0 || position > 2 ||
            shop->orderInfo->positionCitizen[position] != id)
            return "resident " + std::to_string(id) + " works on floor " + std::to_string(resident->shopId) +
                   " position " + std::to_string(position) + " that does not name it";
    }

    // Runs last, after the cheaper checks; the model's last error line explains the failure.
    if (BuildingSceneManage::checkInfo() != 0)
        return "the whole-record check fails: " + (view.errors.empty() ? std::string() : view.errors.back());
    return "";
}

class RandomInputTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(data.start(view, clock)); }
    void TearDown() override { data.stop(); }

    // A fresh tower played with this seed; the first break, or "".
    std::string play(int seed, int steps, int trace) {
        // The model, tables, clock and view are all reset before every seed, so no seed depends on
        // the one before.
        resetModelForTests();
        XMLInfo::loadAllXml();
        clock.set(kFirstDay);
        view.errors.clear();
        view.closing.clear();
        RealDataSet::plantFreshTower(clock.now());
        General::initScene();
        if (std::string broken = brokenRecord(view); !broken.empty()) return "at the start: " + broken;
        RandomPlayer player(static_cast<uint64_t>(seed), clock, view, trace);
        for (int step = 1; step <= steps; ++step) {
            // Cleared before each step, so the error-line check sees only that step's lines.
            view.errors.clear();
            player.step();
            // The message carries the step number and the input, for use with TOWER_FUZZ_TRACE=2.
            if (std::string broken = brokenRecord(view); !broken.empty())
                return "step " + std::to_string(step) + " (" + player.last + "): " + broken;
        }
        if (trace > 0) {
            std::map<int, int> types;
            for (const auto& [id, floor] : General::floorInfoMap)
                ++types[floor->type];
            std::printf("[ tower    ] %zu floors (%d rough, %d building, %d warehouses, %d houses, %d shops), "
                        "%zu residents, coins %.0f, gems %d, goods %.0f\n",
                        General::floorInfoMap.size(), types[2], types[3], types[4], types[5], types[6],
                        General::CitizenInfoMap.size(), General::userInfo[0].coins, General::userInfo[0].gems,
                        General::userInfo[0].goods);
        }
        return "";
    }

    RandomView view;
    ManualModelClock clock{kFirstDay, 8 * 3600};
    RealDataSet data;
};

TEST_F(RandomInputTest, RecordsHoldTogetherUnderRandomInput) {
    // Each setting can be overridden by an environment variable; see the file's opening comment.
    int seeds = fromEnvironment("TOWER_FUZZ_SEEDS", kSeeds);
    int steps = fromEnvironment("TOWER_FUZZ_STEPS", kSteps);
    int first = fromEnvironment("TOWER_FUZZ_FIRST_SEED", 1);
    int trace = fromEnvironment("TOWER_FUZZ_TRACE", 0);
    // Runs seeds first through first + seeds - 1 and stops at the first that breaks, printing a
    // command that replays only that seed.
    for (int seed = first; seed < first + seeds; ++seed) {
        if (trace > 0) std::printf("[ seed     ] %d\n", seed);
        std::string broken = play(seed, steps, trace);
        ASSERT_TRUE(broken.empty()) << "seed " << seed << ", " << broken
                                    << "\nreplay: TOWER_FUZZ_FIRST_SEED=" << seed
                                    << " TOWER_FUZZ_SEEDS=1 TOWER_FUZZ_STEPS=" << steps
                                    << " TOWER_FUZZ_TRACE=2 model_tests --gtest_filter='RandomInputTest.*'";
    }
    std::printf("[ fuzz     ] %d seeds from %d, %d steps each\n", seeds, first, steps);
}

} // namespace
