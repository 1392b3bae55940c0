#pragma once

#include "controller/AttributedText.h"
#include "controller/OCCitizenInfo.h"
#include "controller/OCFloorInfo.h"

#include "platform/Value.h"

#include <functional>
#include <string>
#include <vector>

// The tower scene as the controller calls it. Every call of this base does
// nothing (and answers no); the scene overrides what it shows. The visit
// scene, the tower of another player being built, is a second object of the
// same kind.
class MainViewInterface {
  public:
    // The button the player pressed to close a message (4 apply, 5 cancel, 6 OK).
    using MessageAnswer = std::function<void(int buttonIndex)>;

    virtual ~MainViewInterface() = default;

    // --- floors -----------------------------------------------------------------
    // The number of floors the tower shows (0 without a scene).
    virtual int floorCount() { return 0; }
    virtual void addFloor(OCFloorInfoPtr floor) { (void)floor; }
    // A floor opened for the first time.
    virtual void openFloor(int floorNum) { (void)floorNum; }
    virtual void removeFloor(int floorNum) { (void)floorNum; }
    // The price of the next new floor on the roof.
    virtual void updateNextFloorPrice(int price) { (void)price; }
    // A build countdown: total and remaining seconds.
    virtual void updateFloorTime(int total, int remain, int floorNum) {
        (void)total, (void)remain, (void)floorNum;
    }
    // A house's residents out of its beds.
    virtual void setFloorCitizenCount(int count, int total, int floorNum) {
        (void)count, (void)total, (void)floorNum;
    }
    // The floor's status icon; an empty image name draws the icon of the state.
    virtual void setFloorIcon(const std::string& image, int type, int floorNum) {
        (void)image, (void)type, (void)floorNum;
    }
    virtual void setFloorStorageLevel(int floorNum, int level) { (void)floorNum, (void)level; }
    virtual void setFloorDreamCount(int count, int floorNum) { (void)count, (void)floorNum; }
    virtual void scrollToFloorNum(int floorNum, bool animated) { (void)floorNum, (void)animated; }

    // --- residents --------------------------------------------------------------
    virtual void addCitizenToFloor(OCCitizenInfoPtr citizen, int floorNum) { (void)citizen, (void)floorNum; }
    virtual void removeCitizenFromFloor(int citizenId, int floorNum) { (void)citizenId, (void)floorNum; }

    // --- messages and panels ----------------------------------------------------
    // A message with an OK button; `answer` (when set) gets the button pressed.
    virtual void showMessage(const std::string& text, MessageAnswer answer) {
        (void)text;
        (void)answer;
    }
    virtual void showMessage(const AttributedText& text, MessageAnswer answer) { (void)text, (void)answer; }
    // A message with apply and cancel buttons.
    virtual void showMessageWithCancel(const std::string& text, MessageAnswer answer) {
        (void)text, (void)answer;
    }
    virtual void showMessageWithCancel(const AttributedText& text, MessageAnswer answer) {
        (void)text, (void)answer;
    }
    // The apply-and-cancel message of a gems payment, with its price.
    virtual void showMessageWithCancelNeedGems(const std::string& text, int gems) { (void)text, (void)gems; }
    // A passing note.
    virtual void showNotification(const std::string& text) { (void)text; }
    virtual void showNotification(const AttributedText& text) { (void)text; }
    // Opens the panel of that tag with its data, refreshes the open one, closes it.
    virtual void showBoxWithInfo(const platform::Value& info, int tag) { (void)info, (void)tag; }
    virtual void updateBoxWithInfo(const platform::Value& info, int tag) { (void)info, (void)tag; }
    virtual void closeViewByTag(int tag) { (void)tag; }
    // The offer to finish a build at once for gems.
    virtual void showBuildCompleteViewByFloorNum(int floorNum, int gems) { (void)floorNum, (void)gems; }
    // The floor kinds just unlocked.
    virtual void showFloorNotifyWith(const platform::Value& list) { (void)list; }
    // A guide hint; whether it was shown.
    virtual bool alertMessage(int hintId, int value) {
        (void)hintId, (void)value;
        return false;
    }
    // The to-do button with its count.
    virtual void showMissonNotifyButton(int count) { (void)count; }
    virtual void showPlayerCreateView() {}
    // Offers to follow a Sina Weibo account (type 0).
    virtual void showFollowView(const std::string& weiboId, const std::string& name, int type,
                                const std::string& uid) {
        (void)weiboId, (void)name, (void)type, (void)uid;
    }
    virtual void closeShareView() {}
    // Whether a panel with that tag is open.
    virtual bool hasViewWithTag(int tag) {
        (void)tag;
        return false;
    }
    // The open store panel (3002) turns to that page.
    virtual void showStoreIndex(int index) { (void)index; }
    // The system alert with its title, message and buttons (with two, the
    // first cancels); `answer` gets the index of the button pressed. The tag
    // tells alerts apart.
    virtual void showAlert(const std::string& title, const std::string& message,
                           const std::vector<std::string>& buttons, int tag, MessageAnswer answer) {
        (void)title, (void)message, (void)buttons, (void)tag, (void)answer;
    }

