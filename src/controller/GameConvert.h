#pragma once

#include "controller/AttributedText.h"
#include "controller/EventDelegate.h"
#include "controller/OCCitizenInfo.h"
#include "controller/OCFloorInfo.h"

#include "platform/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MainViewInterface;

namespace platform {
class Timer;
}

// The controller: every view call of the model ends here and goes on to the
// tower scene, the visit scene, the audio switchboard or a service. While a
// visited tower is being built, the floor, icon and resident-arrival calls
// draw into the visit scene and do nothing else; deleting floors and
// residents always acts on the player's own scene. Every touch of the
// scene reaches it as a ButtonInfo. Main thread only.
class GameConvert : public EventDelegate {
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

    // --- life cycle and the game clock (GameConvertLife.cpp) -------------------------
    // The last step of the controller's creation, once the setup is
    // installed: the device id becomes the analytics services' user id.
    void init();
    // First start step: the data files into Documents when the version
    // changed, then every static-data table loaded; a transfer code an
    // earlier version kept whole is kept as its pair.
    static void loginGame();
    // Checks the stored save against the static-data tables; `done` is called
    // exactly once: null when the save passes, else (after the player agreed
    // to fetch the data files) with the fetch's result, an error object when
    // it failed.
    using XmlCheckDone = std::function<void(const platform::Value& result)>;
    void checkAndDownloadXml(XmlCheckDone done);
    // Back in the foreground, and off to the background.
    void activeGame();
    void exitGame();
    // The one-second clock: started once (ButtonInfo 37), never stopped.
    void runTimer();
    void onTimer();
    void secondExecute();
    void timeLogicExcute();
    void excuteTimeLogic(int interval);
    // Pauses (false) or resumes the game's seconds; a visit pauses them while
    // the visited tower is built.
    void setRunningValue(bool value) { running_ = value; }
    bool running() const { return running_; }
    // The controller's second counter; 1 after a fresh start.
    int timeLogic() const { return timeLogic_; }
    // The model's floors once the game is initialised; before that, the
    // floors of the stored save.
    int floorCount();
    // The system is short of memory: the image caches are emptied.
    void memoryWarming();
    // The sale flag stored with a queued App Store purchase; always 0.
    int isSale() const { return 0; }

    // --- the button switch (GameConvertButtons.cpp) ----------------------------------
    // Every touch: codes 37, 42, 53, 54 and 55 here without the click, the
    // others through buttonEvent2.
    void buttonEventDelegate(const ButtonInfoPtr& info) override;
    // The click, then the code's action; unknown codes only click.
    void buttonEvent2(const ButtonInfoPtr& info);

    // --- the player's character and the social glue (GameConvertSocial.cpp) -----------
    // A random template look of that gender (1 male, odd ids; 0 female, even ids).
    OCCitizenInfoPtr getCitizenWithGender(int gender);
    // n looks with different ids; fewer (with an error line) when the tables
    // do not hold n looks of that gender.
    std::vector<OCCitizenInfoPtr> getCitizenWithGender(int gender, int count);
    // The player's look; the gender follows the id's parity, the resident on
    // floor 1 changes.
    void setPlayerCitizenID(int citizenId);
    // The player card's data when offline.
    platform::Value getLocalPlayerInfo();
    // The Sina Weibo login, then the game server's login again.
    void login();
    // Asks the server to move that Sina Weibo player into the tower (1006),
    // once a save of the game as it is now (the resident moved in) is on disk.
    void employeNetWeiboPlayerWithWeiboId(const std::string& weiboId, const std::string& floorSysId);
    // Follows the player's Sina Weibo account; every end hides the waiting overlay.
    void followWithSinaID(const std::string& weiboId, const std::string& uid);
    // The answer of the "关注成功" message: one gem.
    void followSuccessAlert(int index);
    // A post went out on network 1 Sina Weibo, 2 Tencent Weibo, 3 Renren: coins.
    void shareSuccess(int network);
    void shareSuccessAlert(int index);
    // The share reward in coins for a tower of that many floors.
    static std::int64_t shareReward(int floorCount);
    // A random share text {"sendId", "sendContent"}.
    platform::Value getWeiboContent();
    // The random source of the share text (default: the model's pool). For tests.
    static void setWeiboRandom(std::function<int()> random);
    void showAddressBook();
    // The text-message composer finished (1 sent).
    void messageComposeFinished(int result);

