// What a start catches up from a save of an hour ago (the goods made while
// away, a sale, a build or an advertisement that ended meanwhile, the new
// day's sign-in), or a return to the foreground from its background, is
// counted once: a save taken after the catch-up, the game killed there (no
// exit) and started again gives what the same start after an exit gives.
#include "AppTestSupport.h"

#include "model/OrderInfo.h"

#include "platform/KillSnapshots.h"

#include <cmath>

namespace apptest {
namespace {

using platform::Value;

// writeTowerSave's tower and what it adds.
struct Tower {
    bool building = false;  // floor 5 a shop under construction
    bool staffed = false;   // floor 4's shop selling
    bool applicant = false; // floor 5 a house with an applicant
};

// Where the catch-up comes: at the start, or at a return after 10 minutes
// in the background.
enum class CaughtUp { AtTheStart, InTheForeground };

// One catch-up: the tower of writeTowerSave with what ran while the player
// was away, and what the start makes of it.
struct CatchUp {
    const char* what;
    Tower tower;
    CaughtUp when;
    // The save's records as the player left them; `now` is the start's
    // time, `local` the same in the device's time zone.
    std::function<void(Value& save, int now, int local)> away;
    // What the catch-up gives.
    std::function<std::vector<double>()> state;
    // What a start after an exit shows (none: it depends on the seconds played).
    std::vector<double> afterExit;
};

void PrintTo(const CatchUp& catchUp, std::ostream* out) {
    *out << catchUp.what;
}

// The save's floor of that number.
Value& floorOf(Value& save, int number) {
    for (Value& floor : *save.find("f")->mutableArray())
        if (floor["fi"].intValue() == number) return floor;
    throw std::runtime_error("no floor " + std::to_string(number) + " in the save");
}

// The goods to the thousandth, where the second's production (0.167 at
// level 1) and the count of the same seconds at once meet.
std::vector<double> goods() {
    return {std::round(General::userInfo[0].goods * 1000) / 1000};
}

// Only the hour away every save has.
void leftAnHourAgo(Value&, int, int) {}

const CatchUp kCatchUps[] = {
    {"the goods made while away", {}, CaughtUp::AtTheStart, leftAnHourAgo, goods, {}},
    {"the goods made in the background",
     {},
     CaughtUp::InTheForeground,
     // Left just now: the goods stay short of the storage to the end.
     [](Value& save, int now, int) { save.find("u")->set("lt", now); },
     goods,
     {}},
    {"a sale that ended while away",
     {.staffed = true},
     CaughtUp::AtTheStart,
     [](Value& save, int now, int) { floorOf(save, 4).find("oi")->set("sot", now - 1800); },
     [] {
         const OrderInfo& sale = *General::floorInfoMap.at(4)->orderInfo;
         return std::vector<double>{static_cast<double>(sale.status), sale.totalEarn};
     },
     {3, 75}}, // sold out, its income waiting
    {"a build that ended while away",
     {.building = true},
     CaughtUp::AtTheStart,
     [](Value& save, int now, int) { floorOf(save, 5).set("et", now - 1800); },
     [] { return std::vector<double>{static_cast<double>(General::floorInfoMap.at(5)->type)}; },
     {FLOOR_TYPE_SHOP}},
    {"an advertisement that ended while away",
     {.applicant = true},
     CaughtUp::AtTheStart,
     [](Value& save, int now, int) {
         Value& beds = *floorOf(save, 5).find("bi");
         (*beds.find("es")->mutableArray())[0] = Value(static_cast<int>(BED_ADVERTISED));
         beds.set("et", now - 1800);
     },
     [] {
         const BedInfo& beds = *General::floorInfoMap.at(5)->bedInfo;
         return std::vector<double>{static_cast<double>(beds.bedStates.at(0)),
                                    static_cast<double>(beds.candidates.size())};
     },
     {BED_APPLICANTS_READY, 1}},
    {"the sign-in of a new day",
     {},
     CaughtUp::AtTheStart,
     [](Value& save, int, int local) {
         Value& u = *save.find("u");
         u.set("md", std::to_string(local - 86400)); // a mark in local time
         u.set("sd", 2);
     },
     [] {
         UserInfo& user = General::userInfo[0];
         return std::vector<double>{static_cast<double>(user.seriesDay),
                                    static_cast<double>(user.dayMark[user.seriesDay])};
     },
     {3, 1}}, // the third day in a row, its reward to take
};

class CatchUpKillTest : public AppTest, public ::testing::WithParamInterface<CatchUp> {
  protected:
    // Started, the start's requests answered, a second played.
    void started() {
        ASSERT_TRUE(settle());
        host->advance(1);
    }
    // The next floor bought at the roof: the game saves.
    void buyFloor() {
        dismissAlerts();
        const int floors = scene()->floorCount();
        scene()->scrollToFloorNum(floors, false);
        host->advance(0.5);
        tapView(scene()->viewWithTag(MainView::kRoofButtonTag).get(), 1);
        ASSERT_NE(topAlert(), nullptr) << "the roof offers no floor";
        tapAlertButton(AlertView::kApplyTag);
        ASSERT_TRUE(settle());
        ASSERT_EQ(scene()->floorCount(), floors + 1) << alertText();
    }
};

TEST_P(CatchUpKillTest, AKillAfterASaveStartsAsAnExitWould) {
    const CatchUp& catchUp = GetParam();
    const int now = static_cast<int>(host->clock().now());
    writeTowerSave(
        [&](Value& save) {
            Value& u = *save.find("u");
            u.set("lt", now - 3600); // left an hour ago
            u.remove("gt");          // as an earlier version saved it
            auto [coins, check] = JsonConvert::moneyPair(20000);
            u.set("c", coins);
            u.set("vc", check);
            catchUp.away(save, now, now + static_cast<int>(host->clock().utcOffset()));
        },
        catchUp.tower.building, catchUp.tower.staffed, catchUp.tower.applicant);
    start();
    started(); // the catch-up
    if (catchUp.when == CaughtUp::InTheForeground) {
        ui::Application& app = ui::Application::getInstance();
        app.enterBackground();
        ASSERT_TRUE(settle());
        host->advance(10 * 60);
        app.enterForeground(); // the catch-up
        app.becomeActive();
        started();
    }
    buyFloor();
    KillSnapshots kill(homeDir());
    kill.stop(); // the home as a kill here leaves it
    const double later = host->clock().now() + 600;

    endGame(); // the exit
    startAgain(later);
    started();
    const std::vector<double> afterExit = catchUp.state();
    if (!catchUp.afterExit.empty()) {
        EXPECT_EQ(afterExit, catchUp.afterExit);
    }

    endGame();
    kill.restore(kill.shots().back());
    startAgain(later);
    started();
    EXPECT_EQ(catchUp.state(), afterExit) << "killed after the save";
}

INSTANTIATE_TEST_SUITE_P(CatchUps, CatchUpKillTest, ::testing::ValuesIn(kCatchUps),
                         [](const ::testing::TestParamInfo<CatchUp>& info) {
                             return caseName(info.param.what);
                         });

} // namespace
} // namespace apptest
