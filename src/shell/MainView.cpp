/*
 * Builds and runs the tower scene, a single shared view. Its scroll view holds a container of
 * floor views with their bars, the roof, the base and the elevator, and a sky layer behind them
 * moves with the scrolling. Floors are kept in floorMap_, keyed by the floor number as text.
 * addFloor and removeFloorView grow or shrink the container and the content and move the lower
 * floors. Scroll callbacks schedule citizen animation checks and floor background loading on the
 * run loop, keyed by this scene. Panels opened by tag come from PanelRegistry and are stacked in
 * viewList_, and clicks and panel closings are reported to the delegate as ButtonInfo.
 */
#include "shell/MainView.h"

#include "shell/CunstomButton.h"
#include "shell/ElevatorView.h"
#include "shell/FloorBarView.h"
#include "shell/FloorOpenView.h"
#include "shell/FloorView.h"
#include "shell/GuideSeam.h"
#include "shell/ImageCache.h"
#include "shell/PanelRegistry.h"
#include "shell/PopView.h"
#include "shell/QYGlobal.h"
#include "shell/SceneRandom.h"
#include "shell/SystemInfo.h"
#include "shell/TouchFilterView.h"

#include "ui/Application.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The width of the scene, its scroll view, its floors and their bars.
constexpr double kWidth = 320;
constexpr double kDragRecheck = 215; // points of dragging between two resident re-checks
// Seconds after a scroll event before the citizen animations are checked again.
constexpr double kCitizenDelay = 0.3;
constexpr int kTextRoofCaption = 1000;
constexpr int kTextTowerComplete = 1079;
constexpr int kTextTopFloorTitle = 2010;

// Function-local static holding the setup hooks, shared by every scene and made on first use.
MainView::Answers& answers() {
    static MainView::Answers a;
    return a;
}

// Holds the shared scene: getInstance fills it, installForTests replaces it, resetForTests clears
// it.
std::shared_ptr<MainView>& instanceSlot() {
    static std::shared_ptr<MainView> instance;
    return instance;
}

// The player's scene while its destructor runs (at the program's end its
// views go after it and must not reach it).
const MainView* sceneGoing = nullptr;

void noteSceneGoing(const MainView* scene) {
    sceneGoing = scene;
}

platform::RunLoop& runLoop() {
    return ui::Application::getInstance().runLoop();
}

// Builds the report sent to the delegate; for example, buttonInfo(42, tag) reports a closed panel.
ButtonInfoPtr buttonInfo(int index, int value) {
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(index);
    info->setValue(value);
    return info;
}

ui::LayerPtr imageLayer(const ui::ImagePtr& image, const ui::Rect& frame) {
    auto layer = std::make_shared<ui::Layer>();
    layer->setFrame(frame);
    layer->setContents(image);
    return layer;
}

// An animation that repeats without end; the near clouds, for example, move along x from -150 to
// 400 every 20 s.
ui::AnimationPtr forever(const char* keyPath, ui::AnimationValue from, ui::AnimationValue to,
                         double duration) {
    auto a = ui::Animation::basic(keyPath);
    a->setFrom(from);
    a->setTo(to);
    a->setDuration(duration);
    a->setRepeatCount(ui::Animation::kForever);
    return a;
}

// A null image gives a zero size, so a frame made for missing art is empty.
ui::Size sizeOf(const ui::ImagePtr& image, double factor = 1) {
    if (!image) return {0, 0};
    return {image->size().width * factor, image->size().height * factor};
}

} // namespace

void MainView::setSetup(Setup setup) {
    answers().setup = std::move(setup);
}

const MainView::Answers& MainView::setup() {
    return answers();
}

// The first call makes the scene, clears sceneGoing so that instanceIfMade finds the scene, sizes
// it to the screen's height and registers it as the panels' host. Later calls return the same
// scene.
const std::shared_ptr<MainView>& MainView::getInstance() {
    auto& instance = instanceSlot();
    if (!instance) {
        instance = std::make_shared<MainView>();
        noteSceneGoing(nullptr);
        instance->init(ui::Rect(0, 0, kWidth, QYGlobal::height()));
        PopViewHost::setInstance(instance.get());
    }
    return instance;
}

// Null while the scene's destructor runs, because sceneGoing then equals it, and also when no
// scene has been made, since both are null.
MainView* MainView::instanceIfMade() {
    MainView* scene = instanceSlot().get();
    return scene == sceneGoing ? nullptr : scene;
}

// Takes down the old scene and installs the given one as is; init is not called here.
void MainView::installForTests(std::shared_ptr<MainView> scene) {
    resetForTests();
    instanceSlot() = std::move(scene);
    noteSceneGoing(nullptr);
    PopViewHost::setInstance(instanceSlot().get());
}

