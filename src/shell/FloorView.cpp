/*
 * Shows one floor of the tower. Its background switches between a shared default picture and the
 * kind's real art, which is loaded on a serial queue and handed back on the run loop. The floor
 * also holds residents, elevator visitors and tappable drops. On type 4 floors a forklift moves
 * through a self-rescheduling chain of run-loop callbacks. Delayed work is keyed by this and a
 * name so later calls and the destructor can cancel it, and every deferred callback holds the view
 * only weakly. isDefaultBkg_, realArt_ and inSight_ together decide what layerBkg_ shows; isStop_,
 * isCarMove_ and isChaMove_ gate the forklift.
 */
#include "shell/FloorView.h"

#include "shell/AnimationsHelper.h"
#include "shell/CitizenLayer.h"
#include "shell/CitizenParts.h"
#include "shell/CitizenView.h"
#include "shell/FloorBarView.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"
#include "shell/SceneRandom.h"

#include "model/Utils.h"

#include "ui/Application.h"
#include "ui/ScrollView.h"
#include "ui/Touch.h"

#include <cmath>
#include <filesystem>

namespace {

constexpr const char* kFloorArtFolder = "Floors";
// In view coordinates: x 50 to 310 across the full 115-point height.
constexpr ui::Rect kTapArea(50, 0, 260, 115);
constexpr double kCarSpeed = 40;      // points a second
constexpr double kCarLeftEdge = 30;   // a run must end right of this
constexpr double kCarRightEdge = 210; // and left of this
// How far the fork goes up, in points, applied as a negative y translation.
constexpr double kForkLift = 39;
// Seconds before a run that did not fit is tried again.
constexpr double kRetry = 4.0;
// When a view with this tag is in the floor bar, a tap dismisses the scene's alert message.
constexpr int kHintBubbleTag = 20016;

// The file of a floor kind's real art: one for every rough floor (type 3)
// and one for every floor being built (type 2), else the kind's own.
std::string floorArtName(int type, int sysId) {
    // For example, type 3 with any sysId gives "3001_f.png", and type 1 with sysId 1002 gives
    // "1002_f.png".
    if (type == 3) return "3001_f.png";
    if (type == 2) return "2001_f.png";
    return std::to_string(sysId) + "_f.png";
}

std::filesystem::path bundleArtFolder() {
    return std::filesystem::path(QYGlobal::bundlePath()) / QYGlobal::kArtFolder;
}

ui::ImagePtr floorArtFromBundle(const std::string& name) {
    return ui::Image::fromFile((bundleArtFolder() / name).string(), QYGlobal::scale());
}

// Whether the bundle has the art (its "@2x" file beside it).
bool bundleHasArt(const std::string& name) {
    std::error_code error;
    // The error_code overload turns a filesystem error into "absent" instead of throwing.
    return std::filesystem::exists(bundleArtFolder() / name, error);
}

// The real art of a floor kind from the caches (the bundle, else the
// downloads), else from the art server: one picture for every floor of the
// kind, whose pixels are decoded once. Runs on the floor queue.
ui::ImagePtr loadFloorArt(const std::string& name) {
    // The caches come first; only a miss goes to the network, under the "Floors" folder.
    if (ui::ImagePtr image = ImageCache::loadCGImageNamed(name)) return image;
    return ImageCache::downLoadImageFromNet(name, kFloorArtFolder, true);
}

ui::LayerPtr imageLayer(const ui::ImagePtr& image, ui::Point origin) {
    auto layer = std::make_shared<ui::Layer>();
    // A null image gives a zero-size layer with no contents.
    layer->setFrame(ui::Rect(origin, image ? image->size() : ui::Size{0, 0}));
    layer->setContents(image);
    return layer;
}

// Per process and keyed by sheet name. Only resetForTests clears it.
std::map<std::string, std::vector<ui::ImagePtr>>& sheetCache() {
    static std::map<std::string, std::vector<ui::ImagePtr>> cache;
    return cache;
}

platform::RunLoop& runLoop() {
    return ui::Application::getInstance().runLoop();
}

} // namespace

