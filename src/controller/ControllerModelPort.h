/*
 * Declares the ModelPort implementation through which model code reaches the controller without
 * including controller headers. Each override answers one outward call of ModelPort, and its
 * definition passes the call on to a glue function, a singleton or an installed service. The class
 * has no fields, so a single instance can serve every call.
 */
#pragma once

#include "model/ModelPort.h"

// The controller's door into the model's outward calls: each goes on to the
// glue between model and controller (view events to the dispatcher).
// Installed with ModelPort::install at start.
class ControllerModelPort : public ModelPort {
  public:
    void addDataErrorLine(const std::string& line) override;
    // `key` and `data` are untyped pointers passed on to the dispatcher untouched; what they point
    // to is decided between the model and the dispatcher.
    void dispatchViewEvent(int id, int command, void* key, void* data) override;
    std::string sharedDeviceId() override;
    void writeBehaviourLog(const std::string& record) override;
    void addAnalyticsEvent(const std::string& name,
                           const std::vector<std::pair<std::string, std::string>>& params) override;
    void gameAnalyticsEvent(int type, const std::vector<std::pair<std::string, int>>& params) override;
    void reportAchievement(const std::string& id, double percent) override;
    void saveGameDataIfGuideDone() override;
    void requestRestoreGameData() override;
    void requestPlayerCreateView() override;
    void requestAddPlayerCitizen() override;
    void reportScore(const std::string& id, int value) override;
    void shareWeiboPlayerFromModel(const std::string& name, int citizenId, int network,
                                   const std::string& friendId) override;
    void employWeiboPlayer(const std::string& accountId, const std::string& floorSysId) override;
    void showSinaFollowViewFromModel(const std::string& accountId, const std::string& name,
                                     const std::string& uid) override;
    void requestInvitationIntroduce() override;
    NameColor getCitizenNameColor(int kind) override;
    // `data` becomes the request body, and each option is a name with a flag; an empty option list
    // sends no options dictionary.
    void sendServerAction(int action, const Fields& data,
                          const std::vector<std::pair<std::string, bool>>& options) override;
    void loadLoginReward(std::map<int, int>& store) override;
    bool isSocialLoggedIn(int network) override;
    int offerWallCost(int wall) override;
    void showMissionComplete(const std::string& text) override;
    bool isOtherScenseCreating() override;
    // The caller gets a view of maps owned by the social service and does not own them.
    const std::map<int, std::unique_ptr<FloorInfo>>* otherFloorMap() override;
    const std::map<int, std::unique_ptr<CitizenInfo>>* otherCitizenMap() override;
};
