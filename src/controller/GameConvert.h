#pragma once

#include "controller/AttributedText.h"
#include "controller/OCCitizenInfo.h"
#include "controller/OCFloorInfo.h"

#include "platform/Value.h"

#include <cstdint>
#include <optional>
#include <string>

class MainViewInterface;

// The controller: every view call of the model ends here and goes on to the
// tower scene, the visit scene, the audio switchboard or a service. While a
// visited tower is being built, the floor, icon and resident-arrival calls
// draw into the visit scene and do nothing else; deleting floors and
// residents always acts on the player's own scene. Main thread only.
class GameConvert {
  public:
    static GameConvert& getInstance();

    // The player's tower scene.
    MainViewInterface& mainView();

    // --- floors -------------------------------------------------------------------
    // Adds the floor; once the game is initialised, checks the discount offers.
    void addOneFloor(OCFloorInfoPtr floor);
    // A floor opened for the first time (nothing while a visited tower is built).
    void activeFloor(int floorNum);
    // Removes the floor and its random drops.
    void deleteOneFloor(int floorNum);
    void roofUpdate(int price);
    void updateFloorTime(int floorNum, int leftTime, int totalTime);
    void houseFloorIconShow(int floorNum, int all, int number);
    void floorIconStatusShow(int floorNum, int type);
    void storageBarShow(int floorNum, int level);
    void setDreamNum(int floorNum, int number);
    // Every floor exists.
    void floorInitEnd();

    // --- residents ----------------------------------------------------------------
    void addCitizen(int floorNum, OCCitizenInfoPtr citizen);
    void deleteCitizen(int floorNum, int citizenId);

    // --- dialogs, panels and notes ------------------------------------------------
    // Type 1 or less: apply and cancel; 2 or more: one OK. The answer comes
    // back as a button code (4, 5, 6).
    void systemBoxShow(const std::string& text, int boxType);
    void newSystemBoxShow(const AttributedText& text, int boxType);
    void systemNotificationShow(const std::string& text);
    void systemNotificationShow(const AttributedText& text);
    void systemGemsAlertBoxShow(const std::string& text, int gems);
    void oneBoxShow(const platform::Value& info, int tag);
    void oneBoxUpdate(const platform::Value& info, int tag);
    void fastBuildBoxShow(int floorNum, int gems);
    void unlockListShow(const platform::Value& list);
    void closeBox(int tag);
    // Shows a guide hint; whether the scene showed it.
    bool triggerGuide(int hintId, int value);
    void todoListShow(int count);
    void scrollToFloor(int floorNum);
    void showPlayerCreateView();
    void showMissonCompleteMessage(const std::string& text);
    void showRewardAnimation(int amount, int type);
    void runRewardAnimation();
    void closeShareView();
    // The rating prompt.
    void commentAlert();

    // --- money and the menu bar ----------------------------------------------------
    void updateCoins(int coins);
    void updateGems(int gems);
    void updateGoods(float ratio, int goods);
    void playAnimation(int type, int floorNum, int money);
    // The recharge panel on that tab; tab 1 (not enough gems) counts one more showing.
    void rechargeShow(int tab);

    // --- the elevator's visitor ----------------------------------------------------
    void taskCreate(OCCitizenInfoPtr visitor, int taskType, int floorNum, const std::string& str);
    void taskComplete(int floorNum, int type, int value);
    void taskDelete();
    void taskEnd();

    // --- guide ----------------------------------------------------------------------
    void startGuide(int step);
    // The guide has ended.
    void saveGuideStep(int step);

    // --- audio ----------------------------------------------------------------------
    void playSound(const std::string& name);
    void setMusic(bool on);
    void setSound(bool on);
    bool getMusicValue();
    bool getSoundValue();

    // --- the saved game -------------------------------------------------------------
    // The save into the model.
    void initGameData();
    void saveGameData();
    // The newest backup replaces the broken save; then the process ends.
    void restoreGameData();

