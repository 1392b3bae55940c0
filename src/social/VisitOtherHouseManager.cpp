/*
 * Shows another player's tower from their save in a separate MainView placed over the player's own
 * scene, which is hidden meanwhile. visit sets the controller's running value false and converts
 * the save's "u", "f" and "b" parts into a QYOtherUserInfo. It then builds the floors through
 * FloorManage and sets the running value true again after kPauseSeconds. Converting and freeing
 * the visited residents touches General's shared lists, so OwnBookkeeping snapshots them
 * beforehand and restores them afterwards. backHome undoes the visit; it also runs before a new
 * visit and in the destructor.
 */
#include "social/VisitOtherHouseManager.h"

#include "social/SocialViews.h"

#include "controller/ControllerSetup.h"
#include "controller/GameConvert.h"
#include "controller/JsonConvert.h"
#include "controller/NetManager.h"
#include "controller/NullServices.h"

#include "shell/CitizenLayer.h"
#include "shell/CunstomButton.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/QYGlobal.h"

#include "model/General.h"
#include "model/ModelPort.h"

#include "platform/Log.h"
#include "platform/RunLoop.h"

#include "ui/Label.h"

#include <array>

namespace {

// This is the key the delayed restart is scheduled under, so a new visit or the destructor can
// cancel a pending one.
constexpr const char* kResume = "resumeGameLogic";

// The visit scene as the controller draws into it: the visited tower's
// floors and residents; nothing else of the controller's shows there.
class VisitSceneCalls : public NullMainView {
  public:
    // The scene is held weakly, so controller calls that arrive after backHome find nothing and
    // return 0.
    explicit VisitSceneCalls(std::weak_ptr<MainView> scene) : scene_(std::move(scene)) {}

    int floorCount() override {
        return with([](MainView& s) { return s.floorCount(); });
    }
    void addFloor(OCFloorInfoPtr floor) override {
        with([&](MainView& s) { return s.addFloor(floor), 0; });
    }
    void removeFloor(int floorNum) override {
        with([&](MainView& s) { return s.removeFloor(floorNum), 0; });
    }
    void updateFloorTime(int total, int remain, int floorNum) override {
        with([&](MainView& s) { return s.updateFloorTime(total, remain, floorNum), 0; });
    }
    void setFloorCitizenCount(int count, int total, int floorNum) override {
        with([&](MainView& s) { return s.setFloorCitizenCount(count, total, floorNum), 0; });
    }
    // The icon name is not passed on; the scene receives 0 together with the type and floor.
    void setFloorIcon(const std::string&, int type, int floorNum) override {
        with([&](MainView& s) { return s.setFloorIcon(0, type, floorNum), 0; });
    }
    void setFloorStorageLevel(int floorNum, int level) override {
        with([&](MainView& s) { return s.setFloorStorageLevel(floorNum, level), 0; });
    }
    void setFloorDreamCount(int count, int floorNum) override {
        with([&](MainView& s) { return s.setFloorDreamCount(count, floorNum), 0; });
    }
    void addCitizenToFloor(OCCitizenInfoPtr citizen, int floorNum) override {
        with([&](MainView& s) { return s.addCitizenToFloor(citizen, floorNum), 0; });
    }
    void removeCitizenFromFloor(int citizenId, int floorNum) override {
        with([&](MainView& s) { return s.removeCitizenFromFloor(citizenId, floorNum), 0; });
    }
    void buildingInitCompletion() override {
        with([](MainView& s) { return s.buildingInitCompletion(), 0; });
    }

  private:
    // Returns fn's result, or 0 once the scene is gone. The void calls use the `(call, 0)` form so
    // every lambda returns an int.
    template <typename Fn> int with(Fn fn) {
        auto scene = scene_.lock();
        return scene ? fn(*scene) : 0;
    }
    std::weak_ptr<MainView> scene_;
};

// What reading and freeing another tower's residents would change of the
// player's own model: the resident templates in use and the friend lists
// with their candidates. Taken before and put back after.
struct OwnBookkeeping {
    // Slot i of both arrays below belongs to kAddTypes[i], so adding a type means growing all
    // three arrays together.
    static constexpr std::array<int, 5> kAddTypes = {2, 3, 4, 7, 8};

    std::vector<int> usedCitizenIds = General::usedCitizenIds;
    std::array<std::optional<FriendInfoMaps>, 5> friends;
    std::array<std::optional<FriendUnusedLists>, 5> unused;

