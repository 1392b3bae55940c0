#pragma once

#include "shell/AlertViewDelegate.h"
#include "shell/PopViewDelegate.h"
#include "shell/PopViewHost.h"

#include "controller/ButtonInfo.h"
#include "controller/EventDelegate.h"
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
#include <string>
#include <vector>

class CunstomButton;
class ElevatorView;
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
class MainView : public ui::View,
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
    void updateNextFloorPrice(int price);

    // Events: a button's record, or any record, goes to the delegate unchanged.
    void onClick(CunstomButton& button);
    void btnInfo(const ButtonInfoPtr& info);
    void buttonEventDelegate(const ButtonInfoPtr& info) override;
    void alertViewDismissAlertView(AlertView&, int) override {}

    // Floors.
    void addFloor(const OCFloorInfoPtr& floorInfo);
    // Takes the floor's view and bar out; false when the number has no view.
    bool removeFloor(int floorNum);
    // The tower is built: ButtonInfo 37, the ground floor in view, residents and art.
    void buildingInitCompletion();
    void addCitizenToFloor(const OCCitizenInfoPtr& info, int floorNum);
    void removeCitizenFromFloor(int citizenId, int floorNum);
    void addRandomReward(int reward, int citizenId, int floorNumber);
    void updateFloorTime(int total, int remain, int floorNum);
    void setFloorCitizenCount(int count, int total, int floorNum);
    void setFloorStorageLevel(int floorNum, int level);
    void setFloorIcon(int icon, int type, int floorNum);
    void setFloorDreamCount(int count, int floorNum);
    void openFloor(int floorNum);
    // The floor view's top-left corner in the scene, (0, 0) without one.
    ui::Point getFloorViewPointToMainViewByFloorNum(int floorNum);
    void scrollToFloorNum(int floorNum, bool animated);
    FloorView* floorView(int floorNum) const;

    // The menu bar's gain animations (nothing while there is no menu bar).
    virtual void addCollectionCoinsAni(long long amount);
    virtual void addGemsAnimation(long long amount);
    virtual void addCostGoodsAnimation(long long amount);

    // Panels.
    void showBoxWithInfo(const platform::Value& info, int tag);
    void updateBoxWithInfo(const platform::Value& info, int tag);
    ui::ViewPtr getViewWithTag(int tag);
    void closeViewByTag(int tag);
    void closeAllView();
    // Whether no panel of that class (or a subclass of it) is on the stack.
    bool shouldViewPop(const std::string& className);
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
    void updateCitizenSAnimation();
    void stopAllCitizensAnimation();
    // Which floors hold their real art: all of a small tower once, else a
    // window of floors around the view, nearest first.
    void loadAndUpdateFloorBkg();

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
};
