#pragma once

#include "controller/AttributedText.h"
#include "controller/OCCitizenInfo.h"
#include "controller/OCFloorInfo.h"

#include "platform/Value.h"

#include <functional>
#include <string>
#include <vector>

// The tower scene as the controller calls it. The scene implements every
// call; NullMainView (NullServices.h) is the scene that shows nothing. The
// visit scene, the tower of another player being built, is a second object
// of the same kind.
class MainViewInterface {
  public:
    // The button the player pressed to close a message (4 apply, 5 cancel, 6 OK).
    using MessageAnswer = std::function<void(int buttonIndex)>;

    virtual ~MainViewInterface() = default;

    // --- floors -----------------------------------------------------------------
    // The number of floors the tower shows (0 without a scene).
    virtual int floorCount() = 0;
    virtual void addFloor(OCFloorInfoPtr floor) = 0;
    // A floor opened for the first time.
    virtual void openFloor(int floorNum) = 0;
    virtual void removeFloor(int floorNum) = 0;
    // The price of the next new floor on the roof.
    virtual void updateNextFloorPrice(int price) = 0;
    // A build countdown: total and remaining seconds.
    virtual void updateFloorTime(int total, int remain, int floorNum) = 0;
    // A house's residents out of its beds.
    virtual void setFloorCitizenCount(int count, int total, int floorNum) = 0;
    // The floor's status icon; an empty image name draws the icon of the state.
    virtual void setFloorIcon(const std::string& image, int type, int floorNum) = 0;
    virtual void setFloorStorageLevel(int floorNum, int level) = 0;
    virtual void setFloorDreamCount(int count, int floorNum) = 0;
    virtual void scrollToFloorNum(int floorNum, bool animated) = 0;

    // --- residents --------------------------------------------------------------
    virtual void addCitizenToFloor(OCCitizenInfoPtr citizen, int floorNum) = 0;
    virtual void removeCitizenFromFloor(int citizenId, int floorNum) = 0;

    // --- messages and panels ----------------------------------------------------
    // A message with an OK button; `answer` (when set) gets the button pressed.
    virtual void showMessage(const std::string& text, MessageAnswer answer) = 0;
    virtual void showMessage(const AttributedText& text, MessageAnswer answer) = 0;
    // A message with apply and cancel buttons.
    virtual void showMessageWithCancel(const std::string& text, MessageAnswer answer) = 0;
    virtual void showMessageWithCancel(const AttributedText& text, MessageAnswer answer) = 0;
    // The apply-and-cancel message of a gems payment, with its price.
    virtual void showMessageWithCancelNeedGems(const std::string& text, int gems) = 0;
    // A passing note.
    virtual void showNotification(const std::string& text) = 0;
    virtual void showNotification(const AttributedText& text) = 0;
    // Opens the panel of that tag with its data (one open already beneath
    // another comes back on top as it is), refreshes the open one, closes it.
    virtual void showBoxWithInfo(const platform::Value& info, int tag) = 0;
    virtual void updateBoxWithInfo(const platform::Value& info, int tag) = 0;
    virtual void closeViewByTag(int tag) = 0;
    // The offer to finish a build at once for gems.
    virtual void showBuildCompleteViewByFloorNum(int floorNum, int gems) = 0;
    // The floor kinds just unlocked.
    virtual void showFloorNotifyWith(const platform::Value& list) = 0;
    // A guide hint; whether it was shown.
    virtual bool alertMessage(int hintId, int value) = 0;
    // The to-do button with its count.
    virtual void showMissonNotifyButton(int count) = 0;
    virtual void showPlayerCreateView() = 0;
    // Offers to follow a Sina Weibo account (type 0).
    virtual void showFollowView(const std::string& weiboId, const std::string& name, int type,
                                const std::string& uid) = 0;
    virtual void closeShareView() = 0;
    // Whether a panel with that tag is open.
    virtual bool hasViewWithTag(int tag) = 0;
    // The open store panel (3002) turns to that page.
    virtual void showStoreIndex(int index) = 0;
    // The system alert with its title, message and buttons (with two, the
    // first cancels); `answer` gets the index of the button pressed. The tag
    // tells alerts apart.
    virtual void showAlert(const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons, int tag, MessageAnswer answer) = 0;