    OwnBookkeeping() {
        for (std::size_t i = 0; i < kAddTypes.size(); ++i) {
            // A type with no map leaves its slot empty, and restore then skips it.
            if (FriendInfoMaps* maps = General::getFriendInfoMapByAddType(kAddTypes[i])) friends[i] = *maps;
            if (FriendUnusedLists* lists = General::getFriendUnusedMapByAddType(kAddTypes[i]))
                unused[i] = *lists;
        }
    }
    void restore() const {
        General::usedCitizenIds = usedCitizenIds;
        for (std::size_t i = 0; i < kAddTypes.size(); ++i) {
            if (FriendInfoMaps* maps = General::getFriendInfoMapByAddType(kAddTypes[i]); maps && friends[i])
                *maps = *friends[i];
            if (FriendUnusedLists* lists = General::getFriendUnusedMapByAddType(kAddTypes[i]);
                lists && unused[i])
                *lists = *unused[i];
        }
    }
};

// A function-local static owns the single instance. release destroys it, and the next getInstance
// makes a fresh one.
std::unique_ptr<VisitOtherHouseManager>& instanceSlot() {
    static std::unique_ptr<VisitOtherHouseManager> instance;
    return instance;
}

} // namespace

VisitOtherHouseManager& VisitOtherHouseManager::getInstance() {
    auto& instance = instanceSlot();
    if (!instance) instance.reset(new VisitOtherHouseManager());
    return *instance;
}

void VisitOtherHouseManager::resetForTests() {
    release();
}

void VisitOtherHouseManager::release() {
    instanceSlot().reset();
}

VisitOtherHouseManager::VisitOtherHouseManager() = default;

VisitOtherHouseManager::~VisitOtherHouseManager() {
    // Cancels the pending restart so it cannot fire after this object is gone.
    if (platform::RunLoop* loop = ControllerSetup::current().runLoop) loop->cancelAll(this);
    if (otherScence_ || otherInfo_) backHome();
}

void VisitOtherHouseManager::setData(const platform::Value& answer) {
    data_ = answer;
}

// Returns null when no visit scene exists, so the controller's calls then have nowhere to draw.
MainViewInterface* VisitOtherHouseManager::otherScenceCalls() {
    return otherScence_ ? sceneCalls_.get() : nullptr;
}

void VisitOtherHouseManager::visit(const platform::Value& save) {
    // Only one visit exists at a time; the previous one is torn down first.
    if (otherScence_ || otherInfo_) backHome();
    GameConvert& controller = GameConvert::getInstance();
    controller.setRunningValue(false);
    otherData_ = save;
    otherInfo_ = std::make_unique<QYOtherUserInfo>();
    {
        // The snapshot is restored as soon as conversion ends, so the visited residents do not
        // stay in the player's used ids or friend lists.
        OwnBookkeeping own;
        JsonConvert& converter = JsonConvert::getInstance();
        converter.formatUserInfo(save["u"], otherInfo_->getUserInfo());
        converter.formatFloorInfo(save["f"], otherInfo_->getFloorMap());
        converter.formatCitizenInfo(save["b"], otherInfo_->getCitizenMap());
        own.restore();
    }
    platform::RunLoop* loop = ControllerSetup::current().runLoop;
    // A save with no readable floor shows a notice, frees what was read and sets the running value
    // true at once; no scene is made.
    if (otherInfo_->getFloorMap().empty()) {
        platform::Log::error(
            "visit: the friend's save holds no floor that can be read; the visit does not start");
        ControllerSetup::scene().showNotification(NetManager::kNetworkTip);
        freeVisit();
        otherData_ = platform::Value();
        controller.hideWaiting();
        controller.setRunningValue(true);
        return;
    }
    drawScence();
    controller.hideWaiting();
    // Without a run loop there is nothing to schedule on, so the running value is set true
    // immediately.
    if (loop == nullptr) {
        controller.setRunningValue(true);
        return;
    }
    // Cancelling before scheduling leaves only one pending restart after repeated visits.
    loop->cancel(this, kResume);
    loop->performAfter(kPauseSeconds, this, kResume,
                       [] { GameConvert::getInstance().setRunningValue(true); });
}

