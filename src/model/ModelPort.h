#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CitizenInfo;
class FloorInfo;

// The model's one door to the world. The controller installs its own port at
// start; tests install a recording double. Every call is made on the main
// thread. The default port drops everything.
class ModelPort {
public:
    virtual ~ModelPort() = default;

    // One finished error line of the model (see General::reportError).
    virtual void addDataErrorLine(const std::string& line) { (void)line; }

    // A view event: id, command and two pointers that are valid only during
    // the call. The receiver copies what it needs before returning.
    virtual void dispatchViewEvent(int id, int command, void* key, void* data) {
        (void)id, (void)command, (void)key, (void)data;
    }

    // The device identifier shared between the player's apps; "" when there is none.
    virtual std::string sharedDeviceId() { return {}; }

    // One behaviour-log record ("1031|4|..."); the controller files it.
    virtual void writeBehaviourLog(const std::string& record) { (void)record; }
    // An analytics event with its parameters (label -> value, in order).
    virtual void addAnalyticsEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& params) {
        (void)name, (void)params;
    }
    // One of the game's own daily counters (renovation: type 5 with
    // {"floor_id": template id}); the controller keeps and uploads them.
    virtual void gameAnalyticsEvent(int type, const std::vector<std::pair<std::string, int>>& params) {
        (void)type, (void)params;
    }
    // Progress of a game-network achievement, in percent.
    virtual void reportAchievement(const std::string& id, double percent) { (void)id, (void)percent; }

    // Save requests: the controller saves only once the newbie guide is finished.
    virtual void saveGameDataIfGuideDone() {}
    // The data check failed: move the save aside, restore the newest backup, end the process.
    virtual void requestRestoreGameData() {}
    // No player character yet: open the character-creation panel.
    virtual void requestPlayerCreateView() {}
    // The view adds the player's own resident to the tower.
    virtual void requestAddPlayerCitizen() {}
    // A game-network leaderboard score ("floor_count").
    virtual void reportScore(const std::string& id, int value) { (void)id, (void)value; }

    // --- residents from the social networks and the game server ---------------

    // Proposes sharing a friend who moved in: network 1 Sina Weibo, 2 Tencent
    // Weibo, 3 Renren.
    virtual void shareWeiboPlayerFromModel(const std::string& name, int citizenId, int network,
                                           const std::string& friendId) {
        (void)name, (void)citizenId, (void)network, (void)friendId;
    }
    // Tells the game server that the player it proposed moved into a house
    // of that template (both as text): once a save of the model as it is
    // when this is called is on disk, so it comes after the hire's last change.
    virtual void employWeiboPlayer(const std::string& accountId, const std::string& floorSysId) {
        (void)accountId, (void)floorSysId;
    }
    // Offers to follow the account that came with an elevator visitor.
    virtual void showSinaFollowViewFromModel(const std::string& accountId, const std::string& name,
                                             const std::string& uid) {
        (void)accountId, (void)name, (void)uid;
    }
    // No friend left to recruit: the view introduces the invitations.
    virtual void requestInvitationIntroduce() {}

    // A colour of the interface, each channel 0..255.
    struct NameColor {
        int r = 160, g = 160, b = 160, a = 255;
    };
    // The colour of residents' names of that kind (the resident category, 7
    // for famous residents). Without a view: grey.
    virtual NameColor getCitizenNameColor(int kind) {
        (void)kind;
        return {};
    }

    // Tells the game server of what the player did: one action with its
    // data and request options (text values, in order), sent once a save of
    // the model as it is when this is called is on disk (so it comes after
    // the last change it tells of); the answer does not come back to the model.
    using Fields = std::vector<std::pair<std::string, std::string>>;
    virtual void sendServerAction(int action, const Fields& data,
                                  const std::vector<std::pair<std::string, bool>>& options) {
        (void)action, (void)data, (void)options;
    }

    // The pending login reward the controller keeps between runs fills the
    // model's store (type -> count); asked once, when the store is made.
    virtual void loadLoginReward(std::map<int, int>& store) { (void)store; }

    // While another player's tower is being built for a visit, the model's
    // lookups read that tower's maps instead of the player's own.
    virtual bool isOtherScenseCreating() { return false; }
    virtual const std::map<int, std::unique_ptr<FloorInfo>>* otherFloorMap() { return nullptr; }
    virtual const std::map<int, std::unique_ptr<CitizenInfo>>* otherCitizenMap() { return nullptr; }

    // --- the task tracker's measures ---------------------------------------------
    // Whether the social account is logged in: 1 Sina Weibo, 2 Tencent Weibo, 3 Renren.
    virtual bool isSocialLoggedIn(int network) {
        (void)network;
        return false;
    }
    // The points waiting on an offer wall (0 LiMei, 1 Domob, 2 YouMi).
    virtual int offerWallCost(int wall) {
        (void)wall;
        return 0;
    }
    // The banner that tells the player a task is done.
    virtual void showMissionComplete(const std::string& text) { (void)text; }

    // The installed port (never null). install(nullptr) puts the default back.
    static ModelPort& get();
    static void install(ModelPort* port);
};
