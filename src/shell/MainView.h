#pragma once

#include "shell/AlertViewDelegate.h"
#include "shell/PopViewDelegate.h"
#include "shell/PopViewHost.h"

#include "controller/AttributedText.h"
#include "controller/ButtonInfo.h"
#include "controller/EventDelegate.h"
#include "controller/MainViewInterface.h"
#include "controller/OCCitizenInfo.h"
#include "controller/OCFloorInfo.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/ScrollView.h"
#include "ui/ScrollViewDelegate.h"
#include "ui/View.h"

#include "platform/SerialQueue.h"
#include "platform/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AlertView;
class CunstomButton;
class ElevatorView;
class MenuBar;
class FloorBarView;
class FloorView;
class PopView;
class TouchFilterView;

// The tower scene: the tower as a vertical scroll of 115-point floors with
// the roof above and the base below, the sky moving behind it, the elevator
// beside it, and every panel above it. It draws what the controller tells
// it, opens panels by tag, keeps the panel stack, chooses which floors show
// their real art and which residents walk, and hands every touch to its
// delegate as a ButtonInfo.
//
// In the floors container (y 190 in the scroll view) the top floor sits at
// y 0 and each lower floor 115 further down; from back to front it holds
// the base, floors 1 to n, the elevator, the roof, the bars n to 1 and the
// base's front.
//
// The player's scene (getInstance) is the popup kit's host. A scene made
// while a visited tower is being built has no menu bar, no elevator and no
// delegate.
//
// The controller calls the scene through MainViewInterface; the calls that
// only translate to the scene's own operations are in MainViewCalls.cpp.
class MainView : public ui::View,
                 public MainViewInterface,
                 public ui::ScrollViewDelegate,
                 public EventDelegate,
                 public AlertViewDelegate,
                 public PopViewDelegate,
                 public PopViewHost {
  public:
    static constexpr double kFloorHeight = 115;
    static constexpr double kContainerTop = 190;
    static constexpr int kRoofButtonTag = 20012;
    static constexpr int kHintBubbleTag = 20016;
    // The row of the tag table that never opens a panel.
    static constexpr int kNoPanelTag = 2018;

    // What the scene asks of the controller, given once at start.
    struct Setup {
        // The root view panels and overlays go on; none: the window's root
        // view controller's view, else the window.
        std::function<ui::ViewPtr()> controllerView;
        // Whether the game has finished starting; none: not yet.
        std::function<bool()> isInited;
        // Whether floors show the default art until the scene loads theirs; none: yes.
        std::function<bool()> isFloorImageLoadFromDefaultImage;
        // Whether a visited tower's scene is being built; none: no.
        std::function<bool()> isOtherScenseCreating;
        // Hides the waiting overlay; none: nothing to hide.
        std::function<void()> hideWaiting;
        // The player's own resident, shown on the fan menu; none: no figure.
        std::function<OCCitizenInfoPtr()> getPlayerCitizenInfo;
        // Checks the discount offers again after a gems change; none: nothing.
        std::function<void()> checkIAPReward;
    };
    // The setup with its defaults answered.
    struct Answers {
        Setup setup;
        bool isInited() const { return setup.isInited && setup.isInited(); }
        bool isFloorImageLoadFromDefaultImage() const {
            return !setup.isFloorImageLoadFromDefaultImage || setup.isFloorImageLoadFromDefaultImage();
        }
        bool isOtherScenseCreating() const {
            return setup.isOtherScenseCreating && setup.isOtherScenseCreating();
        }
    };
    static void setSetup(Setup setup);
    static const Answers& setup();

    // The player's scene, made once (full screen) and installed as the popup host.
    static const std::shared_ptr<MainView>& getInstance();
    // The player's scene when it has been made, else none.
    static MainView* instanceIfMade();
    // Forgets the player's scene (tests only).
    static void resetForTests();
    // Makes `scene` (already initialised) the player's scene (tests only).
    static void installForTests(std::shared_ptr<MainView> scene);

    // The tag-to-panel table: tag -> class name.
    static const std::map<int, std::string>& popViewClassMap();
    // Tags whose closing the controller is not told of.
    static bool isSilentTag(int tag);

    MainView();
    ~MainView() override;
    void init(const ui::Rect& frame);
    void initWithFrame(const ui::Rect& frame) { init(frame); }

    // The roof's price of the next floor; below 1 the roof says the tower is complete.
    void updateNextFloorPrice(int price) override;

    // Events: a button's record, or any record, goes to the delegate unchanged.
    void onClick(CunstomButton& button);
    void btnInfo(const ButtonInfoPtr& info);
    void buttonEventDelegate(const ButtonInfoPtr& info) override;
    // A click of an alert reported to the scene: ButtonInfo (the button's tag, the alert's gems).
    void alertViewDismissAlertView(AlertView& alertView, int buttonIndex) override;

    // Floors.
    void addFloor(OCFloorInfoPtr floorInfo) override;
    // Takes the floor's view and bar out; false when the number has no view.
    bool removeFloorView(int floorNum);
    void removeFloor(int floorNum) override { removeFloorView(floorNum); }
    // The tower is built: ButtonInfo 37, the ground floor in view, residents and art.
    void buildingInitCompletion() override;
    void addCitizenToFloor(OCCitizenInfoPtr info, int floorNum) override;
    void removeCitizenFromFloor(int citizenId, int floorNum) override;
    void addRandomReward(int reward, int citizenId, int floorNumber) override;
    void updateFloorTime(int total, int remain, int floorNum) override;
    void setFloorCitizenCount(int count, int total, int floorNum) override;
    void setFloorStorageLevel(int floorNum, int level) override;
    void setFloorIcon(int icon, int type, int floorNum);
    void setFloorDreamCount(int count, int floorNum) override;
    void openFloor(int floorNum) override;
    // The floor view's top-left corner in the scene, (0, 0) without one.
    ui::Point getFloorViewPointToMainViewByFloorNum(int floorNum);
    void scrollToFloorNum(int floorNum, bool animated) override;
    FloorView* floorView(int floorNum) const;

    // The menu bar's gain animations (nothing while there is no menu bar).
    virtual void addCollectionCoinsAni(long long amount);
    virtual void addGemsAnimation(long long amount);
    virtual void addCostGoodsAnimation(long long amount);

    // Panels.
    void showBoxWithInfo(const platform::Value& info, int tag) override;
    void updateBoxWithInfo(const platform::Value& info, int tag) override;
    ui::ViewPtr getViewWithTag(int tag);
    void closeViewByTag(int tag) override;
    void closeAllView() override;
    // Whether no panel of that class (or a subclass of it) is on the stack.
    bool shouldViewPop(const std::string& className);
    // The open panel of that tag comes back on top of the stack, over the
    // panel the player is in, which waits hidden beneath it; nothing when it
    // is on top already or not open.
    void raisePanel(int tag);
    void PopViewClosed(PopView& popView) override;

    // The guide's hint bubble and touch filter.
    void removeAlertMessage();
    void removeTouchFrame() override;
    void hideWaiting() override;
    const ui::ViewPtr& guideAlert() const { return guideAlert_; }
    void setGuideAlert(ui::ViewPtr view) { guideAlert_ = std::move(view); }
    const std::shared_ptr<TouchFilterView>& filterView() const { return filterView_; }
    void setFilterView(std::shared_ptr<TouchFilterView> view) { filterView_ = std::move(view); }

    // Scrolling and loading.
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    // The sky follows the scroll, 5 points per floor.
    void checkChangeBkgFrameAnimated(bool animated);
    // Residents walk on the floors near the view and stand elsewhere.
    void updateCitizenSAnimation() override;
    void stopAllCitizensAnimation() override;
    // Which floors hold their real art: all of a small tower once, else a
    // window of floors around the view, nearest first.
    void loadAndUpdateFloorBkg();
    // Which floors are in sight, on the screen or within a floor of it, at
    // every move of the tower (FloorView::setInSight): only those hold the
    // pixels of their art, whatever the window above.
    void showFloorsInSight();

    // Accessors.
    int floorCount() const { return floorCount_; }
    const std::map<std::string, std::shared_ptr<FloorView>>& floorMap() const { return floorMap_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const ui::ViewPtr& floorsBackgroudView() const { return floorsBackgroudView_; }
    std::vector<std::shared_ptr<PopView>>& viewList() override { return viewList_; }
    ui::ViewPtr controllerView() override;
    platform::SerialQueue& citizenDownloadQueue() { return *citizenDownloadQueue_; }
    EventDelegate* delegate() const { return delegate_; }
    void setDelegate(EventDelegate* delegate) { delegate_ = delegate; }
    const std::shared_ptr<ElevatorView>& elevator() const { return elevator_; }
    const std::shared_ptr<ui::ImageView>& roof() const { return roof_; }
    const std::shared_ptr<ui::ImageView>& root() const { return root_; }
    const std::shared_ptr<ui::ImageView>& root3() const { return root3_; }
    const ui::LayerPtr& bigBkgLayer() const { return bigBkgLayer_; }
    const std::shared_ptr<ui::Label>& nextFloorPriceLabel() const { return nextFloorPriceLabel_; }
    const std::shared_ptr<ui::Label>& newTxt() const { return newTxt_; }
    const std::shared_ptr<ui::ImageView>& coinIcon() const { return coinIcon_; }
    bool shouldLoadBkg() const { return shouldLoadBkg_; }
    bool isVisitScene() const { return isVisitScene_; }

    // ---- Chrome: money and goods bars, alerts, hints, the elevator's task,
    // side buttons, the reward icon and the views of other libraries
    // (MainViewChrome.cpp).
    static constexpr int kElevatorNoticeTag = 20009;
    static constexpr int kMissionButtonTag = 20011;
    static constexpr int kGoodsFillGreenTag = 20017;
    static constexpr int kGoodsFillBrownTag = 20018;
    static constexpr int kGoodsFillRedTag = 20019;
    static constexpr double kHintDuration = 10;
    static constexpr double kRideSpeed = 320; // points a second, both ways
    static constexpr double kRidePause = 1.0; // at the floor before the ride back
    static constexpr double kRewardFlight = 0.7;
    static constexpr double kRestackDuration = 0.2;

    // Goods and their fill (0 to 1); the fill turns brown from 0.9 and red when full.
    void setGoods(int goods, float progress) override;
    void goodsTap();
    // The fan menu opens over the scene.
    void showMenuView() override;
    void setGems(int gems) override;
    void setCoins(int coins) override;

    // Alerts. OK is text 1025 and cancel text 1026, upper-cased; a click not
    // given to a callback comes back as ButtonInfo 4, 5 or 6.
    std::shared_ptr<AlertView> showAlertWithMessage(const std::string& message,
                                                    const std::string& applyButton,
                                                    const std::optional<std::string>& cancelButton,
                                                    int needGems);
    std::shared_ptr<AlertView> showMessage(const std::string& message);
    std::shared_ptr<AlertView> showMessage(const std::string& message, std::shared_ptr<void> target,
                                           std::function<void(AlertView&, int)> selector);
    std::shared_ptr<AlertView> showMessage(const std::string& message,
                                           std::function<void(AlertView&, int)> block);
    std::shared_ptr<AlertView> showMessageWithCancel(const std::string& message);
    std::shared_ptr<AlertView> showMessageWithCancel(const std::string& message, std::shared_ptr<void> target,
                                                     std::function<void(AlertView&, int)> selector);
    std::shared_ptr<AlertView> showMessageWithCancel(const std::string& message, int needGems);
    // The reset question: apply and cancel, 30 points taller and higher than
    // other alerts, with a text field (view tag 10) to type the confirming
    // word in. It stays on a tap; `answer` gets the button (4 apply, 5 cancel)
    // and the text typed, and says whether the alert goes. Apply ends the typing.
    static constexpr int kResetFieldTag = 10;
    std::shared_ptr<AlertView> showResetDialogAlert(const AttributedText& text, InputAnswer answer);
    // The sliding banner.
    void showNotification(const std::string& text) override;

    // Hints: true when the bubble of that hint type was placed (or counted),
    // false while another is shown. Every hint but type 14 goes after 10 s.
    bool alertMessage(int type, int value) override;
    // Cancels the hint's timed removal and removes it now.
    void removeAlertMessageAtOnce();
    // The guide's touch filter over the screen, open inside `frame`.
    void addTouchFrame(const ui::Rect& frame);

    // The to-do button at the right: the count of missions, none at 0.
    void showMissonNotifyButton(int count) override;

    // The elevator's visitor task: announced, started by the player, closed
    // or done by a ride to the floor and back.
    void addTaskWith(OCCitizenInfoPtr info, const std::string& message, int floorNum, int type) override;
    void startTask() override;
    void addMessageShowView();
    void taskClose(CunstomButton& button);
    void endTask();
    void removeMessageView();
    void addElevatorToFloor(int floorNum, int type, int value) override;
    void removeTask() override;

    // Side buttons down the left edge ("1" sign-in days, "2" tasks, "3"
    // notices) and the sale button at the right ("4").
    void showLocalDayMarkButton() override;
    void showTaskButton() override;
    void showAnnouncementButton() override;
    void showIAPRewardButton() override;
    void showDailyAttendanceButton();
    void startButtonAnimation(const std::string& key) override;
    void stopButtonAnimation(const std::string& key) override;
    void restartAllButtonAnimation() override;
    void removeButtonWithIndex(const std::string& key) override;

    // The reward icon on the window (1 coins, 2 goods, 3 gems) and its flight to the bars.
    void showRewardAnimation(int amount, int type) override;
    void runRewardAnimation() override;
    // Floor and bar effects: 1 speed-up ring, 2 coin spin, 3 gems sparkle, 6 burst, 7 goods loss.
    void addAnimationByType(int type, int floorNum, long long amount);

    // Views of other libraries, made through the registry by class name.
    void showBuildCompleteViewByFloorNum(int floorNum, int gemsCount) override;
    void showFloorNotifyWith(const platform::Value& data) override;
    void showDailyAttendanceViewWithDay(int day, int type) override;
    void showPlayerCreateView() override;
    void closePlayerCreateView() override;
    void changeCitizen(const OCCitizenInfoPtr& info);
    // A new pair of looks for the character creation, and what the player chose there
    // (look 0 none, gender 1 male / 0 female, the name as typed; nothing open: 0, 0, "").
    void changeCitizen(const std::vector<OCCitizenInfoPtr>& looks) override;
    int playerCreateCitizenID() override;
    int playerCreateSex() override;
    std::string playerCreateName() override;
    void showShareViewWithUploadImage(const ui::ImagePtr& image, const std::string& text, int type);
    void closeShareView() override;
    // The open editor's text as the player left it ("" with none open).
    std::string shareText() override;
    // The open editor's picture, written to Documents as kShareImageFile for
    // the network's upload; "" with no editor or picture, or when it cannot be written.
    static constexpr const char* kShareImageFile = "share_upload.png";
    std::string shareImage() override;
    // Writes a picture to post to Documents/kShareImageFile, off the main
    // thread (FileWriteQueue; the upload reads it on its way): that name, or
    // "" (with an error line) when there is no picture or no PNG of it.
    static std::string writeSharePicture(const ui::ImagePtr& image);
    void showFollowView(const std::string& followId, const std::string& name, int type,
                        const std::string& uid) override;
    void showFollowAlertView(const platform::Value& info) override;
    void showRewardDetailsView() override;
    void showLocalMarkView(const platform::Value& data) override;
    void updateLocalMarkView(const platform::Value& data) override;
    void setMarkView(ui::ViewPtr view) { markView_ = std::move(view); }
    void showDiscountView(const platform::Value& item) override;
    void setMoney(const std::string& money) override;
    void setFirstChargeFlag(bool flag) override;
    // The open store turns to that page; the open discount popup shows the seconds left.
    void showStoreIndex(int index) override;
    void setRmainTime(int seconds) override;
    // The figure and the new followers' badge of the open player card (2020);
    // nothing without a card.
    void changePlayerCardCitizen(OCCitizenInfoPtr citizen) override;
    void addFollowCount(int count) override;
    // The follow button of the open resident card (2011); nothing without a card.
    void setFollowButtonEnable(bool enabled, const std::string& title) override;
    // A follow's row joins the open friends' ranking (2033), an unfollow's
    // leaves it (the player's id, or a row with "u_id"); nothing without the ranking.
    void insertOneRankData(const platform::Value& row) override;
    void deleteOneRankData(const platform::Value& row) override;

    const std::shared_ptr<MenuBar>& menuBar() const { return menuBar_; }
    const std::shared_ptr<ui::ImageView>& goodsbar() const { return goodsbar_; }
    const std::shared_ptr<ui::ImageView>& goodProgressView() const { return goodProgressView_; }
    const std::shared_ptr<ui::Label>& goodsLable() const { return goodsLable_; }
    float goodsProgress() const { return goodsProgress_; }
    const std::string& showMessageText() const { return showMessage_; }
    const ui::ViewPtr& showTaskMessageView() const { return showTaskMessageView_; }
    const std::shared_ptr<CunstomButton>& closeTaskButton() const { return closeTaskButton_; }
    const std::shared_ptr<CunstomButton>& dailyAttendanceButton() const { return dailyAttendanceButton_; }
    const std::map<std::string, std::shared_ptr<CunstomButton>>& buttonMap() const { return buttonMap_; }
    const std::shared_ptr<ui::Label>& iapTimeLabel() const { return iapTimeLabel_; }
    const std::shared_ptr<ui::ImageView>& rewardIcon() const { return rewardIcon_; }

    // ---- The controller's calls that only translate to the operations above
    // (MainViewCalls.cpp).
    int floorCount() override { return floorCount_; }
    void setFloorIcon(const std::string& image, int type, int floorNum) override;
    void showMessage(const std::string& text, MessageAnswer answer) override;
    void showMessage(const AttributedText& text, MessageAnswer answer) override;
    void showMessageWithCancel(const std::string& text, MessageAnswer answer) override;
    void showMessageWithCancel(const AttributedText& text, MessageAnswer answer) override;
    void showMessageWithCancelNeedGems(const std::string& text, int gems) override;
    void showNotification(const AttributedText& text) override;
    bool hasViewWithTag(int tag) override { return getViewWithTag(tag) != nullptr; }
    void removeViewWithTag(int tag) override;
    void showAlert(const std::string& title, const std::string& message,
                   const std::vector<std::string>& buttons, int tag, MessageAnswer answer) override;
    void addAnimationByType(int type, int value, int value2) override {
        addAnimationByType(type, value, static_cast<long long>(value2));
    }
    void setIAPTimeText(const std::string& text) override;
    void showResetDialog(const AttributedText& text, InputAnswer answer) override;
    const ui::ViewPtr& shareView() const { return shareView_; }
    const ui::ViewPtr& playerCreateView() const { return playerCreateView_; }
    const ui::ViewPtr& markView() const { return markView_; }

  private:
    void initBkg();
    void createRoof();
    void createRoot();
    void createMenuBar();
    std::shared_ptr<FloorView> createFloor(const OCFloorInfoPtr& info, const ui::Rect& frame);
    void addFloorToView(const std::shared_ptr<FloorView>& floor);
    std::shared_ptr<FloorBarView> createFloorBar(const OCFloorInfoPtr& info, const ui::Rect& frame);
    // Floors below `floorNum` move by dy with their bars, the base with floor 1, and the elevator.
    void shiftFloorsBelow(int floorNum, double dy);
    void placeBase();
    FloorBarView* floorBar(int floorNum) const;
    void scheduleCitizenUpdate();
    void scheduleBkgLoad(double delay);

    EventDelegate* delegate_ = nullptr;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::ImageView> roof_, root_, root3_;
    std::shared_ptr<ui::Label> nextFloorPriceLabel_;
    std::shared_ptr<ui::ImageView> coinIcon_;
    std::shared_ptr<ui::Label> newTxt_;
    ui::ViewPtr floorsBackgroudView_;
    std::map<std::string, std::shared_ptr<FloorView>> floorMap_;
    ui::Point beginDragPoint_;
    std::vector<std::shared_ptr<PopView>> viewList_;
    int floorCount_ = 0;
    ui::ViewPtr guideAlert_;
    ui::LayerPtr bigBkgLayer_;
    bool shouldLoadBkg_ = true;
    std::shared_ptr<ElevatorView> elevator_;
    std::shared_ptr<TouchFilterView> filterView_;
    std::unique_ptr<platform::SerialQueue> citizenDownloadQueue_;
    int offsetObserver_ = 0;
    bool isVisitScene_ = false;

    // Chrome (MainViewChrome.cpp).
    void addSideButton(const std::string& key, const char* icon, int code, int value);
    // Adds a view to the scene below the first open panel.
    void addBelowPanels(const ui::ViewPtr& view);
    // The controls a shown task locks: goods bar, roof, mission button, menu bar, side buttons.
    void setTaskControlsEnabled(bool enabled);
    std::shared_ptr<MenuBar> menuBar_;
    std::shared_ptr<ui::ImageView> goodsbar_, goodProgressView_;
    std::shared_ptr<ui::Label> goodsLable_;
    float goodsProgress_ = 0;
    std::string showMessage_;
    ui::ViewPtr showTaskMessageView_;
    std::shared_ptr<CunstomButton> closeTaskButton_;
    std::shared_ptr<CunstomButton> dailyAttendanceButton_;
    std::map<std::string, std::shared_ptr<CunstomButton>> buttonMap_;
    std::shared_ptr<ui::Label> iapTimeLabel_;
    std::shared_ptr<ui::ImageView> rewardIcon_;
    ui::ViewPtr shareView_, playerCreateView_, markView_;
};