void VisitOtherHouseManager::drawScence() {
    creating_ = true;
    GameConvert::setFloorImageLoadFromDefaultImage(true);
    // The own scene is only hidden, and backHome shows it again.
    if (MainView* own = MainView::instanceIfMade()) own->setHidden(true);

    const double height = QYGlobal::height();
    otherScence_ = std::make_shared<MainView>();
    otherScence_->init(ui::Rect(0, 0, 320, height)); // made while the flag is set: no menu bar, no delegate
    otherScence_->setDelegate(nullptr);
    // sceneCalls_ is made before initFloors, so otherScenceCalls() already returns it while the
    // floors are built.
    sceneCalls_ = std::make_unique<VisitSceneCalls>(otherScence_);
    // Without a root view the scene is not attached, but the visit still goes on.
    if (ui::ViewPtr root = socialRootView()) root->addSubview(otherScence_);

    floors_ = FloorManage::getInstance()->initFloors(otherInfo_->getFloorMap());

    GameConvert::setFloorImageLoadFromDefaultImage(false);
    creating_ = false;

    ui::ImagePtr home = ImageCache::loadNamed("qy_go_home1.png");
    // With the fallback size of 60×40, the button sits at x = 320 − 60 − 20 = 240 and 45 points
    // above the bottom.
    ui::Size homeSize = home ? home->size() : ui::Size{60, 40};
    auto goHome = ui::make<CunstomButton>(
        ui::Rect(320 - homeSize.width - 20, height - homeSize.height - 5, homeSize.width, homeSize.height));
    goHome->setBackgroundImage(home, ui::Button::State::Normal);
    goHome->setBackgroundImage(ImageCache::loadNamed("qy_go_home2.png"), ui::Button::State::Highlighted);
    // The button reaches the manager through getInstance rather than by capturing this.
    goHome->setOnTouchUpInside([](ui::Button&) { VisitOtherHouseManager::getInstance().backHome(); });
    otherScence_->addSubview(goHome);
    addTitle();
}

void VisitOtherHouseManager::addTitle() {
    const double height = QYGlobal::height();
    ui::ImagePtr art = ImageCache::loadNamed("qy_friend_title.png");
    ui::Size size = art ? art->size() : ui::Size{130, 44};
    auto badge = ui::make<CunstomButton>(ui::Rect(10, height - size.height - 5, size.width, size.height));
    badge->setBackgroundImage(art, ui::Button::State::Normal);
    auto name = ui::make<ui::Label>(ui::Rect(44, 16, 80, 12));
    name->setFont({"ArialRoundedMTBold", 12});
    name->setTextColor(ui::Color::black());
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setBackgroundColor(ui::Color::clear());
    // The name comes from data_, which setData supplies, not from the visited save.
    name->setText(data_["name"].stringValue());
    badge->addSubview(name);
    otherScence_->addSubview(badge);

    const UserInfo& friendRecord = otherInfo_->getUserInfo();
    // The friend's figure is shown only when the save says a player was created and the controller
    // finds that citizen.
    if (!friendRecord.isCreatePlayer) return;
    OCCitizenInfoPtr player = GameConvert::getInstance().getCitizenInfoWithId(friendRecord.playerCitizenID);
    if (!player) return;
    otherScence_->addCitizenToFloor(player, 1);
    auto figure = CitizenLayer::make(player);
    figure->setRight();
    ui::Rect frame = figure->frame();
    frame.origin = {3, -10};
    figure->setFrame(frame);
    ui::Transform turned = figure->transform();
    // Shrinks the figure to 90% of its current scale.
    turned.sx *= 0.9;
    turned.sy *= 0.9;
    figure->setTransform(turned);
    badge->layer().addSublayer(figure);
}

void VisitOtherHouseManager::freeVisit() {
    OwnBookkeeping own;
    // From here on, otherScenceCalls() returns null.
    sceneCalls_.reset();
    // The visited floors leave with their scene: what they post on leaving
    // (their removal, their icons) must not reach the own tower's floors of
    // the same numbers, so it goes nowhere.
    ModelPort& port = ModelPort::get();
    // The silent port is static, so it outlives every visit and is reused by each one.
    static ModelPort quiet;
    ModelPort::install(&quiet);
    floors_.clear();
    otherInfo_.reset();
    // The player's port comes back only after the floors and visited info are gone, so their
    // messages on destruction reach nothing.
    ModelPort::install(&port);
    own.restore();
}

void VisitOtherHouseManager::backHome() {
    if (MainView* own = MainView::instanceIfMade()) own->setHidden(false);
    // The scene is moved out first so that otherScenceCalls() already returns null during
    // freeVisit; the view is removed only after everything has been freed.
    std::shared_ptr<MainView> scene = std::move(otherScence_);
    otherScence_.reset();
    freeVisit();
    otherData_ = platform::Value();
    if (scene) scene->removeFromSuperview();
}
