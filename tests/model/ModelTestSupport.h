/*
 * Gives the model tests a ModelPort that records every call leaving the model, plus a fixture that
 * installs it. RecordingPort stores each outgoing call in a public vector or counter. For view
 * events it copies whatever the key and data point to into plain ViewEvent fields, choosing the
 * layout by event id and command, so tests can inspect them after the pointers are no longer
 * valid. Query helpers filter the recorded views by id and command, and clear() empties the
 * recordings between steps while keeping the configuration fields. ModelTest resets the model and
 * installs the port and a manual clock before each test, then undoes both afterwards.
 */
#pragma once

#include "model/CitizenInfo.h"
#include "model/DecorationListInfo.h"
#include "model/ElevatorTaskInfo.h"
#include "model/EventHouseInfoType.h"
#include "model/FloorInfo.h"
#include "model/General.h"
#include "model/ModelClock.h"
#include "model/ModelPort.h"
#include "model/ModelTesting.h"
#include "model/OrderBoxInfo.h"
#include "model/RentPrice.h"
#include "model/RichText.h"
#include "model/ShopListBoxInfo.h"
#include "model/TaskItem.h"
#include "model/WareHouseBoxInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A port that records what leaves the model. View events are decoded the
// way the view reads them (the pointers are valid only during the call).
class RecordingPort : public ModelPort {
public:
    // One recorded view event: the raw pointers as passed, plus the fields decoded from them; only
    // the fields that match its id and command are filled.
    struct ViewEvent {
        int id = 0;
        int command = 0;
        // These are kept raw, so tests should only compare them with nullptr, as the jobs tests'
        // indexOf does.
        void* key = nullptr;
        void* data = nullptr;
        std::string text;          // a sound name, a dialog or tip text, the name key of 4001
        std::vector<int> keyInts;  // what an int key points to (floor number, gems, tab, kind)
        std::vector<int> ints;     // int data; the floor number of a FloorInfo, the id of a CitizenInfo
        double number = 0;         // the load progress (4003) or the goods ratio (3005)
        // Copies of the panel records (their pointers are not to be followed afterwards).
        std::optional<OrderBoxInfo> order;            // 2006
        std::optional<DecorationListInfo> decoration; // 2005
        // A RichText's base style and runs (command 14).
        struct Run {
            std::string text;
            int size = 0;
            std::vector<int> rgb;
        };
        int fontSize = 0;
        std::vector<int> rgb;
        std::vector<Run> runs;
        // The beds of 2004 as {state, resident id or 0, time, applicants}; the
        // rent list of 2009 as {coins, gems}; the three lists of 2013 as floor ids.
        std::vector<std::vector<int>> rows;
    };

    void addDataErrorLine(const std::string& line) override { errors.push_back(line); }
    // With decodePanels on, ids 2005, 2006, 2007 and 2029 are handled only by decodePanel; every
    // other id, and those four while the flag is off, go to decode, where the four fall to the
    // default of one int each from key and data.
    void dispatchViewEvent(int id, int command, void* key, void* data) override {
        ViewEvent event;
        event.id = id;
        event.command = command;
        event.key = key;
        event.data = data;
        if (decodePanels && decodePanel(event)) {
            views.push_back(event);
            return;
        }
        decode(event);
        views.push_back(event);
    }
    std::string sharedDeviceId() override { return "shared-device"; }
    void writeBehaviourLog(const std::string& record) override { records.push_back(record); }
    void addAnalyticsEvent(const std::string& name,
                           const std::vector<std::pair<std::string, std::string>>& params) override {
        analytics.push_back({name, params});
    }
    void gameAnalyticsEvent(int type, const std::vector<std::pair<std::string, int>>& params) override {
        gameAnalytics.push_back({type, params});
    }
    void reportAchievement(const std::string& id, double percent) override { achievements.push_back({id, percent}); }
    void saveGameDataIfGuideDone() override { ++saves; }
    void requestRestoreGameData() override { ++restores; }
    void requestPlayerCreateView() override { ++createViews; }
    void requestAddPlayerCitizen() override { ++playerCitizens; }
    void reportScore(const std::string& id, int value) override { scores.push_back({id, value}); }
    void shareWeiboPlayerFromModel(const std::string& name, int citizenId, int network,
                                   const std::string& friendId) override {
        shares.push_back({name, std::to_string(citizenId), std::to_string(network), friendId});
    }
    void employWeiboPlayer(const std::string& accountId, const std::string& floorSysId) override {
        employedPlayers.push_back({accountId, floorSysId});
    }
    void showSinaFollowViewFromModel(const std::string& accountId, const std::string& name,
                                     const std::string& uid) override {
        followViews.push_back({accountId, name, uid});
    }
    void requestInvitationIntroduce() override { ++invitationIntroductions; }
    // Returns {kind, 10*kind, 100, 255}, so kind 1 gives {1, 10, 100, 255} and kind 3 gives {3,
    // 30, 100, 255}; the first value tells kinds apart.
    NameColor getCitizenNameColor(int kind) override { return {kind, 10 * kind, 100, 255}; }
    void sendServerAction(int action, const Fields& data,
                          const std::vector<std::pair<std::string, bool>>& options) override {
        serverActions.push_back({action, data, options});
    }
    bool isSocialLoggedIn(int network) override { return loggedIn.count(network) > 0; }
    // A wall with no cost set reports 0.
    int offerWallCost(int wall) override { return wallCosts.count(wall) ? wallCosts.at(wall) : 0; }
    void showMissionComplete(const std::string& text) override { banners.push_back(text); }
    bool isOtherScenseCreating() override { return visiting; }
    // Null until a test points visitedFloors at a floor map.
    const std::map<int, std::unique_ptr<FloorInfo>>* otherFloorMap() override { return visitedFloors; }

