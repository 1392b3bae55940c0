/*
 * Supplies do-nothing versions of the controller's scene, shell, progress, social, money and art
 * interfaces, for use where the setup gives none. Each override ignores its arguments and returns
 * a literal: false or 0, an empty string or list, a default Value or a null pointer. The
 * exceptions are canMakePayments and isExist, which answer true, and refuseOrderID, which forwards
 * to removeorderID. No class keeps state, so the order of calls never changes an answer.
 */
#pragma once

#include "controller/AppShellInterface.h"
#include "controller/ArtInterface.h"
#include "controller/MainViewInterface.h"
#include "controller/MoneyServices.h"
#include "controller/ProgressServices.h"
#include "controller/SocialServices.h"

#include "platform/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What the controller talks to when the setup gives no scene, shell or
// service (ControllerSetup says what each "none" means): every call does
// nothing and answers no, 0, none or an empty list. Test doubles start from
// these and implement only what they record.

// The scene that shows nothing: no floors, no messages, no panel open.
class NullMainView : public MainViewInterface {
  public:
    // This stays 0 whatever addFloor was given, because addFloor keeps nothing, so a caller
    // looping over the floors runs no iterations.
    int floorCount() override { return 0; }
    void addFloor(OCFloorInfoPtr) override {}
    void openFloor(int) override {}
    void removeFloor(int) override {}
    void updateNextFloorPrice(int) override {}
    void updateFloorTime(int, int, int) override {}
    void setFloorCitizenCount(int, int, int) override {}
    void setFloorIcon(const std::string&, int, int) override {}
    void setFloorStorageLevel(int, int) override {}
    void setFloorDreamCount(int, int) override {}
    void scrollToFloorNum(int, bool) override {}
    void addCitizenToFloor(OCCitizenInfoPtr, int) override {}
    void removeCitizenFromFloor(int, int) override {}
    // The MessageAnswer is dropped without being called, so code that goes on only inside that
    // answer never goes on.
    void showMessage(const std::string&, MessageAnswer) override {}
    void showMessage(const AttributedText&, MessageAnswer) override {}
    void showMessageWithCancel(const std::string&, MessageAnswer) override {}
    void showMessageWithCancel(const AttributedText&, MessageAnswer) override {}
    void showMessageWithCancelNeedGems(const std::string&, int) override {}
    void showNotification(const std::string&) override {}
    void showNotification(const AttributedText&) override {}
    void showBoxWithInfo(const platform::Value&, int) override {}
    void updateBoxWithInfo(const platform::Value&, int) override {}
    void closeViewByTag(int) override {}
    void showBuildCompleteViewByFloorNum(int, int) override {}
    void showFloorNotifyWith(const platform::Value&) override {}
    bool alertMessage(int, int) override { return false; }
    void showMissonNotifyButton(int) override {}
    void showPlayerCreateView() override {}
    void showFollowView(const std::string&, const std::string&, int, const std::string&) override {}
    void closeShareView() override {}
    // This is false for every tag, which agrees with the show calls adding no view and the close
    // and remove calls finding none.
    bool hasViewWithTag(int) override { return false; }
    void showStoreIndex(int) override {}
    // The answer callback is never invoked, so no button index reaches the caller.
    void showAlert(const std::string&, const std::string&, const std::vector<std::string>&, int,
                   MessageAnswer) override {}
    void showFollowAlertView(const platform::Value&) override {}
    void startButtonAnimation(const std::string&) override {}
    void showAnnouncementButton() override {}
    void setFirstChargeFlag(bool) override {}
    void setMoney(const std::string&) override {}
    void insertOneRankData(const platform::Value&) override {}
    void deleteOneRankData(const platform::Value&) override {}
    void showRewardAnimation(int, int) override {}
    void runRewardAnimation() override {}
    void setCoins(int) override {}
    void setGems(int) override {}
    void setGoods(int, float) override {}
    void addAnimationByType(int, int, int) override {}
    void addTaskWith(OCCitizenInfoPtr, const std::string&, int, int) override {}
    void addElevatorToFloor(int, int, int) override {}
    void removeTask() override {}
    void startTask() override {}
    void buildingInitCompletion() override {}
    void updateCitizenSAnimation() override {}
    void stopAllCitizensAnimation() override {}
    void restartAllButtonAnimation() override {}
    void closeAllView() override {}
    void removeViewWithTag(int) override {}
    void showLocalDayMarkButton() override {}
    void showTaskButton() override {}
    void showIAPRewardButton() override {}
    void removeButtonWithIndex(const std::string&) override {}
    void stopButtonAnimation(const std::string&) override {}
    void setIAPTimeText(const std::string&) override {}
    void addRandomReward(int, int, int) override {}
    void showMenuView() override {}
    void showRewardDetailsView() override {}
    void showDailyAttendanceViewWithDay(int, int) override {}
    void showDiscountView(const platform::Value&) override {}
    void setRmainTime(int) override {}
    void showLocalMarkView(const platform::Value&) override {}
    void updateLocalMarkView(const platform::Value&) override {}
    void changeCitizen(const std::vector<OCCitizenInfoPtr>&) override {}
    // The player-creation fields read as citizen 0, sex 0 and an empty name, since
    // showPlayerCreateView opens nothing to fill them.
    int playerCreateCitizenID() override { return 0; }
    int playerCreateSex() override { return 0; }
    std::string playerCreateName() override { return {}; }
    void closePlayerCreateView() override {}
    void changePlayerCardCitizen(OCCitizenInfoPtr) override {}
    void addFollowCount(int) override {}
    void setFollowButtonEnable(bool, const std::string&) override {}
    void showResetDialog(const AttributedText&, InputAnswer) override {}
    // Both come back empty, so a share built from them carries neither text nor an image name.
    std::string shareImage() override { return {}; }
    std::string shareText() override { return {}; }
};