platform::SerialQueue& FloorView::floorQueue() {
    // Created on first use, one for the process. Being serial, loads run one at a time in the
    // order queued.
    static platform::SerialQueue queue(kQueueName);
    return queue;
}

void FloorView::resetForTests() {
    // Waits for queued loads to finish before the cache is cleared.
    floorQueue().waitIdle();
    sheetCache().clear();
}

FloorView::~FloorView() {
    // Cancels every performAfter keyed by this, such as addCarAnimation and shake, so none fires
    // on a destroyed view. This is skipped when there is no current run loop.
    if (platform::RunLoop* loop = ui::Application::getInstance().currentRunLoop()) loop->cancelAll(this);
}

void FloorView::init(const ui::Rect& frame, const OCFloorInfoPtr& floorInfo) {
    View::init(frame);
    setExclusiveTouch(true);
    setBackgroundColor(ui::Color::clear());
    isChaMove_ = false;
    // A null info is replaced by a default one, so later floorInfo_-> calls need no null checks.
    floorInfo_ = floorInfo ? floorInfo : std::make_shared<OCFloorInfo>();

    ui::ImagePtr image;
    if (MainView::setup().isFloorImageLoadFromDefaultImage()) {
        isDefaultBkg_ = true;
        image = ImageCache::loadCGImageNamed(kDefaultArt);
    } else {
        isDefaultBkg_ = false;
        // The hall's and the warehouse's art come from anywhere the caches
        // look; another kind's from the bundle, else it loads on the queue.
        int type = floorInfo_->type();
        std::string name = floorArtName(type, floorInfo_->sysId());
        // Rough floors and floors being built always ask the caches. Other kinds ask only when the
        // bundle has the file; otherwise image stays null and the load path below runs.
        if (type == 3 || type == 2 || bundleHasArt(name)) image = ImageCache::loadCGImageNamed(name);
    }

    double scale = QYGlobal::scale();
    // Size in points is pixels / scale: 298 × 121.5 at scale 2, 299 × 122 at scale 1.
    ui::Size pixels = scale >= 2 ? ui::Size{596, 243} : ui::Size{299, 122};
    layerBkg_ = std::make_shared<ui::Layer>();
    layerBkg_->setFrame(ui::Rect(8, -7, pixels.width / scale, pixels.height / scale));
    layer().addSublayer(layerBkg_);
    if (image) {
        // realArt_ is set only when the kind's art was found, not when setup forced the default.
        realArt_ = !isDefaultBkg_;
        setFloorImage(image, false);
    } else {
        // The art is not in the bundle: the default art until the load brings it.
        isDefaultBkg_ = true;
        setFloorImage(ImageCache::loadCGImageNamed(kDefaultArt), false);
        // isDefaultBkg_ is true at this point, which is what makes updateBkgIfNeeded(true) start
        // the asynchronous load.
        updateBkgIfNeeded(true);
    }

    layer().addSublayer(imageLayer(ImageCache::loadCGImageNamed("f_right.png"), {293, -35}));

    layerFloorNum_ = imageLayer(ImageCache::loadCGImageNamed("floorNum.png"), {15, 55});
    auto number = ui::TextLayer::make();
    ui::Size plate = layerFloorNum_->bounds().size;
    number->setFrame(ui::Rect(0, 5, plate.width, plate.height));
    number->setString(std::to_string(floorInfo_->floorNum()));
    number->setFontName("ArialRoundedMTBold");
    number->setFontSize(14);
    number->setForegroundColor(ui::Color::black());
    number->setAlignment(ui::TextAlignment::Center);
    number->setContentsScale(scale);
    layerFloorNum_->addSublayer(number);
    layer().addSublayer(layerFloorNum_);

    randomItems_.clear();
    // These counters step per citizen. The first addCitizen puts its figure at y 32 and sublayer
    // index 4, the second at y 34 and index 5.
    citizenY_ = 30;
    citizenIndex_ = 3;
    // The forklift is built resting (isStop_) until startAllCitizenAnimations.
    if (floorInfo_->type() == 4) addCar();
}