    // The view events of that id (and command, when given), in order.
    std::vector<ViewEvent> of(int id, int command = -1) const {
        // Returns copies; a command of -1 keeps every command for that id.
        std::vector<ViewEvent> out;
        for (const auto& view : views)
            if (view.id == id && (command < 0 || view.command == command)) out.push_back(view);
        return out;
    }
    int count(int id, int command = -1) const { return static_cast<int>(of(id, command).size()); }
    // The sounds asked for, in order.
    std::vector<std::string> sounds() const {
        // Each sound is the text of a 4002 event, which decode reads from data as a C string.
        std::vector<std::string> out;
        for (const auto& view : of(4002)) out.push_back(view.text);
        return out;
    }
    void clear() {
        // Empties every recording and zeroes every counter, but leaves loggedIn, wallCosts,
        // visiting, decodePanels and visitedFloors as set, so a test's configuration survives
        // clearing.
        errors.clear();
        views.clear();
        records.clear();
        analytics.clear();
        gameAnalytics.clear();
        achievements.clear();
        scores.clear();
        saves = restores = createViews = playerCitizens = invitationIntroductions = 0;
        shares.clear();
        employedPlayers.clear();
        followViews.clear();
        serverActions.clear();
        banners.clear();
    }

    // The achievement reports of one id, in order.
    std::vector<double> achievement(const std::string& id) const {
        std::vector<double> out;
        for (const auto& [name, percent] : achievements)
            if (name == id) out.push_back(percent);
        return out;
    }

    // Error lines whose text contains the given words.
    int errorsContaining(const std::string& words) const {
        // Counts lines, not matches: a line that contains the words twice counts once.
        int n = 0;
        for (const auto& line : errors)
            if (line.find(words) != std::string::npos) ++n;
        return n;
    }

    struct Analytics {
        std::string name;
        std::vector<std::pair<std::string, std::string>> params;
    };