// The shell that offers nothing: addresses are not opened, the process does
// not end, no sound, no notification, an empty price table.
class NullAppShell : public AppShellInterface {
  public:
    void openURL(const std::string&) override {}
    // This returns without ending the process, so the caller's code after it keeps running.
    void exitProcess(int) override {}
    void registerForRemoteNotifications() override {}
    void playAudioClip(const std::string&) override {}
    void openBackgroundMusic() override {}
    void stopBackgroundMusic() override {}
    void openSoundEffect() override {}
    void stopSoundEffect() override {}
    // Every number formats as an empty string, and nameColor gives a default Color for every
    // index.
    std::string formatNumber(std::int64_t) override { return {}; }
    Color nameColor(int) override { return {}; }
    void scheduleLocalNotification(std::int64_t, const std::string&, const std::string&, int) override {}
    void setSplashProgress(float) override {}
    void showWaitingOverlay() override {}
    void hideWaitingOverlay() override {}
    void playBackgroundMusic() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    void beginIgnoringInteractionEvents() override {}
    void endIgnoringInteractionEvents() override {}
    void showLoadingLabel(const std::string&) override {}
    void hideLoadingLabel() override {}
    void purgeImageCaches() override {}
    // Both return a default platform::Value, not the empty arrays that the friend lists and
    // day-mark list below return.
    platform::Value priceInfo() override { return {}; }
    platform::Value rewardInfoByDay(int) override { return {}; }
    // The AlertAnswer is not called, so no button choice ever comes back.
    void showSystemAlert(const std::string&, const std::string&, const std::string&,
                         const std::vector<std::string>&, int, AlertAnswer) override {}
    // This is false, so a caller that checks first never opens the composer; if it opens it
    // anyway, its ComposerAnswer is not called either.
    bool canSendText() override { return false; }
    void showMessageComposer(const std::string&, const std::string&, ComposerAnswer) override {}
    void showStoreProduct(std::int64_t) override {}
    void showResourceProcess(const std::string&) override {}
    void removeResourceProcessView() override {}
    void showUploadingView(const std::string&) override {}
    void removeUploadView(const std::string&) override {}
};

// No guide, no tasks, no sign-in series, no drops.
class NullProgressServices : public ProgressServices {
  public:
    void beginGuide(int) override {}
    void removeFloorRandom(int) override {}
    void showMissionComplete(const std::string&) override {}
    void showTaskList() override {}
    void updateTasks() override {}
    // There are 0 task rewards, and getTaskList leaves the caller's map as it was, neither
    // clearing nor filling it.
    int hasTaskReward() override { return 0; }
    void getTaskList(std::map<int, TaskItem*>&) override {}
    void markDay() override {}
    bool isNeedReward() override { return false; }
    bool isAllDayMark() override { return false; }
    // This is an empty array rather than a default Value, so the sign-in list can be iterated
    // directly. Since isNeedReward and isAllDayMark are both false, no sign-in is due and none is
    // complete.
    platform::Value getDayMarkList() override { return platform::Value::Array{}; }
    void finishDayMark(int) override {}
    void randomDrop() override {}
    void rewardDrop(int) override {}
};