// Takes the scene out of its superview and drops the shared reference; if that was the last one,
// the destructor marks it as going.
void MainView::resetForTests() {
    if (instanceSlot()) instanceSlot()->removeFromSuperview();
    instanceSlot().reset();
}

// Maps panel tags to class names, which showBoxWithInfo looks up in PanelRegistry.
const std::map<int, std::string>& MainView::popViewClassMap() {
    static const std::map<int, std::string> table = {
        {2004, "HouseView"},          {2005, "RenovationView"},
        {2006, "ShopView"},           {2007, "StorageView"},
        {2009, "RecruitmentView"},    {2010, "RecruitmentResultView"},
        {2011, "CitizenInfoBoxView"}, {2012, "CitizenListView"},
        {2013, "FloorList"},          {2014, "AboutUsView"},
        {2018, "SocialView"}, // no such panel: the tag opens nothing
        {2020, "UserInfoView"},       {2021, "CitizensPurcharseView"},
        {2024, "HouseListView"},      {2025, "RecommendFriendsView"},
        {2026, "AddressBookView"},    {2027, "InvitationIntroduceView"},
        {2028, "TaskListView"},       {2029, "DecorationTypeView"},
        {2030, "FriendShareView"},    {2031, "FamousView"},
        {2032, "StatView"},           {2035, "DataRecoverView"},
        {2036, "AnnouncementView"},   {2038, "AppRecommendView"},
        {2040, "FollowDetailView"},   {2041, "NoticeView"},
        {2042, "QuestionView"},       {2043, "ChinaMobileChargeView"},
        {2044, "NormalChargeView"},   {3001, "ChargeView"},
        {3002, "StoreView"},          {3003, "SettingView"},
    };
    return table;
}

// Tags of panels whose closing PopViewClosed does not report to the delegate.
bool MainView::isSilentTag(int tag) {
    static const std::set<int> silent = {2014, 2018, 2020, 2021, 2025, 2026, 2027, 2030,
                                         2036, 2038, 2040, 2041, 2042, 3002, 3003};
    return silent.count(tag) > 0;
}

MainView::MainView() = default;

// The scene is marked as going first, so views torn down later see instanceIfMade return null.
// Then the offset observer and the scroll delegate are detached, pending run-loop calls keyed to
// this scene are cancelled, and the panel host is cleared only if it is this scene.
MainView::~MainView() {
    noteSceneGoing(this);
    if (scrollView_) {
        scrollView_->removeOffsetObserver(offsetObserver_);
        scrollView_->setDelegate(nullptr);
    }
    if (platform::RunLoop* loop = ui::Application::getInstance().currentRunLoop()) loop->cancelAll(this);
    if (PopViewHost::getInstance() == this) PopViewHost::setInstance(nullptr);
}

// initBkg puts the sky and lantern layers on this view's layer before the scroll view is added.
// The roof and the root need the container, and the roof button needs the scroll view, so they are
// created after both.
void MainView::init(const ui::Rect& frame) {
    View::init(frame);
    citizenDownloadQueue_ = std::make_unique<platform::SerialQueue>("citizenDownloadQueue");
    setClipsToBounds(true);
    setExclusiveTouch(true);
    // A visiting scene gets no menu bar, and its front base piece is placed in the container at
    // once.
    isVisitScene_ = setup().isOtherScenseCreating();
    shouldLoadBkg_ = true;
    FloorOpenView::setRandom(&SceneRandom::next);
    initBkg();

    double height = frame.size.height;
    scrollView_ = ui::make<ui::ScrollView>(ui::Rect(0, 0, kWidth, height));
    // The starting content height: 600 on the tall screen, otherwise 485. addFloor adds to it.
    scrollView_->setContentSize({kWidth, QYGlobal::isiPhone5() ? 600.0 : 485.0});
    scrollView_->setShowsScrollIndicators(false);
    scrollView_->setDecelerationRate(ui::ScrollView::kDecelerationFast);
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->setDelegate(this);
    addSubview(scrollView_);

    // The container starts at kContainerTop with no height; each added floor adds kFloorHeight.
    floorsBackgroudView_ = ui::make<ui::View>(ui::Rect(0, kContainerTop, kWidth, 0));
    floorsBackgroudView_->setBackgroundColor(ui::Color::clear());
    scrollView_->addSubview(floorsBackgroudView_);
    floorCount_ = 0;

    createRoof();
    createRoot();
    if (!isVisitScene_) createMenuBar();
    // On every offset change the sky is moved and the in-sight flags are set again; the destructor
    // removes this observer.
    offsetObserver_ = scrollView_->addOffsetObserver([this](ui::Point) {
        checkChangeBkgFrameAnimated(false);
        showFloorsInSight();
    });
}