    // --- rating, money and offer walls (GameConvertMoney.cpp) -----------------------------
    void checkComment(int index);
    void commentInAppStore();
    // The in-app store page of the item id in that App Store address.
    void openAppStore(const std::optional<std::string>& url);
    // The item id of an App Store address: the digits between the first "id"
    // (any case) and the first "?" after it; none when there are none.
    static std::optional<std::int64_t> appStoreItemId(const std::string& url);
    // A purchase was credited.
    void addGemsCallback(int gems);
    // Too few gems / coins: the dialog whose apply opens the recharge panel on tab 1 / 3.
    void goToCharge(int unused);
    void goToExchange(int unused);
    void moneyLockAlert(int tag, int index);
    // A payment amount: 1 to 4 digits, 1 to 9999.
    static bool checkMoney(const std::string& text);
    // The store's prices arrived (or failed): the open recharge panel follows.
    void productFetchedFinished(bool fetched);
    void loadADPoints();
    void enterWall(int type);
    using AdCostDone = std::function<void(bool ok, int points)>;
    void adCostBlock(AdCostDone done, int type);
    platform::Value rewardInfo();
    int rewardType();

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
    // Grants that day (1 to 30; other days do nothing) of the 30-day login
    // rewards: coins and gems are paid at once, free uses go to the store;
    // the pending reward keeps the day and what is left to use.
    void rewardDayLogin(int day);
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
    // Keeps a transfer code (1035) in the user default kTransferCodeKey as
    // the reset reads it back: its "generated_code" and "secret" (those the
    // answer has), nothing more.
    static constexpr const char* kTransferCodeKey = "generated_code";
    static void keepTransferCode(const platform::Value& answer);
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

    // --- the button switch's codes (GameConvertButtons.cpp) ---
    void menuItem(const ButtonInfoPtr& info);
    void rechargeChannel(int channel);
    void prepaidCard(const platform::Value& fields);
    void taskRow(int type, int value, int wallType);
    void smsInvitation(const std::string& phone);
    void shareEditorSend(int network);
    // The character-creation panel confirmed, a look bought, an owned look chosen.
    void createPlayer();
    void buyLook(int type, int price, int citizenId);
    void chooseLook(int citizenId);
    // A save of the game as it is now is asked for, and the player's look
    // goes to the server (1002) once it is on disk.
    void tellLookOnceSaved(int citizenId);
    // The chosen look becomes the player's: the look shop closes, an open player card shows it.
    void applyLook(int citizenId);

    // --- the codes that talk to the game server (GameConvertServer.cpp) ---
    void openRecharge();
    void recruitmentPanel(int value);
    void playerCard();
    void purchasableLooks();
    void buyWithBalance(const std::string& productId);
    void followInGame(bool follow, const std::string& uid);
    // The players the server recommends (1037); their answer opens panel 2025.
    void recommendedPlayers();
    void followers();
    void followersPage(int page);
    void notices(int value);
    void serverButton(const ButtonInfoPtr& info);
    // The reset dialog with its text field (93).
    void resetDialog();
    // The player's character to the server (1002).
    void savePlayer(const std::string& name, const std::string& gender, int citizenId);
    // The game server's login again, and the login pair dropped.
    void serverLogin();
    void dropServerLogin();
    void reportSinaFollow(const std::string& weiboId, const std::string& uid);

    // --- what the life cycle asks of the server link, the data files and the
    // reports (GameConvertServer.cpp) ---
    static void copyDataFilesToDocuments();
    // Asks for the outdated data files (1043) and fetches them; `done` gets
    // the result, an error object when it failed.
    void fetchDataFiles(XmlCheckDone done);
    void sendReport(int type);
    // The save upload 10 s from now, and its cancel.
    void scheduleUpload();
    void cancelUpload();
    // The refresh batch of the foreground.
    void sendRefreshBatch();
    void requestFollowCandidate();
    void uploadGameAnalytics();
    void saveGameAnalytics();
    void downloadMissingArt();
    void uploadBehaviourLog();
    void saveBehaviourLogUploadFlag();

    bool waiting_ = false;
    bool running_ = false;
    int timeLogic_ = 1;
    std::shared_ptr<platform::Timer> timer_;
    bool uploadLoadingView_ = false; // the upload banner is shown
    double uploadStartedAt_ = 0;      // monotonic seconds
    std::string myMoney_ = "0.0";
    std::optional<std::string> deviceKey_;
};
