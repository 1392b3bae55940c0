#pragma once

#include "model/General.h"

#include "platform/Value.h"

#include <optional>
#include <string>
#include <string_view>

class UserInfo;

// The save text of a tower and back: {"u": the player, "f": the floors,
// "b": the residents}, every field under a short key. Coins, gems and goods
// are stored as the money cipher of their integer part, each with a companion
// ("vc", "vb", "vg") holding the cipher of companionOf(value); a pair that does
// not match reads as the starting value (coins, goods) or 0 (gems).
//
// The readers take any JSON: a key that is missing or of the wrong kind reads
// as absent and takes its default, lists shorter than their partners give ""
// or 0, and nothing is read outside what the text holds. An integer may be
// stored as a number or as its decimal text. Main thread only.
class JsonConvert {
  public:
    static JsonConvert& getInstance();

    // The save text of the player's own tower (General's records).
    std::string dataToJson();
    // The parsed text, or nullopt when it is not JSON.
    std::optional<platform::Value> jsonToData(std::string_view text);

    // The three parts of the save text.
    platform::Value userToDictionary();
    platform::Value floorToDictionary();
    platform::Value citizenToDictionary();

    // Fill records the caller made fresh (the own tower at start, or a visited one).
    void formatUserInfo(const platform::Value& user, UserInfo& record);
    // One floor per element, under its "fn"; a floor number already in the map keeps the first.
    void formatFloorInfo(const platform::Value& floors, FloorInfoMap& floorMap);
    // One resident per element, under its "bi"; an id already in the map keeps the first.
    void formatCitizenInfo(const platform::Value& citizens, CitizenInfoMapType& citizenMap);

    // Whether the companion belongs to the value.
    bool validData(int value, int companion);
    // The companion of a money value: fixed for every build that shares
    // saves, never the value itself, not 0 for 0.
    static int companionOf(int value);

    // Short keys by long field name (a name not in a table stands for itself).
    std::string getUserValue(std::string_view name);
    std::string getUserTask(std::string_view name);
    std::string getRandomDrop(std::string_view name);
    std::string getFloorValue(std::string_view name);
    std::string getCitizenValue(std::string_view name);
    std::string getOrderValue(std::string_view name);
    std::string getBedValue(std::string_view name);

    // The stored pair of a money value (its integer, saturated): {cipher, companion cipher}.
    static std::pair<std::string, std::string> moneyPair(double value);

  private:
    JsonConvert() = default;
};