void FloorView::updateBkgIfNeeded(bool load) {
    if (load && isDefaultBkg_) {
        // The flag flips before queueing, so a second call while loading does not queue another
        // load.
        isDefaultBkg_ = false;
        std::weak_ptr<View> weak = weak_from_this();
        // The name is computed here and captured by value. The loader runs on the floor queue, and
        // the result comes back on the run loop.
        floorQueue().async(
            [name = floorArtName(floorInfo_->type(), floorInfo_->sysId())] { return loadFloorArt(name); },
            runLoop(),
            [weak](ui::ImagePtr image) {
                auto self = std::static_pointer_cast<FloorView>(weak.lock());
                // A floor that went away, or back to the default meanwhile, drops
                // the art; missing art keeps the default.
                if (!self || !image || self->isDefaultBkg_) return;
                self->realArt_ = true;
                // Out of sight the floor does not hold it: the caches have it when it is back.
                self->setFloorImage(self->inSight_ ? image : nullptr, false);
            });
    } else if (!load && !isDefaultBkg_) {
        // realArt_ goes false so setInSight stops swapping images on this floor.
        isDefaultBkg_ = true;
        realArt_ = false;
        setFloorImage(ImageCache::loadCGImageNamed(kDefaultArt), false);
    }
}

void FloorView::setInSight(bool inSight) {
    // Repeated calls with the same value do nothing.
    if (inSight == inSight_) return;
    inSight_ = inSight;
    // The default art, one picture for every floor, is shown in and out of
    // sight; so is the default while the real art is on its way.
    if (!realArt_) return;
    if (!inSight) {
        // Dropping the reference lets the caches free the pixels. The layer shows nothing while
        // out of sight.
        setFloorImage(nullptr, false);
        return;
    }
    if (ui::ImagePtr image =
            ImageCache::loadCGImageNamed(floorArtName(floorInfo_->type(), floorInfo_->sysId()))) {
        setFloorImage(image, false);
        return;
    }
    // The art is nowhere the caches look any more: the default until it loads again.
    updateBkgIfNeeded(false);
    updateBkgIfNeeded(true);
}

