#pragma once

#include "model/FriendRecord.h"
#include "model/UserInfo.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CitizenInfo;
class FloorInfo;

using FloorInfoMap = std::map<int, std::unique_ptr<FloorInfo>>;
using CitizenInfoMapType = std::map<int, std::unique_ptr<CitizenInfo>>;
// Per gender (0 female, 1 male): friend id -> friend.
using FriendInfoMaps = std::array<std::map<std::string, FriendRecord>, 2>;
// Per gender: ids of friends not yet living in the tower, in order.
using FriendUnusedLists = std::array<std::vector<std::string>, 2>;

// The model's process-wide records and the lookups over them.
class General {
public:
    // The player's tower: floor id -> floor. Its size is the floor count.
    static FloorInfoMap floorInfoMap;
    // The residents: resident id (= template id) -> resident.
    static CitizenInfoMapType CitizenInfoMap;
    // Template ids handed out and not yet released.
    static std::vector<int> usedCitizenIds;
    // [0] the player; [1] holds the uid of the tower being shown; [2] unused.
    static std::array<UserInfo, 3> userInfo;
    // Where the error lines go, their texts alone, while a trial of the
    // model's check runs (ModelTrial); none: out through the model port.
    static std::vector<std::string>* heldLines;

    // The floor or resident with that id (from the visited tower while one is
    // being built); nullptr with an error line when absent.
    static FloorInfo* getFloorInfoMapValue(int floorId);
    static CitizenInfo* getCitizenInfoMapValue(int citizenId);
    // Whether the player's floor map still holds this very record under that
    // id (a box keeps its floor while its panel is open; the floor may have
    // been replaced meanwhile). No error line.
    static bool holdsFloor(int floorId, const FloorInfo* info);
    // The player's own floor with that id, or nullptr; reports nothing.
    static FloorInfo* findFloor(int floorId);

    // Friend containers of add types 1, 2, 3, 4, 5, 7 and 8; nullptr with an
    // error line for any other type.
    static FriendUnusedLists* getFriendUnusedMapByAddType(int addType);
    static FriendInfoMaps* getFriendInfoMapByAddType(int addType);

    // Seconds of waiting that one gem buys at the current floor count.
    static double getTimePerGems();
    // Gems that finish that many seconds of waiting (or buy that many coins).
    static double getGemsByTime(double seconds);

    // Builds one error line "<local time> | FILE: <base name> | FUNC: <func>():<line>  | INFO: <info>"
    // (cut at 1023 bytes) and hands it to the model port; during a trial
    // the info alone is held (heldLines).
    static void reportError(const char* file, const char* func, int line, const char* info);
    // Formats the message into the shared message buffer (cut at 1023 bytes), then reports it.
    static void reportErrorf(const char* file, const char* func, int line, const char* fmt, ...)
        __attribute__((format(printf, 4, 5)));

    // Start of play once the save has been read: the player's id is the
    // device id, then the scene starts.
    static void initModel();
    // Starts the player's tower and writes the launch record.
    static void initScene();

    // Empties every record (for tests and replays).
    static void clearForTests();
};