void MainView::initBkg() {
    double height = QYGlobal::height();
    ui::ImagePtr sky = ImageCache::loadCGImageNamed("qy_bkg1.png");
    // The sky fills the first screen: its pixels are ready by the first frame.
    ui::Image::decodeAhead({sky});
    // The sky's top is at screen height minus 574: on a 568-point screen that is y -6.
    bigBkgLayer_ = imageLayer(sky, ui::Rect({0, height - 94 - 480}, sizeOf(sky)));
    layer().addSublayer(bigBkgLayer_);
    // A second image 2000 high sits right above the sky's top and moves with it.
    bigBkgLayer_->addSublayer(
        imageLayer(ImageCache::loadCGImageNamed("qy_bkg2.png"), ui::Rect(0, -2000, kWidth, 2000)));

    ui::ImagePtr clouds = ImageCache::loadCGImageNamed("qy_clouds.png");
    // Near clouds at 0.7 size on a 20 s loop and far clouds at 0.8 size on a 30 s loop, so they
    // drift at different speeds.
    auto near = imageLayer(clouds, ui::Rect({0, -100}, sizeOf(clouds, 0.7)));
    near->addAnimation(forever("transform.translation.x", -150.0, 400.0, 20), "move");
    bigBkgLayer_->addSublayer(near);
    auto far = imageLayer(clouds, ui::Rect({0, -450}, sizeOf(clouds, 0.8)));
    far->addAnimation(forever("transform.translation.x", -150.0, 400.0, 30), "move");
    bigBkgLayer_->addSublayer(far);

    ui::ImagePtr lanternArt = ImageCache::loadCGImageNamed("qy_lantern.png");
    auto lantern = imageLayer(lanternArt, ui::Rect({-200, 100}, sizeOf(lanternArt)));
    // The lantern drifts and shrinks over 100 s. It sits on this view's layer, so it does not move
    // with the sky.
    lantern->addAnimation(forever("transform.translation", ui::Point{10, 10}, ui::Point{500, -200}, 100),
                          "move");
    lantern->addAnimation(forever("transform.scale", 1.0, 0.5, 100), "scale");
    layer().addSublayer(lantern);
}

void MainView::createRoof() {
    ui::ImagePtr roofArt = ImageCache::loadNamed("f_roof.png");
    roof_ = ui::make<ui::ImageView>(roofArt);
    // The highest floor sits at the container's y 0, so at y -161 the roof sits above the tower's
    // top.
    roof_->setFrame(ui::Rect({2, -161}, sizeOf(roofArt)));
    roof_->setUserInteractionEnabled(false);
    floorsBackgroudView_->insertSubview(roof_, 3);

    ui::ImagePtr coin = ImageCache::loadNamed("btn_coin.png");
    coinIcon_ = ui::make<ui::ImageView>(coin);
    coinIcon_->setFrame(ui::Rect({125, 40}, sizeOf(coin, 0.6)));
    roof_->addSubview(coinIcon_);

    newTxt_ = ui::make<ui::Label>(ui::Rect(80, 15, 150, 30));
    newTxt_->setTextAlignment(ui::TextAlignment::Center);
    newTxt_->setFont({"ArialRoundedMTBold", 16});
    newTxt_->setText(SystemInfo::getInfo(kTextRoofCaption));
    roof_->addSubview(newTxt_);

    nextFloorPriceLabel_ = ui::make<ui::Label>(ui::Rect(150, 35, 100, 30));
    nextFloorPriceLabel_->setTextAlignment(ui::TextAlignment::Left);
    nextFloorPriceLabel_->setFont({"ArialRoundedMTBold", 16});
    roof_->addSubview(nextFloorPriceLabel_);

    // The roof image takes no touches, so its button lies in the scroll view, and a click reaches
    // the delegate with index 2. The button holds only a weak pointer to the scene.
    auto roofButton = ui::make<CunstomButton>(ui::Rect(80, 30, 150, 73));
    roofButton->setTag(kRoofButtonTag);
    roofButton->btnInfo()->setButtonIndex(2);
    std::weak_ptr<View> weak = weak_from_this();
    roofButton->setOnTouchUpInside([weak](ui::Button& button) {
        if (auto self = std::static_pointer_cast<MainView>(weak.lock()))
            self->onClick(static_cast<CunstomButton&>(button));
    });
    scrollView_->addSubview(roofButton);
}