void FloorView::setFloorImage(const ui::ImagePtr& image, bool asyn) {
    // The comparison is by pointer, not by pixels, so re-setting the same image is free.
    if (image == floorImage_) return;
    floorImage_ = image;
    if (!asyn) {
        layerBkg_->setContents(floorImage_);
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    // The posted task reads floorImage_ when it runs, so only the last image set before that turn
    // is shown.
    runLoop().post([weak] {
        if (auto self = std::static_pointer_cast<FloorView>(weak.lock()))
            self->layerBkg_->setContents(self->floorImage_);
    });
}

void FloorView::touchesEnded(const ui::Touch& touch) {
    // A tap outside the area, or with no delegate, sends nothing but still dismisses the hint
    // below.
    if (kTapArea.contains(touch.locationInView(this)) && delegate_ != nullptr) {
        auto info = std::make_shared<ButtonInfo>();
        info->setButtonIndex(3);
        info->setValue(floorInfo_->floorNum());
        info->setType(floorInfo_->floorId());
        delegate_->buttonEventDelegate(info);
    }
    MainView* scene = MainView::instanceIfMade();
    if (floorBar_ && scene != nullptr && floorBar_->viewWithTag(kHintBubbleTag)) {
        // The scene's scheduled removal is cancelled before removing the alert now, so it does not
        // run a second time.
        runLoop().cancel(scene, "removeAlertMessage");
        scene->removeAlertMessage();
    }
}

void FloorView::addCitizen(const OCCitizenInfoPtr& info) {
    if (!info) return;
    // Re-adding an id replaces the figure. removeCitizen undoes its +2 and +1 first, so the
    // counters stay balanced.
    removeCitizen(info->citizenId());
    citizenY_ += 2;
    citizenIndex_ += 1;
    auto figure = CitizenLayer::make(info);
    ui::Rect f = figure->frame();
    figure->setFrame(ui::Rect(f.origin.x, citizenY_, f.size.width, f.size.height));
    // The centre x is 50 to 149. A draw of 130 gives 100 + 30 − 50 = 80.
    figure->setPositionX(100 + SceneRandom::next() % 100 - 50);
    figure->addDownBody();
    layer().insertSublayer(figure, static_cast<size_t>(citizenIndex_));
    citizenMap_[std::to_string(info->citizenId())] = figure;
    auto fade = ui::Animation::basic("opacity");
    fade->setFrom(0.0);
    fade->setTo(1.0);
    fade->setDuration(0.8);
    figure->addAnimation(fade);
}

// An unknown id is a no-op and leaves the counters unchanged.
void FloorView::removeCitizen(int citizenId) {
    auto it = citizenMap_.find(std::to_string(citizenId));
    if (it == citizenMap_.end()) return;
    citizenY_ -= 2;
    citizenIndex_ -= 1;
    auto figure = it->second;
    citizenMap_.erase(it);
    figure->removeFromSuperlayer();
    figure->stop();
}

void FloorView::startAllCitizenAnimations() {
    for (auto& [id, figure] : citizenMap_) {
        // A coin flip for each citizen: either the whole figure animates, or only its head when it
        // has one.
        if (SceneRandom::next() % 2 == 1)
            figure->start();
        else if (figure->headLayer())
            figure->headLayer()->startAnimations();
    }
    // The forklift restarts only on a resting warehouse floor. isStop_ must be cleared first,
    // since addCarAnimation returns while it is set.
    if (floorInfo_->type() == 4 && isStop_) {
        isStop_ = false;
        if (!isCarMove_) addCarAnimation();
    }
}

void FloorView::stopAllCitizenAnimations() {
    for (auto& [id, figure] : citizenMap_)
        figure->stop();
    if (floorInfo_->type() == 4 && !isStop_) {
        isStop_ = true;
        stopCarAnimation();
    }
}

void FloorView::addCar() {
    // The car art is "<sysId>_car.png". Missing art gives a zero-size car.
    ui::ImagePtr car = ImageCache::loadCGImageNamed(std::to_string(floorInfo_->sysId()) + "_car.png");
    ui::Size size = car ? car->size() : ui::Size{0, 0};
    carLayer_ = std::make_shared<ui::Layer>();
    carLayer_->setFrame(ui::Rect({0, 50}, size));
    // The car sits below the number plate, so the plate stays on top.
    layer().insertSublayerBelow(carLayer_, layerFloorNum_.get());
    // The start x is 50 to 209, set through the transform. A draw of 75 gives 125.
    setCarX(50 + SceneRandom::next() % 160);
    isStop_ = true;
    isCarMove_ = false;
    chaLayer_ = imageLayer(ImageCache::loadCGImageNamed("qy_car_cha.png"), {-22, 40});
    chaLayer_->setZPosition(0);
    carLayer_->addSublayer(chaLayer_);
    carLayer_->addSublayer(imageLayer(car, {0, 0}));
    ui::ImagePtr wheel = ImageCache::loadCGImageNamed("qy_car_wheel.png");
    wheel1_ = imageLayer(wheel, {6, 42});
    wheel2_ = imageLayer(wheel, {36, 42});
    carLayer_->addSublayer(wheel1_);
    carLayer_->addSublayer(wheel2_);
}

// The position lives in carX_ and is applied as the transform's tx. Without a car only the number
// is stored.
void FloorView::setCarX(double x) {
    carX_ = x;
    if (!carLayer_) return;
    ui::Transform t = carLayer_->transform();
    t.tx = x;
    carLayer_->setTransform(t);
}

bool FloorView::sceneIsScrolling() const {
    MainView* scene = MainView::instanceIfMade();
    // No scene or no scroll view counts as not scrolling.
    if (scene == nullptr || !scene->scrollView()) return false;
    return scene->scrollView()->isDragging() || scene->scrollView()->isDecelerating();
}

void FloorView::addCarAnimation() {
    // Returns when there is no car, a run is already going, or the floor is resting.
    if (!carLayer_ || isCarMove_ || isStop_) return;
    isCarMove_ = true;
    int d = 60 + SceneRandom::next() % 100;
    bool forward = SceneRandom::next() % 2 == 1;
    // The run must end strictly inside 30 to 210. From carX_ 125 with d 100, forward reaches 225
    // and backward 25, so neither fits and the fork lifts instead.
    bool allowed = forward ? carX_ + d < kCarRightEdge : carX_ - d > kCarLeftEdge;
    std::weak_ptr<View> weak = weak_from_this();
    if (!allowed) {
        isCarMove_ = false;
        // Any pending retry is cancelled before scheduling the next, so at most one is pending.
        runLoop().cancel(this, "addCarAnimation");
        // While scrolling, the method returns before scheduling a retry, so the chain ends here.
        if (sceneIsScrolling()) return;
        // The fork lifts only if it is not already lifting. Its stop callback clears the flag and
        // the fork's animations.
        if (!isChaMove_) {
            auto lift = AnimationsHelper::animationWithKeyPath("transform.translation.y", std::nullopt,
                                                               std::nullopt, 0, "cha", -kForkLift, 1.0);
            lift->setValue("name", platform::Value("cha"));
            lift->setOnStop([weak](ui::Animation&, bool) {
                auto self = std::static_pointer_cast<FloorView>(weak.lock());
                if (!self) return;
                self->isChaMove_ = false;
                self->chaLayer_->removeAllAnimations();
            });
            chaLayer_->addAnimation(lift, "cha");
            isChaMove_ = true;
        }
        runLoop().performAfter(kRetry, this, "addCarAnimation", [weak] {
            if (auto self = std::static_pointer_cast<FloorView>(weak.lock())) self->addCarAnimation();
        });
        return;
    }
    double by = forward ? d : -d;
    // carX_ takes the destination at the start of the run. stopCarAnimation overwrites it with the
    // on-screen position if the run is cut short.
    carX_ += by;
    auto run = ui::Animation::basic("transform.translation.x");
    run->setBy(by);
    // Time is d / 40. For example, 100 points takes 2.5 s.
    run->setDuration(d / kCarSpeed);
    // The end position stays visible until carRunEnded writes it into the transform.
    run->setRemovedOnCompletion(false);
    run->setFillForwards(true);
    run->setValue("name", platform::Value("car"));
    run->setOnStop([weak](ui::Animation&, bool finished) {
        if (auto self = std::static_pointer_cast<FloorView>(weak.lock())) self->carRunEnded(finished);
    });
    carLayer_->addAnimation(run, "car");
    for (const auto& wheel : {wheel1_, wheel2_}) {
        auto spin = ui::Animation::basic("transform.rotation.z");
        spin->setFrom(0.0);
        // The wheels turn in the run's direction, one full turn a second.
        spin->setTo(forward ? 2 * M_PI : -2 * M_PI);
        spin->setDuration(1.0);
        spin->setRepeatCount(ui::Animation::kForever);
        wheel->addAnimation(spin, "wheel");
    }
}

void FloorView::carRunEnded(bool finished) {
    // Runs that were removed, or that end after a stop, are ignored.
    if (!finished || !isCarMove_) return;
    isCarMove_ = false;
    // The transform takes carX_ before the animations are removed, so the car does not jump back.
    setCarX(carX_);
    removeCarAnimations();
    addCarAnimation();
}

void FloorView::removeCarAnimations() {
    if (!carLayer_) return;
    carLayer_->removeAllAnimations();
    // addCar creates the wheels and the fork together with carLayer_, so they exist whenever it
    // does.
    wheel1_->removeAllAnimations();
    wheel2_->removeAllAnimations();
    chaLayer_->removeAllAnimations();
}

void FloorView::stopCarAnimation() {
    if (isCarMove_) {
        // The car stays where the run has brought it so far.
        carX_ = carLayer_->presentationValueForKeyPath("transform.translation.x").toDouble();
        setCarX(carX_);
    }
    isCarMove_ = false;
    runLoop().cancel(this, "addCarAnimation");
    removeCarAnimations();
    isChaMove_ = false;
}

void FloorView::addVisitor(const OCCitizenInfoPtr& info, int type, int count) {
    auto visitor = ui::make<CitizenView>(info);
    ui::Rect f = visitor->frame();
    visitor->setFrame(ui::Rect(f.origin.x, 30, f.size.width, f.size.height));
    visitor->setPositionX(10);
    visitor->addDownBody();
    visitor->setRight();
    visitor->walkAway();
    insertSubview(visitor, 1);
    // Below type 1 the visitor walks off with no reward shown.
    if (type < 1) return;

    // One reward shows at a time.
    runLoop().cancel(this, "shake");
    if (visitorIcon_) visitorIcon_->removeFromSuperlayer();
    if (visitorText_) visitorText_->removeFromSuperlayer();

    // Types above 3 get an icon layer with no contents but still show the number.
    const char* iconName = type == 1   ? "btn_coin.png"
                           : type == 2 ? "qy_gems1.png"
                           : type == 3 ? "qy_show_good.png"
                                       : "";
    ui::Transform mirrored;
    // The icon and the text are flipped horizontally by an x scale of −1.
    mirrored.sx = -1;
    visitorIcon_ = std::make_shared<ui::Layer>();
    visitorIcon_->setFrame(ui::Rect(25, -3, 20, 20));
    if (*iconName) visitorIcon_->setContents(ImageCache::loadCGImageNamed(iconName));
    visitorIcon_->setTransform(mirrored);
    visitorText_ = ui::TextLayer::make();
    visitorText_->setFrame(ui::Rect(-60, 0, 80, 16));
    // The count is formatted with Utils' thousands separator after a "+".
    visitorText_->setString("+" + Utils::addThousandsSeparator(count));
    visitorText_->setFontName("ArialRoundedMTBold");
    visitorText_->setFontSize(14);
    visitorText_->setAlignment(ui::TextAlignment::Left);
    visitorText_->setTruncatesAtEnd(true);
    visitorText_->setContentsScale(QYGlobal::scale());
    visitorText_->setTransform(mirrored);
    visitor->figure()->addSublayer(visitorIcon_);
    visitor->figure()->addSublayer(visitorText_);

    std::weak_ptr<View> weak = weak_from_this();
    // The first shake comes one second after the visitor appears.
    runLoop().performAfter(1.0, this, "shake", [weak] {
        if (auto self = std::static_pointer_cast<FloorView>(weak.lock())) self->shakeAnimation(1);
    });
}

void FloorView::shakeAnimation(int count) {
    // Stops if the layers are gone, for example after a later removal.
    if (!visitorIcon_ || !visitorText_) return;
    // Shakes run at counts 1, 2 and 3, one second apart. Count 4 removes both, about four seconds
    // after addVisitor.
    if (count > 3) {
        visitorIcon_->removeFromSuperlayer();
        visitorText_->removeFromSuperlayer();
        visitorIcon_.reset();
        visitorText_.reset();
        return;
    }
    for (const ui::LayerPtr& layer : {visitorIcon_, std::static_pointer_cast<ui::Layer>(visitorText_)}) {
        auto jump = ui::Animation::basic("transform.translation.y");
        jump->setBy(-10.0);
        jump->setDuration(0.2);
        jump->setAutoreverses(true);
        layer->addAnimation(jump, "jump");
    }
    std::weak_ptr<View> weak = weak_from_this();
    runLoop().performAfter(1.0, this, "shake", [weak, count] {
        if (auto self = std::static_pointer_cast<FloorView>(weak.lock())) self->shakeAnimation(count + 1);
    });
}

std::vector<ui::ImagePtr> FloorView::getAnimationImages(const std::string& name, int columns, int rows) {
    auto& cache = sheetCache();
    // A cache hit is returned whatever columns and rows are passed.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::vector<ui::ImagePtr> frames;
    // Failures return empty and are not cached, so the next call tries again.
    if (columns < 1 || rows < 1) return frames;
    ui::ImagePtr sheet = floorArtFromBundle(name);
    if (!sheet) return frames;
    // Integer division drops leftover pixels. A 1000-pixel sheet with 24 columns gives frames 41
    // pixels wide.
    int width = sheet->pixelWidth() / columns;
    int height = sheet->pixelHeight() / rows;
    if (width < 1 || height < 1) return frames;
    for (int i = 0; i < columns * rows; ++i) {
        // Rows repeat by i mod rows, as the sheets were laid out for.
        ui::Rect cut((i % columns) * width, (i % rows) * height, width, height);
        // Failed crops are skipped, so there can be fewer frames than cells.
        if (ui::ImagePtr frame = sheet->cropped(cut)) frames.push_back(frame);
    }
    cache[name] = frames;
    return frames;
}

void FloorView::addRandomReward(int type, int citizenId) {
    std::vector<ui::ImagePtr> frames;
    double duration = 1.0;
    switch (type) {
    case 1:
        frames = getAnimationImages("qy_drop_coins_ani.png", 20, 1);
        duration = 1.2;
        break;
    case 2:
        frames = getAnimationImages("qy_drop_gems_ani.png", 24, 1);
        duration = 1.5;
        break;
    case 3:
        frames = getAnimationImages("qy_drop_goods_ani.png", 18, 2);
        duration = 3.0;
        break;
    default:
        // An unknown type has no frames, so the drop is a zero-size view that still gets added.
        break;
    }
    ui::Size size = frames.empty() ? ui::Size{0, 0} : frames.front()->size();
    auto drop = ui::make<ui::ImageView>(ui::Rect(80 + Utils::getRandom(150), 80, size.width, size.height));
    // The tag carries citizenId so the tap handler knows which drop was hit.
    drop->setTag(citizenId);
    drop->setUserInteractionEnabled(true);
    drop->setAnimationImages(frames);
    drop->setAnimationDuration(duration);
    drop->setAnimationRepeatCount(0);
    drop->startAnimating();
    std::weak_ptr<View> weak = weak_from_this();
    drop->addTapRecognizer([weak](ui::View& tapped) {
        if (auto self = std::static_pointer_cast<FloorView>(weak.lock())) self->randomClick(tapped.tag());
    });
    std::string key = std::to_string(citizenId);
    // A second drop for the same citizen replaces the first.
    if (auto old = randomItems_.find(key); old != randomItems_.end()) old->second->removeFromSuperview();
    randomItems_[key] = drop;
    addSubview(drop);
}

void FloorView::randomClick(int tag) {
    // The scene gets button 98 with the id even when the drop is already gone.
    auto info = std::make_shared<ButtonInfo>();
    info->setButtonIndex(98);
    info->setValue(tag);
    if (MainView* scene = MainView::instanceIfMade()) scene->btnInfo(info);
    std::string key = std::to_string(tag);
    auto it = randomItems_.find(key);
    if (it == randomItems_.end()) return;
    auto drop = it->second;
    randomItems_.erase(it);
    drop->removeFromSuperview();
}

void FloorView::removeFromSuperview() {
    // A strong reference keeps the view alive until the end of this method, since removal may drop
    // its last owner.
    auto keep = shared_from_this();
    isCarMove_ = false;
    // The flags are set so that pending callbacks and guards see a resting forklift.
    isStop_ = true;
    runLoop().cancel(this, "addCarAnimation");
    removeCarAnimations();
    if (floorBar_) floorBar_->removeFromSuperview();
    View::removeFromSuperview();
}