// No friends, no visit, no account; nothing is reported.
class NullSocialServices : public SocialServices {
  public:
    bool isOtherScenseCreating() override { return false; }
    // This is a null pointer, as are the two map getters below; isOtherScenseCreating answers
    // false for every call.
    MainViewInterface* otherScence() override { return nullptr; }
    const std::map<int, std::unique_ptr<FloorInfo>>* otherFloorMap() override { return nullptr; }
    const std::map<int, std::unique_ptr<CitizenInfo>>* otherCitizenMap() override { return nullptr; }
    void reportAchievement(const std::string&, double) override {}
    void reportScore(const std::string&, std::int64_t) override {}
    // Each network's friend list is an empty array, so loops over friends do nothing.
    platform::Value sinaFriends() override { return platform::Value::Array{}; }
    platform::Value sinaBilateralFriends() override { return platform::Value::Array{}; }
    platform::Value tcWeiboFriends() override { return platform::Value::Array{}; }
    platform::Value renrenFriends() override { return platform::Value::Array{}; }
    // No network counts as logged in. logIn, loadUserInfo, loadOtherUserInfoFriendShip and follow
    // drop their answer callbacks uncalled.
    bool isLogIn(int) override { return false; }
    platform::Value userInfo(int) override { return {}; }
    void loadUserInfo(int, LoadAnswer) override {}
    void logOut(int) override {}
    void logIn(int, bool, LoginAnswer) override {}
    void setVisitData(const platform::Value&) override {}
    void visit(const platform::Value&) override {}
    void loadOtherUserInfoFriendShip(const std::string&, RelationAnswer) override {}
    void follow(const std::string&, RelationAnswer) override {}
    void upload(int, const std::string&, const std::string&) override {}
    void saveGameCenter() override {}
    void showFloorRankView() override {}
    platform::Value allPerson() override { return {}; }
};

// No offers, no orders, no points, nothing against a purchase; a refused
// order only leaves the queue.
class NullMoneyServices : public MoneyServices {
  public:
    void check() override {}
    int cost(int) override { return 0; }
    // This is true, unlike the other yes/no answers here, so a caller that checks it before buying
    // goes ahead. purcharse then drops its SpendAnswer without calling it.
    bool canMakePayments() override { return true; }
    // No order id is known, so every check answers false.
    bool checkOrderID(const std::string&) override { return false; }
    void removeorderID(const std::string&) override {}
    // The call goes through the virtual removeorderID, so a test double that overrides
    // removeorderID to record removals also sees refused orders, without overriding this method.
    void refuseOrderID(const std::string& orderId) override { removeorderID(orderId); }
    void checkAllOrders() override {}
    void addIAPRewardItem(const platform::Value&) override {}
    void setTotalPrice(double) override {}
    // The remaining time is 0 seconds, and currentIAPItem is a default Value.
    int remainTime() override { return 0; }
    platform::Value currentIAPItem() override { return {}; }
    void loadPoints(int) override {}
    void enterWall(int) override {}
    void purcharse(int, SpendAnswer) override {}
    // The trade number is an empty string, and the pay calls below ignore whatever they are given.
    std::string generateTradeNO() override { return {}; }
    void alipayPay(const std::string&) override {}
    void unionPay(const std::string&) override {}
    void cardPay(const std::string&, const std::string&, const std::string&) override {}
    void enterRechargeCenter() override {}
};

// Every picture counts as present; nothing can be fetched.
class NullArt : public ArtInterface {
  public:
    // Every picture counts as present, so a caller that checks isExist first never calls
    // downLoadImageFromNet, which answers false if it is called anyway.
    bool isExist(const std::string&) override { return true; }
    bool downLoadImageFromNet(const std::string&, const std::string&) override { return false; }
    void removeImageNamed(const std::string&) override {}
};