void MainView::createRoot() {
    ui::ImagePtr base = ImageCache::loadNamed("f_root1.png");
    ui::Image::decodeAhead({base}); // the scene opens at the tower's foot
    root_ = ui::make<ui::ImageView>(base);
    root_->setFrame(ui::Rect({0, 6}, sizeOf(base)));
    auto deep = ui::make<ui::ImageView>(QYGlobal::capImageNamed("f_root2.png", 0, 224));
    deep->setFrame(ui::Rect(0, 180, kWidth, 800));
    root_->addSubview(deep);

    ui::ImagePtr front = ImageCache::loadNamed("f_root3.png");
    root3_ = ui::make<ui::ImageView>(front);
    root3_->setFrame(ui::Rect({6, 60}, sizeOf(front)));
    // For a visiting scene the front piece goes in now. Otherwise it goes in when the first ground
    // floor creates the elevator, just above that floor's bar.
    if (isVisitScene_) floorsBackgroudView_->insertSubview(root3_, 0);
    // Inserting root_ at index 0 after root3_ leaves root_ below root3_.
    floorsBackgroudView_->insertSubview(root_, 0);
}

// A price below 1 means no next floor: the coin is hidden, the caption reads as complete and the
// price is cleared. Otherwise, 12000 for example, the number is shown in SystemInfo's format.
void MainView::updateNextFloorPrice(int price) {
    if (price < 1) {
        coinIcon_->setHidden(true);
        newTxt_->setText(SystemInfo::getInfo(kTextTowerComplete));
        nextFloorPriceLabel_->setText("");
        return;
    }
    nextFloorPriceLabel_->setText(SystemInfo::formatNumber(price));
}

void MainView::onClick(CunstomButton& button) {
    btnInfo(button.btnInfo());
}

void MainView::btnInfo(const ButtonInfoPtr& info) {
    if (delegate_ != nullptr && info) delegate_->buttonEventDelegate(info);
}

void MainView::buttonEventDelegate(const ButtonInfoPtr& info) {
    btnInfo(info);
}

// Keys are decimal text, so the map's order is not numeric ("10" sorts before "2"). Loops over
// floorMap_ must not rely on floor order.
FloorView* MainView::floorView(int floorNum) const {
    auto it = floorMap_.find(std::to_string(floorNum));
    return it == floorMap_.end() ? nullptr : it->second.get();
}

FloorBarView* MainView::floorBar(int floorNum) const {
    FloorView* floor = floorView(floorNum);
    return floor != nullptr ? floor->floorBar().get() : nullptr;
}

// The base follows the ground floor: with the floor at y 300, root_ goes to 306 and root3_ to 368.
// Without floor 1 nothing moves.
void MainView::placeBase() {
    FloorView* ground = floorView(1);
    if (ground == nullptr) return;
    double y = ground->frame().origin.y;
    ui::Rect base = root_->frame();
    base.origin.y = y + 6;
    root_->setFrame(base);
    ui::Rect front = root3_->frame();
    front.origin.y = y + 68;
    root3_->setFrame(front);
}

// Moves every floor numbered below floorNum, and its bar, by dy; floorNum itself stays. Moving
// floor 1 re-places the base, and the elevator always moves.
void MainView::shiftFloorsBelow(int floorNum, double dy) {
    for (auto& [key, floor] : floorMap_) {
        if (floor->floorInfo()->floorNum() >= floorNum) continue;
        floor->setFrame(floor->frame().offsetBy(0, dy));
        if (floor->floorBar()) floor->floorBar()->setFrame(floor->floorBar()->frame().offsetBy(0, dy));
        if (floor->floorInfo()->floorNum() == 1) placeBase();
    }
    if (elevator_) elevator_->setFrame(elevator_->frame().offsetBy(0, dy));
}

// A missing info or a number already present is ignored. The container always grows by one floor.
// The content grows only once the map already holds 3 floors on the tall screen (otherwise 2), so
// the first floors fit the starting content.
void MainView::addFloor(OCFloorInfoPtr floorInfo) {
    if (!floorInfo) return;
    int number = floorInfo->floorNum();
    if (floorMap_.count(std::to_string(number)) > 0) return;

    ui::Rect container = floorsBackgroudView_->frame();
    container.size.height += kFloorHeight;
    floorsBackgroudView_->setFrame(container);
    size_t grows = QYGlobal::isiPhone5() ? 3 : 2;
    if (floorMap_.size() >= grows) {
        ui::Size content = scrollView_->contentSize();
        content.height += kFloorHeight;
        scrollView_->setContentSize(content);
    }

    // Lower floors move down to make room. The new floor goes one floor below the floor above it,
    // or at the container's top if none is above. Adding 3 above floors 2 and 1 puts 3 at y 0 and
    // moves 2 and 1 down.
    shiftFloorsBelow(number, kFloorHeight);
    FloorView* above = floorView(number + 1);
    ui::Rect frame = above != nullptr
                         ? ui::Rect(0, above->frame().origin.y + kFloorHeight, kWidth, kFloorHeight)
                         : ui::Rect(0, 0, kWidth, kFloorHeight);
    addFloorToView(createFloor(floorInfo, frame));

    if (!GuideSeam::needGuide()) return;
    int step = GuideSeam::guideStep();
    // Maps the current guide step to the next one to show: step 4 gives 6, step 6 gives 7, step 10
    // gives 15, and steps from 19 up give 0, which shows nothing.
    int next = step <= 2    ? 3
               : step <= 5  ? 6
               : step == 6  ? 7
               : step <= 14 ? 15
               : step <= 16 ? 17
               : step <= 18 ? 19
                            : 0;
    if (next != 0) GuideSeam::showGuide(next, 0);
}