    // --- server answers -------------------------------------------------------------
    // Players who newly followed the player's Sina Weibo account.
    virtual void showFollowAlertView(const platform::Value& data) { (void)data; }
    // The side button's arrow ("3": notices).
    virtual void startButtonAnimation(const std::string& button) { (void)button; }
    // The side button's arrow by a yes/no.
    void setButtonAnimation(const std::string& button, bool on) {
        if (on)
            startButtonAnimation(button);
        else
            stopButtonAnimation(button);
    }
    virtual void showAnnouncementButton() {}
    // The first-charge mark and the balance of the open store panel.
    virtual void setFirstChargeFlag(bool flag) { (void)flag; }
    virtual void setMoney(const std::string& money) { (void)money; }
    // A row of the friends' ranking (2033) added or removed.
    virtual void insertOneRankData(const platform::Value& row) { (void)row; }
    virtual void deleteOneRankData(const platform::Value& row) { (void)row; }

    // --- money, menu bar and effects ----------------------------------------------
    // A reward icon (type 1 coins, 2 goods, 3 gems) and its flight to the menu bar.
    virtual void showRewardAnimation(int amount, int type) { (void)amount, (void)type; }
    virtual void runRewardAnimation() {}
    virtual void setCoins(int coins) { (void)coins; }
    virtual void setGems(int gems) { (void)gems; }
    virtual void setGoods(int goods, float progress) { (void)goods, (void)progress; }
    // A collection burst of that kind over a floor.
    virtual void addAnimationByType(int type, int value, int value2) {
        (void)type, (void)value, (void)value2;
    }

    // --- the elevator's visitor -----------------------------------------------------
    virtual void addTaskWith(OCCitizenInfoPtr visitor, const std::string& message, int floorNum, int type) {
        (void)visitor, (void)message, (void)floorNum, (void)type;
    }
    virtual void addElevatorToFloor(int floorNum, int type, int value) {
        (void)floorNum, (void)type, (void)value;
    }
    virtual void removeTask() {}
    // The elevator's message button was pressed: the waiting visitor's ride starts.
    virtual void startTask() {}

    // --- the game's life ------------------------------------------------------------
    // Every floor exists: the scene scrolls down and answers with ButtonInfo 37.
    virtual void buildingInitCompletion() {}
    virtual void updateCitizenSAnimation() {}
    virtual void stopAllCitizensAnimation() {}
    virtual void restartAllButtonAnimation() {}
    // Closes every open panel.
    virtual void closeAllView() {}
    // Removes the view with that tag (the elevator's message button, 20009).
    virtual void removeViewWithTag(int tag) { (void)tag; }

    // --- side buttons ("1" sign-in, "2" tasks, "3" notices, "4" discount offer) ---------
    virtual void showLocalDayMarkButton() {}
    virtual void showTaskButton() {}
    virtual void showIAPRewardButton() {}
    virtual void removeButtonWithIndex(const std::string& button) { (void)button; }
    // The side button's arrow ("1" sign-in, "2" tasks; "3" notices above).
    virtual void stopButtonAnimation(const std::string& button) { (void)button; }
    // The discount offer's countdown text ("02:05").
    virtual void setIAPTimeText(const std::string& text) { (void)text; }
    // A waiting random drop of that kind (1 coins, 2 gems, 3 goods) over a resident.
    virtual void addRandomReward(int type, int citizenId, int floorNum) {
        (void)type, (void)citizenId, (void)floorNum;
    }

    // --- menus and reward views ------------------------------------------------------
    virtual void showMenuView() {}
    virtual void showRewardDetailsView() {}
    virtual void showDailyAttendanceViewWithDay(int day, int type) { (void)day, (void)type; }
    // The discount panel (2037) with the offer, and its seconds left when open.
    virtual void showDiscountView(const platform::Value& item) { (void)item; }
    virtual void setRmainTime(int seconds) { (void)seconds; }
    virtual void showLocalMarkView(const platform::Value& info) { (void)info; }
    virtual void updateLocalMarkView(const platform::Value& info) { (void)info; }

    // --- the player's character and the open cards -------------------------------------
    // New looks for the character-creation panel.
    virtual void changeCitizen(const std::vector<OCCitizenInfoPtr>& looks) { (void)looks; }
    // The character-creation panel's chosen look (0 none), gender (1 male, 0 female) and name.
    virtual int playerCreateCitizenID() { return 0; }
    virtual int playerCreateSex() { return 0; }
    virtual std::string playerCreateName() { return {}; }
    virtual void closePlayerCreateView() {}
    // The open player card (2020): its look and its follower count.
    virtual void changePlayerCardCitizen(OCCitizenInfoPtr citizen) { (void)citizen; }
    virtual void addFollowCount(int count) { (void)count; }
    // The open resident card (2011): its follow button.
    virtual void setFollowButtonEnable(bool enable, const std::string& title) { (void)enable, (void)title; }
    // The reset dialog: the text, a text field and apply and cancel buttons;
    // `answer` gets the button and the text typed, and says whether the dialog goes.
    using InputAnswer = std::function<bool(int buttonIndex, const std::string& typed)>;
    virtual void showResetDialog(const AttributedText& text, InputAnswer answer) { (void)text, (void)answer; }
    // The share editor's picture (a file name) and text.
    virtual std::string shareImage() { return {}; }
    virtual std::string shareText() { return {}; }
};
