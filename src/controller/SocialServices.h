#pragma once

#include "platform/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CitizenInfo;
class FloorInfo;
class MainViewInterface;

// What the social networks, the visits and the game network offer the
// controller. Every call of this base does nothing (and answers no, none or
// an empty list); their managers override it.
class SocialServices {
  public:
    virtual ~SocialServices() = default;

    // --- visiting another player's tower -------------------------------------------
    // While the visited tower is being built, the model reads its maps and the
    // controller draws into its scene.
    virtual bool isOtherScenseCreating() { return false; }
    virtual MainViewInterface* otherScence() { return nullptr; }
    virtual const std::map<int, std::unique_ptr<FloorInfo>>* otherFloorMap() { return nullptr; }
    virtual const std::map<int, std::unique_ptr<CitizenInfo>>* otherCitizenMap() { return nullptr; }

    // --- game network ---------------------------------------------------------------
    virtual void reportAchievement(const std::string& id, double percent) { (void)id, (void)percent; }
    virtual void reportScore(const std::string& category, std::int64_t value) { (void)category, (void)value; }

    // --- stored friend lists (arrays of dictionaries) ----------------------------------
    virtual platform::Value sinaFriends() { return platform::Value::Array{}; }
    virtual platform::Value sinaBilateralFriends() { return platform::Value::Array{}; }
    virtual platform::Value tcWeiboFriends() { return platform::Value::Array{}; }
    virtual platform::Value renrenFriends() { return platform::Value::Array{}; }

    // Asks Sina Weibo how that account relates to the player; the answer
    // (null when there is none) comes back on the main thread.
    using RelationAnswer = std::function<void(const platform::Value& answer)>;
    virtual void loadOtherUserInfoFriendShip(const std::string& weiboId, RelationAnswer answer) {
        (void)weiboId, (void)answer;
    }
};