std::shared_ptr<FloorView> MainView::createFloor(const OCFloorInfoPtr& info, const ui::Rect& frame) {
    auto floor = ui::make<FloorView>(frame, info);
    // Floors are tagged 1, bars 3 and the elevator 2.
    floor->setTag(1);
    floor->setDelegate(this);
    return floor;
}

std::shared_ptr<FloorBarView> MainView::createFloorBar(const OCFloorInfoPtr& info, const ui::Rect& frame) {
    auto bar = ui::make<FloorBarView>(info->type(), frame);
    bar->setTag(3);
    return bar;
}

void MainView::addFloorToView(const std::shared_ptr<FloorView>& floor) {
    const OCFloorInfoPtr& info = floor->floorInfo();
    int number = info->floorNum();
    ui::Rect barFrame(0, floor->frame().origin.y, kWidth, kFloorHeight);
    // A ground floor goes to index 1 and its bar to index 4. The first one, by ElevatorView's
    // flag, also makes the elevator at the floor's top and puts root3_ above the bar. The base is
    // then placed under it.
    if (number < 2) {
        floorsBackgroudView_->insertSubview(floor, 1);
        auto bar = createFloorBar(info, barFrame);
        bar->setTitle(info->name());
        bar->setFloorInfo(info);
        floor->setFloorBar(bar);
        floorsBackgroudView_->insertSubview(bar, 4);
        if (!ElevatorView::isAddMainView()) {
            ElevatorView::addMainView(true);
            elevator_ = ui::make<ElevatorView>(ui::Rect(10, floor->frame().origin.y, 49, 142));
            elevator_->setTag(2);
            floorsBackgroudView_->insertSubview(elevator_, 2);
            floorsBackgroudView_->insertSubviewAbove(root3_, bar.get());
        }
        placeBase();
    } else {
        // An upper floor is stacked just above the floor below it, and its bar just below that
        // floor's bar. Without a floor below, the floor falls back to index 1 and the bar to the
        // top.
        FloorView* below = floorView(number - 1);
        if (below != nullptr)
            floorsBackgroudView_->insertSubviewAbove(floor, below);
        else
            floorsBackgroudView_->insertSubview(floor, 1);
        auto bar = createFloorBar(info, barFrame);
        // A type 9 floor's bar shows the top-floor title instead of the floor's name.
        bar->setTitle(info->type() == 9 ? SystemInfo::getInfo(kTextTopFloorTitle) : info->name());
        bar->setFloorInfo(info);
        floor->setFloorBar(bar);
        if (below != nullptr && below->floorBar())
            floorsBackgroudView_->insertSubviewBelow(bar, below->floorBar().get());
        else
            floorsBackgroudView_->addSubview(bar);
    }
    floorMap_[std::to_string(number)] = floor;
    // floorCount_ mirrors the map's size and drives the sky position and the background window.
    floorCount_ = static_cast<int>(floorMap_.size());
    showFloorsInSight();

    // Before setup reports itself inited, the sky, the citizen animations and the background
    // loading are left alone; buildingInitCompletion starts the latter two.
    if (setup().isInited()) {
        checkChangeBkgFrameAnimated(false);
        updateCitizenSAnimation();
        if (!setup().isFloorImageLoadFromDefaultImage()) loadAndUpdateFloorBkg();
    }
}

// Unknown floors return false. Only lower floors move up. The container and content shrink only
// when the map held 4 (tall screen) or 3 floors before the erase, which mirrors addFloor's growth
// rule. The offset is restored without animation so the view does not jump.
bool MainView::removeFloorView(int floorNum) {
    auto it = floorMap_.find(std::to_string(floorNum));
    if (it == floorMap_.end()) return false;
    auto floor = it->second;
    shiftFloorsBelow(floorNum, -kFloorHeight);
    ui::Point offset = scrollView_->contentOffset();
    size_t shrinks = QYGlobal::isiPhone5() ? 4 : 3;
    if (floorMap_.size() >= shrinks) {
        ui::Rect container = floorsBackgroudView_->frame();
        container.size.height -= kFloorHeight;
        floorsBackgroudView_->setFrame(container);
        ui::Size content = scrollView_->contentSize();
        content.height -= kFloorHeight;
        scrollView_->setContentSize(content);
    }
    scrollView_->setContentOffset(offset, false);
    floor->removeFromSuperview();
    floorMap_.erase(std::to_string(floorNum));
    floorCount_ = static_cast<int>(floorMap_.size());
    showFloorsInSight();
    return true;
}

