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
// controller. Their managers implement every call; NullSocialServices
// (NullServices.h) offers nothing.
class SocialServices {
  public:
    virtual ~SocialServices() = default;

    // --- visiting another player's tower -------------------------------------------
    // While the visited tower is being built, the model reads its maps and the
    // controller draws into its scene.
    virtual bool isOtherScenseCreating() = 0;
    virtual MainViewInterface* otherScence() = 0;
    virtual const std::map<int, std::unique_ptr<FloorInfo>>* otherFloorMap() = 0;
    virtual const std::map<int, std::unique_ptr<CitizenInfo>>* otherCitizenMap() = 0;

    // --- game network ---------------------------------------------------------------
    virtual void reportAchievement(const std::string& id, double percent) = 0;
    virtual void reportScore(const std::string& category, std::int64_t value) = 0;

    // --- stored friend lists (arrays of dictionaries) ----------------------------------
    virtual platform::Value sinaFriends() = 0;
    virtual platform::Value sinaBilateralFriends() = 0;
    virtual platform::Value tcWeiboFriends() = 0;
    virtual platform::Value renrenFriends() = 0;

    // --- the player's accounts (network 1 Sina Weibo, 2 Tencent Weibo, 3 Renren) -----
    virtual bool isLogIn(int network) = 0;
    // The network's profile of the player {"id", "name", "gender"}; null when not loaded.
    virtual platform::Value userInfo(int network) = 0;
    // Loads the profile; `loaded` comes back on the main thread.
    using LoadAnswer = std::function<void(bool loaded)>;
    virtual void loadUserInfo(int network, LoadAnswer loaded) = 0;
    virtual void logOut(int network) = 0;
    // Logs the player in to that network (Sina Weibo shows its own waiting
    // overlay when `showWait`); `done` comes back on the main thread, false
    // when the login failed or was cancelled.
    using LoginAnswer = std::function<void(bool loggedIn)>;
    virtual void logIn(int network, bool showWait, LoginAnswer done) = 0;

    // --- visiting another player's tower: its server answer, then its checked save ------
    virtual void setVisitData(const platform::Value& answer) = 0;
    virtual void visit(const platform::Value& save) = 0;

    // Asks Sina Weibo how that account relates to the player; the answer
    // (null when there is none) comes back on the main thread.
    using RelationAnswer = std::function<void(const platform::Value& answer)>;
    virtual void loadOtherUserInfoFriendShip(const std::string& weiboId, RelationAnswer answer) = 0;

    // Follows that Sina Weibo account; the answer (with "error" on a failure) comes back.
    virtual void follow(const std::string& weiboId, RelationAnswer answer) = 0;
    // Posts a picture (a file name) with a text.
    virtual void upload(int network, const std::string& image, const std::string& text) = 0;

    // --- game network, ranking and contacts -----------------------------------------------
    // Pending game-network reports go to their file.
    virtual void saveGameCenter() = 0;
    // The friends' ranking (view tag 2033).
    virtual void showFloorRankView() = 0;
    // The contacts with phone numbers; null when access was denied.
    virtual platform::Value allPerson() = 0;
};
