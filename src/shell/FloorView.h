#pragma once

#include "controller/EventDelegate.h"
#include "controller/OCCitizenInfo.h"
#include "controller/OCFloorInfo.h"

#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/TextLayer.h"
#include "ui/View.h"

#include "platform/SerialQueue.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CitizenLayer;
class FloorBarView;

// One storey of the tower, 320 × 115 points: its background art (real art
// only while the scene keeps it in its window, else the shared default
// "10001_f.png"; the real art is one picture for every floor of its kind,
// from the caches, held only while the floor is in sight), the side wall,
// the number plate, a warehouse's forklift, the residents who walk there,
// visitors stepping out of the elevator and random drops to tap. A tap
// right of x 50 sends ButtonInfo 3 (value the floor number, type the floor
// id); a tap on a drop sends 98 (its id).
//
// The forklift rests until the floor comes into view, then runs 60 to 159
// points at 40 points a second inside 30 to 210; a run that does not fit
// lifts the fork instead and tries again 4 s later (not while the tower is
// scrolling, when it rests until the floor comes into view again).
class FloorView : public ui::View {
  public:
    static constexpr double kHeight = 115;
    static constexpr const char* kDefaultArt = "10001_f.png";
    static constexpr const char* kQueueName = "com.vant.floor.io";

    ~FloorView() override;

    void init(const ui::Rect& frame, const OCFloorInfoPtr& floorInfo);
    void initWithFrame(const ui::Rect& frame, const OCFloorInfoPtr& floorInfo) { init(frame, floorInfo); }

    // true: load the real art (off the main thread) if the default is shown;
    // false: show the default art again.
    void updateBkgIfNeeded(bool load);
    // Shows an image in the background; asyn: on the next turn of the run loop.
    void setFloorImage(const ui::ImagePtr& image, bool asyn);
    // Whether the floor is near enough to the screen to be drawn (the scene
    // says so as the tower scrolls; in sight until it does). Out of sight the
    // floor shows and holds no real art, so that the pixels of the art the
    // player scrolled past can go (the caches keep the latest few); back in
    // sight it shows its kind's picture from the caches at once, or the
    // default while the art loads again when the caches no longer find it.
    void setInSight(bool inSight);
    bool isInSight() const { return inSight_; }

    void touchesEnded(const ui::Touch& touch) override;
    void touchesCancelled(const ui::Touch&) override {}

    void addCitizen(const OCCitizenInfoPtr& info);
    void removeCitizen(int citizenId);
    void startAllCitizenAnimations();
    void stopAllCitizenAnimations();
    // An elevator visitor steps out and walks off with the reward shown:
    // type 1 coins, 2 gems, 3 goods, below 1 none.
    void addVisitor(const OCCitizenInfoPtr& info, int type, int count);
    // A drop to tap: 1 coins, 2 gems, 3 goods.
    void addRandomReward(int type, int citizenId);
    // Stops the forklift and takes the status bar along.
    void removeFromSuperview() override;

    const OCFloorInfoPtr& floorInfo() const { return floorInfo_; }
    EventDelegate* delegate() const { return delegate_; }
    void setDelegate(EventDelegate* d) { delegate_ = d; }
    const std::shared_ptr<FloorBarView>& floorBar() const { return floorBar_; }
    void setFloorBar(std::shared_ptr<FloorBarView> bar) { floorBar_ = std::move(bar); }
    const std::map<std::string, std::shared_ptr<CitizenLayer>>& citizenMap() const { return citizenMap_; }
    const ui::LayerPtr& layerBkg() const { return layerBkg_; }
    const ui::ImagePtr& floorImage() const { return floorImage_; }
    const std::map<std::string, std::shared_ptr<ui::ImageView>>& randomItems() const { return randomItems_; }
    bool isDefaultBkg() const { return isDefaultBkg_; }
    const ui::LayerPtr& carLayer() const { return carLayer_; }
    const ui::LayerPtr& chaLayer() const { return chaLayer_; }
    double carX() const { return carX_; }
    void setCarX(double x);
    bool isCarMove() const { return isCarMove_; }
    bool isCarStopped() const { return isStop_; }
    bool isChaMove() const { return isChaMove_; }
    // The reward icon and number of the last visitor while they are shown.
    const ui::LayerPtr& visitorIcon() const { return visitorIcon_; }
    const std::shared_ptr<ui::TextLayer>& visitorText() const { return visitorText_; }

    // The frames of a sprite sheet of the bundle, cut once per name for the
    // process: frame i at column i mod columns and row i mod rows. None when
    // the sheet is missing or smaller than its grid.
    static std::vector<ui::ImagePtr> getAnimationImages(const std::string& name, int columns, int rows);
    // The one queue floor art loads on.
    static platform::SerialQueue& floorQueue();
    // Waits for the floor queue and forgets the cut sheets (tests only).
    static void resetForTests();

  private:
    void addCar();
    void addCarAnimation();
    void stopCarAnimation();
    void removeCarAnimations();
    void carRunEnded(bool finished);
    void shakeAnimation(int count);
    void randomClick(int tag);
    bool sceneIsScrolling() const;

    OCFloorInfoPtr floorInfo_;
    EventDelegate* delegate_ = nullptr;
    std::shared_ptr<FloorBarView> floorBar_;
    std::map<std::string, std::shared_ptr<CitizenLayer>> citizenMap_;
    double citizenY_ = 30;
    int citizenIndex_ = 3;
    ui::LayerPtr layerBkg_;
    bool isDefaultBkg_ = false;
    bool inSight_ = true;
    bool realArt_ = false; // the kind's art is shown, or would be in sight
    ui::LayerPtr carLayer_, chaLayer_, wheel1_, wheel2_;
    double carX_ = 0;
    bool isCarMove_ = false;
    bool isStop_ = true;
    bool isChaMove_ = false;
    ui::LayerPtr layerFloorNum_;
    ui::ImagePtr floorImage_;
    std::map<std::string, std::shared_ptr<ui::ImageView>> randomItems_;
    ui::LayerPtr visitorIcon_;
    std::shared_ptr<ui::TextLayer> visitorText_;
};