    // --- server answers -------------------------------------------------------------
    // Players who newly followed the player's Sina Weibo account.
    virtual void showFollowAlertView(const platform::Value& data) = 0;
    // The side button's arrow ("3": notices).
    virtual void startButtonAnimation(const std::string& button) = 0;
    // The side button's arrow by a yes/no.
    void setButtonAnimation(const std::string& button, bool on) {
        if (on)
            startButtonAnimation(button);
        else
            stopButtonAnimation(button);
    }
    virtual void showAnnouncementButton() = 0;
    // The first-charge mark and the balance of the open store panel.
    virtual void setFirstChargeFlag(bool flag) = 0;
    virtual void setMoney(const std::string& money) = 0;
    // A row of the friends' ranking (2033) added or removed.
    virtual void insertOneRankData(const platform::Value& row) = 0;
    virtual void deleteOneRankData(const platform::Value& row) = 0;

    // --- money, menu bar and effects ----------------------------------------------
    // A reward icon (type 1 coins, 2 goods, 3 gems) and its flight to the menu bar.
    virtual void showRewardAnimation(int amount, int type) = 0;
    virtual void runRewardAnimation() = 0;
    virtual void setCoins(int coins) = 0;
    virtual void setGems(int gems) = 0;
    virtual void setGoods(int goods, float progress) = 0;
    // A collection burst of that kind over a floor.
    virtual void addAnimationByType(int type, int value, int value2) = 0;

    // --- the elevator's visitor -----------------------------------------------------
    virtual void addTaskWith(OCCitizenInfoPtr visitor, const std::string& message, int floorNum,
                             int type) = 0;
    virtual void addElevatorToFloor(int floorNum, int type, int value) = 0;
    virtual void removeTask() = 0;
    // The elevator's message button was pressed: the waiting visitor's ride starts.
    virtual void startTask() = 0;

    // --- the game's life ------------------------------------------------------------
    // Every floor exists: the scene scrolls down and answers with ButtonInfo 37.
    virtual void buildingInitCompletion() = 0;
    virtual void updateCitizenSAnimation() = 0;
    virtual void stopAllCitizensAnimation() = 0;
    virtual void restartAllButtonAnimation() = 0;
    // Closes every open panel.
    virtual void closeAllView() = 0;
    // Removes the view with that tag (the elevator's message button, 20009).
    virtual void removeViewWithTag(int tag) = 0;

    // --- side buttons ("1" sign-in, "2" tasks, "3" notices, "4" discount offer) ---------
    virtual void showLocalDayMarkButton() = 0;
    virtual void showTaskButton() = 0;
    virtual void showIAPRewardButton() = 0;
    virtual void removeButtonWithIndex(const std::string& button) = 0;
    // The side button's arrow ("1" sign-in, "2" tasks; "3" notices above).
    virtual void stopButtonAnimation(const std::string& button) = 0;
    // The discount offer's countdown text ("02:05").
    virtual void setIAPTimeText(const std::string& text) = 0;
    // A waiting random drop of that kind (1 coins, 2 gems, 3 goods) over a resident.
    virtual void addRandomReward(int type, int citizenId, int floorNum) = 0;

    // --- menus and reward views ------------------------------------------------------
    virtual void showMenuView() = 0;
    virtual void showRewardDetailsView() = 0;
    virtual void showDailyAttendanceViewWithDay(int day, int type) = 0;
    // The discount panel (2037) with the offer, and its seconds left when open.
    virtual void showDiscountView(const platform::Value& item) = 0;
    virtual void setRmainTime(int seconds) = 0;
    virtual void showLocalMarkView(const platform::Value& info) = 0;
    virtual void updateLocalMarkView(const platform::Value& info) = 0;

    // --- the player's character and the open cards -------------------------------------
    // New looks for the character-creation panel.
    virtual void changeCitizen(const std::vector<OCCitizenInfoPtr>& looks) = 0;
    // The character-creation panel's chosen look (0 none), gender (1 male, 0 female) and name.
    virtual int playerCreateCitizenID() = 0;
    virtual int playerCreateSex() = 0;
    virtual std::string playerCreateName() = 0;
    virtual void closePlayerCreateView() = 0;
    // The open player card (2020): its look and its follower count.
    virtual void changePlayerCardCitizen(OCCitizenInfoPtr citizen) = 0;
    virtual void addFollowCount(int count) = 0;
    // The open resident card (2011): its follow button.
    virtual void setFollowButtonEnable(bool enable, const std::string& title) = 0;
    // The reset dialog: the text, a text field and apply and cancel buttons;
    // `answer` gets the button and the text typed, and says whether the dialog goes.
    using InputAnswer = std::function<bool(int buttonIndex, const std::string& typed)>;
    virtual void showResetDialog(const AttributedText& text, InputAnswer answer) = 0;
    // The share editor's picture (a file name) and text.
    virtual std::string shareImage() = 0;
    virtual std::string shareText() = 0;
};
