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

    // --- the player's accounts (network 1 Sina Weibo, 2 Tencent Weibo, 3 Renren) -----
    virtual bool isLogIn(int network) {
        (void)network;
        return false;
    }
    // The network's profile of the player {"id", "name", "gender"}; null when not loaded.
    virtual platform::Value userInfo(int network) {
        (void)network;
        return {};
    }
    // Loads the profile; `loaded` comes back on the main thread.
    using LoadAnswer = std::function<void(bool loaded)>;
    virtual void loadUserInfo(int network, LoadAnswer loaded) { (void)network, (void)loaded; }
    virtual void logOut(int network) { (void)network; }
    // Logs the player in to that network (Sina Weibo shows its own waiting
    // overlay when `showWait`); `done` comes back on the main thread, false
    // when the login failed or was cancelled.
    using LoginAnswer = std::function<void(bool loggedIn)>;
    virtual void logIn(int network, bool showWait, LoginAnswer done) {
        (void)network, (void)showWait, (void)done;
    }

    // --- visiting another player's tower: its server answer, then its checked save ------
    virtual void setVisitData(const platform::Value& answer) { (void)answer; }
    virtual void visit(const platform::Value& save) { (void)save; }

    // Asks Sina Weibo how that account relates to the player; the answer
    // (null when there is none) comes back on the main thread.
    using RelationAnswer = std::function<void(const platform::Value& answer)>;
    virtual void loadOtherUserInfoFriendShip(const std::string& weiboId, RelationAnswer answer) {
        (void)weiboId, (void)answer;
    }

    // Follows that Sina Weibo account; the answer (with "error" on a failure) comes back.
    virtual void follow(const std::string& weiboId, RelationAnswer answer) { (void)weiboId, (void)answer; }
    // Posts a picture (a file name) with a text.
    virtual void upload(int network, const std::string& image, const std::string& text) {
        (void)network, (void)image, (void)text;
    }

    // --- game network, ranking and contacts -----------------------------------------------
    // Pending game-network reports go to their file.
    virtual void saveGameCenter() {}
    // The friends' ranking (view tag 2033).
    virtual void showFloorRankView() {}
    // The contacts with phone numbers; null when access was denied.
    virtual platform::Value allPerson() { return {}; }
};