    // --- start-up, reminders and the waiting overlay --------------------------------
    // Schedules the reminders {"message", "time"}: entry i fires "time"
    // seconds from now with badge i + 1.
    void addNotification(const platform::Value& list);
    // The splash's progress, handed over without holding up the caller.
    void setProgress(float value);
    // The single waiting overlay: a second show adds nothing, a hide without
    // overlay does nothing.
    void showWaiting();
    void hideWaiting();
    bool isWaiting() const { return waiting_; }
    // Set once every floor exists; never cleared.
    static bool isInited();
    static void setInited(bool value);
    // While set, new floor views draw the default floor art.
    static bool isFloorImageLoadFromDefaultImage();
    static void setFloorImageLoadFromDefaultImage(bool value);

    // --- the player's character and the social networks -----------------------------
    OCCitizenInfoPtr getPlayerCitizenInfo();
    OCCitizenInfoPtr getCitizenInfoWithId(int citizenId);
    // The player's own resident on floor 1 of the own scene.
    void addPlayerCitizen();
    void showInvitationIntroduceView();
    // The share editor for a friend who moved in.
    void shareWeiboPlayer(const std::string& name, int citizenId, int type, const std::string& friendId);
    void showSinaFollowView(const std::string& weiboId, const std::string& name, const std::string& uid);
    void reportScoreWithCategory(const std::string& category, std::int64_t value);
    void reportAchievementWithId(const std::string& id, double percent);
    platform::Value loadSinaFriends();
    platform::Value loadSinaBilateralFriends();
    platform::Value loadTCWeiboFriends();
    platform::Value loadRenrenFriends();

    // --- login reward and offer walls -------------------------------------------------
    // The pending login reward {"type", "count"} (null when none is stored).
    static platform::Value reward();
    // Stores it as texts, keeping a stored "serialday".
    static void saveReward(int type, int count);
    // The offer wall's name (0 LiMei, 1 Domob, 2 YouMi), none for other types.
    std::optional<std::string> getAdNameWithType(int type);
    // The points waiting on that wall; 0 for other types.
    int getAdCost(int type);

    // --- device identity, versions and feedback ---------------------------------------
    // The device key: MD5 hex of the keychain UUID (computed once).
    std::string md5MAC();
    // The open device id shared between apps, then "-brask".
    std::string getUUID();
    // The operating system's release and the machine's hardware name.
    std::string getVersion();
    std::string getModel();
    // The game's version (computed once).
    static std::string getGameVersion();
    static std::string getDefaultLanguage();
    static bool isNetReachability();
    // Asks the server whether the game is out of date (1049).
    void updateGame();
    void addFlurryEvent(const std::string& name, const platform::Value& params);
    void setUserID(const std::string& userId);
    // The player's stored values (null when none).
    static void setUserStatusData(const std::string& key, platform::Value value);
    static platform::Value getUserStatusData(const std::string& key);
    // Sends the feedback form (1062); the panel closes once the server has it.
    void sendContact(const std::string& contact, const std::string& question);

    // --- what server answers hand to the scene ---------------------------------------
    // The player's balance on the game server, as text ("0.0" until known).
    void setMoney(const std::string& money);
    const std::string& myMoney() const { return myMoney_; }
    // A banner with the items {text: [r, g, b]} coloured.
    void showNewTips(const std::string& text, const platform::Value& items);
    // Players the server proposes become residents; the recruitment panel refreshes.
    void employeNetWeiboPlayers(const platform::Value& list);
    // The look-purchase panel (2021): the looks on sale that the player does not own.
    void showCitizenChangeView(const platform::Value& list, const platform::Value& list2);
    void insertOneRankData(const platform::Value& row);
    void deleteOneRankData(const platform::Value& row);
    // A server copy of the save waits for the player's decision.
    void checkDownloadData(const platform::Value& save, bool check);
    // Uploads the save to the game server.
    void uploadData();

    // Back to the state of a fresh start. For tests only.
    static void resetForTests();

  private:
    GameConvert() = default;
    // The visit scene while a visited tower is being built, else none.
    MainViewInterface* sceneBeingVisited();

    bool waiting_ = false;
    std::string myMoney_ = "0.0";
    std::optional<std::string> deviceKey_;
};