// Tells the delegate with index 37, then rests at the content's bottom. For example, content 600
// on a 568 screen gives offset 32. A caption at 100 with its bottom at 130, under a bar ending at
// 80, meets both tests and moves the offset to 20.
void MainView::buildingInitCompletion() {
    if (delegate_ != nullptr) delegate_->buttonEventDelegate(buttonInfo(37, 0));
    // The tower rests with its ground floor in view. A low tower on the tall
    // screen would rest with the roof's caption under the goods bar: it rests
    // just low enough to show the caption below the bar.
    double offset = scrollView_->contentSize().height - QYGlobal::height();
    if (goodsbar_) {
        double caption = kContainerTop + roof_->frame().origin.y + newTxt_->frame().origin.y;
        double bar = goodsbar_->frame().origin.y + goodsbar_->frame().size.height;
        if (caption + newTxt_->frame().size.height > offset && caption - offset < bar)
            offset = std::max(0.0, caption - bar);
    }
    scrollView_->setContentOffset({0, offset}, false);
    updateCitizenSAnimation();
    // Loads the floor backgrounds shortly after, on the run loop.
    scheduleBkgLoad(0.02);
}

void MainView::addCitizenToFloor(OCCitizenInfoPtr info, int floorNum) {
    FloorView* floor = floorView(floorNum);
    if (floor == nullptr) return;
    floor->addCitizen(info);
    updateCitizenSAnimation();
}

void MainView::removeCitizenFromFloor(int citizenId, int floorNum) {
    if (FloorView* floor = floorView(floorNum)) floor->removeCitizen(citizenId);
}

void MainView::addRandomReward(int reward, int citizenId, int floorNumber) {
    if (FloorView* floor = floorView(floorNumber)) floor->addRandomReward(reward, citizenId);
}

// These forwarders do nothing when the floor or its bar is missing.
void MainView::updateFloorTime(int total, int remain, int floorNum) {
    if (FloorBarView* bar = floorBar(floorNum)) bar->setTotalTime(total, remain);
}

void MainView::setFloorCitizenCount(int count, int total, int floorNum) {
    if (FloorBarView* bar = floorBar(floorNum)) bar->setCitizensCount(count, total);
}

void MainView::setFloorStorageLevel(int floorNum, int level) {
    if (FloorBarView* bar = floorBar(floorNum)) bar->setStorageLevel(level);
}

void MainView::setFloorIcon(int icon, int type, int floorNum) {
    if (FloorBarView* bar = floorBar(floorNum)) bar->setIconImage(icon, type);
}

void MainView::setFloorDreamCount(int count, int floorNum) {
    if (FloorBarView* bar = floorBar(floorNum)) bar->setDreamCount(count);
}

void MainView::openFloor(int floorNum) {
    if (FloorBarView* bar = floorBar(floorNum)) bar->openFloor();
}

// The floor's origin in this view's coordinates, or (0, 0) when there is no such floor.
ui::Point MainView::getFloorViewPointToMainViewByFloorNum(int floorNum) {
    FloorView* floor = floorView(floorNum);
    if (floor == nullptr) return {0, 0};
    return floor->convertPoint({0, 0}, this);
}

void MainView::scrollToFloorNum(int floorNum, bool animated) {
    FloorView* floor = floorView(floorNum);
    if (floor == nullptr) return;
    // The offset puts the floor's top 203 points above the screen's bottom.
    ui::Point p = floor->convertPoint({0, 203 - QYGlobal::height()}, scrollView_.get());
    scrollView_->setContentOffset({0, p.y}, animated);
}

// An unknown tag, kNoPanelTag or an unregistered class opens nothing. When a panel of that kind is
// already stacked, the panel with this tag is raised instead. Otherwise a new panel is built,
// given the info and tag, set to report to this scene and popped.
void MainView::showBoxWithInfo(const platform::Value& info, int tag) {
    auto row = popViewClassMap().find(tag);
    if (row == popViewClassMap().end() || tag == kNoPanelTag) return;
    const PanelRegistry::PanelClass* panelClass = PanelRegistry::find(row->second);
    if (panelClass == nullptr) return;
    if (!shouldViewPop(row->second)) {
        raisePanel(tag);
        return;
    }
    std::shared_ptr<PopView> panel = panelClass->make();
    if (!panel) return;
    panel->initWithInfo(info);
    panel->setTag(tag);
    panel->setDelegate(this);
    panel->pop();
}