    std::vector<std::string> errors;
    std::vector<ViewEvent> views;
    std::vector<std::string> records;
    std::vector<Analytics> analytics;
    // One entry per gameAnalyticsEvent call, holding the type and its params.
    std::vector<std::pair<int, std::vector<std::pair<std::string, int>>>> gameAnalytics;
    std::vector<std::pair<std::string, double>> achievements;
    std::vector<std::pair<std::string, int>> scores;
    int saves = 0, restores = 0, createViews = 0, playerCitizens = 0;
    // {name, resident id, network, friend id} of each share proposed.
    std::vector<std::vector<std::string>> shares;
    std::vector<std::vector<std::string>> employedPlayers;
    std::vector<std::vector<std::string>> followViews;
    int invitationIntroductions = 0;
    struct ServerAction {
        int action;
        Fields data;
        std::vector<std::pair<std::string, bool>> options;
    };
    std::vector<ServerAction> serverActions;
    // The social networks logged in (1 Sina, 2 Tencent, 3 Renren), the points
    // waiting on each offer wall, the task banners asked for.
    std::set<int> loggedIn;
    std::map<int, int> wallCosts;
    std::vector<std::string> banners;
    bool visiting = false;
    // The shop, storage and renovation panels' records are read as such
    // (tests that post other data under those ids leave this off).
    bool decodePanels = false;
    const std::map<int, std::unique_ptr<FloorInfo>>* visitedFloors = nullptr;

private:
    // Reads n consecutive ints from p and returns an empty vector when p is null; a non-null p
    // must point at least n ints.
    static std::vector<int> intsAt(void* p, int n) {
        std::vector<int> out;
        if (p)
            for (int i = 0; i < n; ++i) out.push_back(static_cast<const int*>(p)[i]);
        return out;
    }
    // The panel records; false for the other events.
    static bool decodePanel(ViewEvent& e) {
        // Only command 3 with data carries the record; for other commands, only the key is read.
        bool shown = e.command == 3 && e.data;
        switch (e.id) {
        case 2005:
            // The 2005 key holds two ints.
            e.keyInts = intsAt(e.key, 2);
            if (shown) e.decoration = *static_cast<DecorationListInfo*>(e.data);
            return true;
        case 2006:
            e.keyInts = intsAt(e.key, 1);
            // Copied by value so the record can still be read after the call returns.
            if (shown) e.order = *static_cast<OrderBoxInfo*>(e.data);
            return true;
        case 2007:
            e.keyInts = intsAt(e.key, 1);
            if (shown) {
                const auto& w = *static_cast<WareHouseBoxInfo*>(e.data);
                // The storage record is flattened in this order: floor, level, current income,
                // current goods, next income, next goods, coins, gems.
                e.ints = {w.floorNum,   w.level,     w.currentIncome, w.currentGoods,
                          w.nextIncome, w.nextGoods, w.coins,         w.gems};
            }
            return true;
        case 2029:
            // The 2029 data is a vector of ints, copied whole.
            if (shown) e.ints = *static_cast<std::vector<int>*>(e.data);
            return true;
        default:
            return false;
        }
    }
    static void decodeRich(ViewEvent& e) {
        // The RichText's text becomes text and its base size and colour fill fontSize and rgb;
        // each item becomes a run with its own text, size and colour.
        const auto& rich = *static_cast<RichText*>(e.data);
        e.text = rich.getText();
        e.fontSize = rich.fontSize;
        e.rgb = {rich.r, rich.g, rich.b};
        for (const auto& item : rich.getItems())
            e.runs.push_back({item->text, item->fontSize, {item->r, item->g, item->b}});
    }
    static std::vector<int> floorIds(const std::vector<FloorInfo*>& floors) {
        // Each floor record becomes its floorId, in the same order.
        std::vector<int> out;
        for (const FloorInfo* floor : floors)
            out.push_back(floor->floorId);
        return out;
    }
    static void decode(ViewEvent& e) {
        // A null pointer yields an empty string.
        auto text = [](void* p) { return p ? std::string(static_cast<const char*>(p)) : std::string(); };
        bool shown = e.command == 3 && e.data;
        switch (e.id) {
        case 2004:
            e.keyInts = intsAt(e.key, 1);
            if (shown)
                for (const auto& bed : *static_cast<std::vector<EventHouseInfoType>*>(e.data))
                    e.rows.push_back(
                        {bed.state, bed.citizen ? bed.citizen->citizenId : 0, bed.time, bed.result});
            break;
        case 2009:
            e.keyInts = intsAt(e.key, 1);
            if (shown)
                for (const auto& price : *static_cast<std::vector<RentPrice>*>(e.data))
                    e.rows.push_back({price.coins, price.gems});
            break;
        case 2010:
            if (shown)
                for (const CitizenInfo* applicant : *static_cast<std::vector<CitizenInfo*>*>(e.data))
                    e.ints.push_back(applicant->citizenId);
            break;
        case 2011:
            if (shown) e.ints = {static_cast<CitizenInfo*>(e.data)->citizenId};
            break;
        case 2012:
            e.keyInts = intsAt(e.key, 2);
            // The 2012 key holds two ints, and the data is the resident map, whose ids are listed
            // in the map's iteration order.
            if (shown)
                for (const auto& [id, resident] : *static_cast<CitizenInfoMapType*>(e.data))
                    e.ints.push_back(id);
            break;
        case 2013:
            if (shown) {
                const auto& lists = *static_cast<ShopListBoxInfo*>(e.data);
                e.rows = {floorIds(lists.noManager), floorIds(lists.noSeller), floorIds(lists.noBuyer)};
            }
            break;
        case 2024:
            if (shown) e.ints = floorIds(*static_cast<std::vector<FloorInfo*>*>(e.data));
            break;
        case 2028:
            // Keys 0 and 1: the task map as ids and {state, currentNum}; key 2: the reward.
            e.keyInts = intsAt(e.key, 1);
            // A null key leaves keyInts empty, so that case is read as the task map just like keys
            // 0 and 1.
            if (shown && !e.keyInts.empty() && e.keyInts[0] == 2) e.ints = intsAt(e.data, 1);
            else if (shown)
                for (const auto& [id, item] : *static_cast<std::map<int, TaskItem*>*>(e.data)) {
                    e.ints.push_back(id);
                    e.rows.push_back({item->state, item->currentNum});
                }
            break;
        case 2031:
            if (shown) e.ints = *static_cast<std::vector<int>*>(e.data);
            break;
        case 3009:
            e.keyInts = intsAt(e.key, 1);
            if (shown) {
                const auto& task = *static_cast<ElevatorTaskInfo*>(e.data);
                e.text = task.text;
                // A task without a visitor reads 0.
                e.ints = {task.visitor ? task.visitor->citizenId : 0};
            }
            break;
        case 3011:
            e.keyInts = intsAt(e.key, 1);
            e.ints = intsAt(e.data, 2);
            break;
        case 1001:
            e.keyInts = intsAt(e.key, 1);
            // Command 4 carries a floor and gives its number; 100 carries a resident and gives its
            // id; 8 and 10 give two ints; 7 and 11 give nothing; any other command gives one int.
            if (e.command == 4 && e.data) e.ints = {static_cast<FloorInfo*>(e.data)->floorNum};
            else if (e.command == 100 && e.data) e.ints = {static_cast<CitizenInfo*>(e.data)->citizenId};
            else if (e.command == 8 || e.command == 10) e.ints = intsAt(e.data, 2);
            else if (e.command != 11 && e.command != 7) e.ints = intsAt(e.data, 1);
            break;
        case 2001:
        case 2002:
        case 2003:
        case 2016:
            e.keyInts = intsAt(e.key, 1);
            // Command 14 carries a RichText; any other command carries a C string, which reads as
            // empty when data is null.
            if (e.command == 14 && e.data)
                decodeRich(e);
            else e.text = text(e.data);
            break;
        case 2008:
            e.keyInts = intsAt(e.key, 1);
            e.ints = intsAt(e.data, 1);
            break;
        case 2032:
            if (e.data) e.ints = *static_cast<std::vector<int>*>(e.data);
            break;
        case 3005:
            // The 3005 key is read as a float, unlike the double that 4003 carries.
            if (e.key) e.number = *static_cast<float*>(e.key);
            e.ints = intsAt(e.data, 1);
            break;
        case 3012:
            e.keyInts = intsAt(e.key, 1);
            e.ints = intsAt(e.data, 2);
            break;
        case 4001:
            // Command 7 reads one int and leaves text empty; other commands take the name from the
            // key, and a triggerGuide name then reads two ints from data.
            if (e.command == 7) e.ints = intsAt(e.data, 1);
            else e.text = text(e.key);
            if (e.text == "triggerGuide") e.ints = intsAt(e.data, 2);
            break;
        case 4002:
            e.text = text(e.data);
            break;
        case 4003:
            if (e.command == 3 && e.data) e.number = *static_cast<double*>(e.data);
            break;
        default:
            // Any other id reads one int each from key and data, leaving a field empty when its
            // pointer is null.
            e.keyInts = intsAt(e.key, 1);
            e.ints = intsAt(e.data, 1);
            break;
        }
    }
};

// Every model test starts from a clean model, a recording port and a
// manual clock at a fixed moment (2023-11-14 22:13:20 UTC, +8 hours local).
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the installs, so each test starts from an empty model bound to
        // this test's port and clock.
        resetModelForTests();
        ModelPort::install(&port);
        ModelClock::install(&clock);
    }
    void TearDown() override {
        // Resetting and uninstalling here keeps later tests from reaching this fixture's port and
        // clock, which are destroyed with it.
        resetModelForTests();
        ModelPort::install(nullptr);
        ModelClock::install(nullptr);
    }

    RecordingPort port;
    ManualModelClock clock{1700000000, 8 * 3600};
};
