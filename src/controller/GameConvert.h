#pragma once

#include "controller/AttributedText.h"
#include "controller/OCCitizenInfo.h"
#include "controller/OCFloorInfo.h"

#include "platform/Value.h"

#include <cstdint>
#include <functional>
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

    // --- error lines and reports (GameConvertReports.cpp) ------------------------------
    // One error line of the model into the error store.
    void addDataError(const std::string& line);
    // Starts a report and returns at once: type 6 the stored error lines,
    // type 7 the save a restore replaced; other types send nothing.
    void sendRequest(int type);

    // --- the save's server copy (GameConvertUpload.cpp) --------------------------------
    // uploadData in `delay` seconds, in place of one already scheduled.
    void scheduleUploadData(double delay);
    // POSTs 1011 {"game_data": text, "cover": "<cover>"} behind the waiting overlay.
    void uploadDataIfCover(int cover, std::function<void(const platform::Value&)> block, const std::string& text);
    // The backup button's decision: upload when the local save has at least
    // as many floors as the server copy (null: none), else ask first.
    void checkShouldUpload(const platform::Value& local, const platform::Value& server);
    // The answer to the overwrite question: 4 uploads over the server copy.
    void uploadAlertView(int index);
    // The answer to the offered server copy: 4 makes it the save and restarts.
    void downloadAlertView(int index);
    // The backup button (87) and the restore button (88).
    void backupDataToServer();
    void restoreDataFromServer();
    // The reset dialog's answer with the text typed into its field: the
    // reset goes out only for exactly "确定". Whether the dialog goes (5, cancel).
    bool removeServerDataAlert(int index, const std::string& typedText);
    // Resets the server copy (1023) with the stored transfer code, fetching it (1035) first when none is stored.
    void deleteDataFromServer();
    // The automatic upload's banner (text 1220), and its last text before it goes.
    void showUploadingView();
    void removeUploadView(const std::string& text);
    // The server copy's floors, coins and gems followed by `ending`, the
    // three figures in red: the overwrite question (with its first line) or the offer.
    static AttributedText serverCopyText(const platform::Value& save, const std::string& ending, bool withHeader);

    // Back to the state of a fresh start. For tests only.
    static void resetForTests();

  private:
    GameConvert() = default;
    // The visit scene while a visited tower is being built, else none.
    MainViewInterface* sceneBeingVisited();

    bool waiting_ = false;
    bool uploadLoadingView_ = false; // the upload banner is shown
    double uploadStartedAt_ = 0;      // monotonic seconds
    std::string myMoney_ = "0.0";
    std::optional<std::string> deviceKey_;
};