void MainView::updateBoxWithInfo(const platform::Value& info, int tag) {
    // Views with this tag that are not panels are ignored.
    if (auto panel = std::dynamic_pointer_cast<PopView>(getViewWithTag(tag))) panel->updateAfterInited(info);
}

// Searches the whole controller view tree, not only this scene.
ui::ViewPtr MainView::getViewWithTag(int tag) {
    ui::ViewPtr root = controllerView();
    return root ? root->viewWithTag(tag) : nullptr;
}

void MainView::closeViewByTag(int tag) {
    if (ui::ViewPtr view = getViewWithTag(tag)) view->removeFromSuperview();
}

// Each removal normally makes PopViewClosed erase the panel, so the loop ends once the stack is
// empty.
void MainView::closeAllView() {
    while (!viewList_.empty()) {
        auto top = viewList_.back();
        top->removeFromSuperview();
        // A panel that does not report its closing to this scene still leaves the stack.
        if (!viewList_.empty() && viewList_.back() == top) viewList_.pop_back();
    }
}

// An unregistered class may always pop. A registered one may not while any stacked panel is of its
// kind.
bool MainView::shouldViewPop(const std::string& className) {
    const PanelRegistry::PanelClass* panelClass = PanelRegistry::find(className);
    if (panelClass == nullptr) return true;
    return std::none_of(viewList_.begin(), viewList_.end(),
                        [&](const auto& panel) { return panelClass->isKindOf(*panel); });
}

// Nothing happens when no stacked panel has the tag or it is already on top. Otherwise the old top
// and its backdrop are hidden and the panel moves to the stack's end.
void MainView::raisePanel(int tag) {
    auto it =
        std::find_if(viewList_.begin(), viewList_.end(), [tag](const auto& p) { return p->tag() == tag; });
    if (it == viewList_.end() || *it == viewList_.back()) return;
    std::shared_ptr<PopView> panel = *it;
    viewList_.erase(it);
    const std::shared_ptr<PopView>& top = viewList_.back();
    top->setHidden(true);
    if (top->parentView()) top->parentView()->setHidden(true);
    // Right above the panel that was on top: what covers the panels (an
    // alert, a banner, the waiting overlay) still covers it.
    if (ui::View* root = panel->superview(); root != nullptr && root == top->superview()) {
        const ui::View* below = top.get();
        if (const ui::ViewPtr& backdrop = panel->parentView(); backdrop && backdrop->superview() == root) {
            root->insertSubviewAbove(backdrop, below);
            below = backdrop.get();
        }
        root->insertSubviewAbove(panel, below);
    }
    panel->setHidden(false);
    if (panel->parentView()) panel->parentView()->setHidden(false);
    viewList_.push_back(std::move(panel));
}

// The closed panel leaves the stack, the new top and its backdrop are shown again, and unless the
// tag is silent the delegate hears index 42 with the tag.
void MainView::PopViewClosed(PopView& popView) {
    auto it =
        std::find_if(viewList_.begin(), viewList_.end(), [&](const auto& p) { return p.get() == &popView; });
    if (it != viewList_.end()) viewList_.erase(it);
    if (!viewList_.empty()) {
        viewList_.back()->setHidden(false);
        if (viewList_.back()->parentView()) viewList_.back()->parentView()->setHidden(false);
    }
    if (!isSilentTag(popView.tag())) btnInfo(buttonInfo(42, popView.tag()));
}

void MainView::removeAlertMessage() {
    // Does nothing when there is no alert; the reset makes a second call a no-op.
    if (!guideAlert_) return;
    guideAlert_->removeFromSuperview();
    guideAlert_.reset();
}

void MainView::removeTouchFrame() {
    if (!filterView_) return;
    filterView_->removeFromSuperview();
    filterView_.reset();
}

void MainView::hideWaiting() {
    if (setup().setup.hideWaiting) setup().setup.hideWaiting();
}

// The setup's hook wins. Otherwise the root controller's view, then the window, and null without a
// window.
ui::ViewPtr MainView::controllerView() {
    if (setup().setup.controllerView) return setup().setup.controllerView();
    const auto& window = ui::Application::getInstance().window();
    if (!window) return nullptr;
    if (window->rootViewController()) return window->rootViewController()->view();
    return window;
}

void MainView::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    beginDragPoint_ = scrollView.contentOffset();
}

// Re-checks citizens every 215 points of dragging: a drag from 100 schedules a check at 316 and
// then measures from 316.
void MainView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (!scrollView.isDragging()) return;
    ui::Point offset = scrollView.contentOffset();
    if (std::fabs(offset.y - beginDragPoint_.y) <= kDragRecheck) return;
    beginDragPoint_ = offset;
    scheduleCitizenUpdate();
}

// The background loads 0.2 s after a drag that stops dead; one that decelerates loads when
// deceleration ends.
void MainView::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
    scheduleCitizenUpdate();
    if (!willDecelerate) scheduleBkgLoad(0.2);
}

void MainView::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
    scheduleCitizenUpdate();
    loadAndUpdateFloorBkg();
}

void MainView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    loadAndUpdateFloorBkg();
}

// Cancelling first collapses repeated calls into one check 0.3 s after the last.
void MainView::scheduleCitizenUpdate() {
    runLoop().cancel(this, "updateCitizenSAnimation");
    runLoop().performAfter(
        kCitizenDelay, this, "updateCitizenSAnimation", [this] { updateCitizenSAnimation(); },
        platform::RunLoopMode::Default);
}

void MainView::scheduleBkgLoad(double delay) {
    runLoop().cancel(this, "loadAndUpdateFloorBkg");
    runLoop().performAfter(delay, this, "loadAndUpdateFloorBkg", [this] { loadAndUpdateFloorBkg(); });
}

// The flag is unused. The sky moves 5 points per floor scrolled: at an offset of floorCount_
// floors it sits at -124, and one floor less puts it at -119.
void MainView::checkChangeBkgFrameAnimated(bool /*animated*/) {
    double offset = scrollView_->contentOffset().y;
    ui::Rect sky = bigBkgLayer_->frame();
    sky.origin.x = 0;
    sky.origin.y = (offset - floorCount_ * kFloorHeight) / -kFloorHeight * 5 - 124;
    bigBkgLayer_->setFrame(sky);
}

void MainView::updateCitizenSAnimation() {
    double offset = scrollView_->contentOffset().y;
    for (auto& [key, floor] : floorMap_) {
        double top = floor->convertPoint({0, 0}, scrollView_.get()).y;
        // Floors whose top lies from 100 above the view's top to 500 below it animate their
        // citizens; all others stop.
        if (top > offset - 100 && top < offset + 500)
            floor->startAllCitizenAnimations();
        else
            floor->stopAllCitizenAnimations();
    }
}

void MainView::stopAllCitizensAnimation() {
    for (auto& [key, floor] : floorMap_)
        floor->stopAllCitizenAnimations();
}

void MainView::showFloorsInSight() {
    // The screen in the container's coordinates, a floor more each way.
    double top = floorsBackgroudView_->convertPointFrom(scrollView_->contentOffset(), scrollView_.get()).y -
                 kFloorHeight;
    double bottom = top + scrollView_->bounds().size.height + 2 * kFloorHeight;
    for (auto& [key, floor] : floorMap_) {
        double y = floor->frame().origin.y;
        // A floor is in sight when any part of it lies within the screen widened by a floor above
        // and below.
        floor->setInSight(y + kFloorHeight > top && y < bottom);
    }
}

void MainView::loadAndUpdateFloorBkg() {
    int m = QYGlobal::maxFloorCount();
    int n = floorCount_;
    // With at most maxFloorCount floors, the first call loads every floor's background and clears
    // shouldLoadBkg_, so later calls return.
    if (n <= m) {
        if (!shouldLoadBkg_) return;
        for (auto& [key, floor] : floorMap_)
            floor->updateBkgIfNeeded(true);
        shouldLoadBkg_ = false;
        return;
    }
    // The view's top in the container's coordinates, plus the container's own top.
    double t = floorsBackgroudView_->convertPointFrom(scrollView_->contentOffset(), scrollView_.get()).y +
               kContainerTop;
    // d counts the floors down to the view's top, plus one.
    int d = static_cast<int>(t / kFloorHeight + 1);
    int h = m / 2;
    int before, after;
    // The window holds m floors split around d. With m 6 and n 20: d 10 gives 3 and 3, d 2 gives 2
    // and 4, and d 18 gives 4 and 2.
    if (d >= h && n - d >= h) {
        before = h;
        after = h;
    } else if (d < h) {
        before = d;
        after = m - d;
    } else {
        before = m - (n - d);
        after = n - d;
    }
    double low = t - kFloorHeight * before;
    double high = t + kFloorHeight * after;
    std::vector<std::pair<int, FloorView*>> window;
    for (auto& [key, floor] : floorMap_) {
        double y = floor->frame().origin.y;
        // Floors inside the window are queued with their distance from t; all others drop their
        // background.
        if (y >= low && y <= high)
            window.emplace_back(static_cast<int>(y - t), floor.get());
        else
            floor->updateBkgIfNeeded(false);
    }
    // A stable sort by distance makes the nearest floors load first and keeps map order for ties.
    std::stable_sort(window.begin(), window.end(),
                     [](const auto& a, const auto& b) { return std::abs(a.first) < std::abs(b.first); });
    for (auto& [k, floor] : window)
        floor->updateBkgIfNeeded(true);
}
