/*
 * Starts the game and carries its life cycle. installServices must run first: it fills the
 * controller's setup (user defaults, shell, art) and installs the global setup, the music engine's
 * setup, the model clock and the model port. didFinishLaunching then builds the root view
 * controller, logs in, checks the tables and lays the splash. The splash bar takes the shell's
 * progress values until fillSplashBar fixes it full. loadLoginView animates the splash away, and
 * animationDidStop removes it and starts the music. The life-cycle callbacks pass on to
 * GameConvert and push the user defaults to disk.
 */
#include "shell/AppDelegate.h"

#include "shell/AnimationsHelper.h"
#include "shell/ImageCache.h"
#include "shell/ImageCacheArt.h"
#include "shell/MainView.h"
#include "shell/MusicEngine.h"
#include "shell/ProgressView.h"
#include "shell/QYGlobal.h"
#include "shell/SplashScreen.h"
#include "shell/ViewController.h"

#include "controller/Analytics.h"
#include "controller/FileWriteQueue.h"
#include "controller/GameConvert.h"
#include "controller/JsonData.h"
#include "controller/NetManager.h"
#include "controller/ServerActions.h"
#include "controller/XmlData.h"

#include "model/ModelClock.h"
#include "model/ModelPort.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include "ui/Application.h"
#include "ui/Layer.h"

#include "platform/Log.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace {

// Set by the constructor and cleared only by the destructor of the same object, so a newer
// delegate stays installed when an older one is destroyed.
AppDelegate* installed = nullptr;

// The splash bar's place: 55 points from the left, 60 above the bottom.
ui::Rect progressFrame(double screenHeight) {
    // On a 480-point-high screen the bar's top edge sits at 420, and the bar is 211 by 14 points.
    return ui::Rect(55, screenHeight - 60, 211, 14);
}

} // namespace

AppDelegate* AppDelegate::app() {
    return installed;
}

// setup_ is declared before hooks_, so it is moved in first and hooks_ copies the moved-in
// setup_.hooks, not the emptied parameter.
AppDelegate::AppDelegate(Setup setup) : setup_(std::move(setup)), hooks_(setup_.hooks) {
    installed = this;
}

AppDelegate::~AppDelegate() {
    if (installed == this) installed = nullptr;
    // What the last turns set is written now, and later sets go straight to the file.
    if (setup_.controller.userDefaults) setup_.controller.userDefaults->writeOncePerTurn(nullptr);
    // The port and the clock are members of this object, so the model must stop pointing at them
    // before they are destroyed.
    ModelPort::install(nullptr);
    ModelClock::install(nullptr);
}

ui::Window* AppDelegate::window() const {
    return ui::Application::getInstance().window().get();
}

void AppDelegate::installServices() {
    ControllerSetup& controller = setup_.controller;
    // When the caller gives no store, one is made on the file of that name in the home folder.
    if (!controller.userDefaults)
        controller.userDefaults = std::make_shared<platform::UserDefaults>(controller.paths.homeDir() /
                                                                           platform::UserDefaults::kFileName);
    // Start-up sets many flags: each turn of the loop writes the file once.
    controller.userDefaults->writeOncePerTurn(controller.runLoop);
    controller.appShell = &shell_;
    // The handler captures this, but it is stored in shell_, a member, so it cannot outlive the
    // delegate.
    shell_.setSplashProgressHandler([this](float value) { setSplashProgress(value); });
    static ImageCacheArt art;
    // The static art is only a fallback, and it is shared by every delegate that is given none.
    if (controller.art == nullptr) controller.art = &art;
    // Installed only after the shell and the art are filled in, so the controller sees both.
    ControllerSetup::install(controller);

    QYGlobal::Setup global;
    global.paths = controller.paths;
    // Without a run loop there is no clock in the global setup and no model clock is installed.
    if (controller.runLoop != nullptr) global.clock = &controller.runLoop->clock();
    global.userDefaults = controller.userDefaults;
    QYGlobal::setSetup(global);

    // The engine is made on first use, once the save is in the model, so
    // that it reads the player's own switches.
    MusicEngine::setSetup({setup_.sound, [] { return GameConvert::getInstance().getMusicValue(); },
                           [] { return GameConvert::getInstance().getSoundValue(); },
                           [] { return GameConvert::isInited(); }});

    if (controller.runLoop != nullptr) {
        modelClock_ = std::make_unique<PlatformModelClock>(controller.runLoop->clock());
        ModelClock::install(modelClock_.get());
    }
    ModelPort::install(&modelPort_);
    Utils::setPaths(controller.paths.bundleDir().string(), controller.paths.homeDir().string());
    // The table key is set here, before didFinishLaunching reads XMLInfo's tables.
    XMLInfo::setKey(controller.settings.tableKey());
}

bool AppDelegate::didFinishLaunching() {
    installServices();
    // A Sina Weibo data file of version 2.1.0 was broken: it goes, with its
    // version, and the bundle's copy is used again.
    platform::Value weibo = QYGlobal::objectForKeyInUserDefaults(kWeiboDefaultsKey);
    // Only a string equal to the stale version is dropped; any other value, or a missing one, is
    // kept.
    if (weibo.isString() && weibo.stringValue() == kStaleWeiboVersion) {
        QYGlobal::removeUserDefaultsObjectForKey(kWeiboDefaultsKey);
        QYGlobal::removeDocumentsFile(kWeiboDefaultsKey);
    }
    statusBarHidden_ = true;

    ui::Window* win = window();
    viewController_ = std::make_shared<ViewController>();
    // With no window the view controller is still made but is not shown, and showSplash returns
    // early too.
    if (win != nullptr) {
        win->setRootViewController(viewController_);
        win->makeKeyAndVisible();
    }

    Analytics::statSession();
    if (hooks_.connectOfferWall) hooks_.connectOfferWall();

    GameConvert::loginGame();
    // Either table empty means the launch fails: no splash is laid and the payment wrapper is not
    // created.
    if (XMLInfo::floors().empty() || XMLInfo::citizens().empty()) {
        platform::Log::error("the game's tables in " + setup_.controller.paths.bundleDir().string() +
                             " cannot be loaded; the game cannot start");
        return false;
    }

    showSplash();
    if (hooks_.createPaymentWrapper) hooks_.createPaymentWrapper();
    return true;
}

void AppDelegate::showSplash() {
    ui::Window* win = window();
    if (win == nullptr) return;
    loginView_ = SplashScreen::show(*win, setup_.controller.paths.bundleDir());
    // A null result from SplashScreen::show leads to the plain white sheet below.
    if (!loginView_) {
        // Without its art the splash is a white sheet that still carries the bar.
        loginView_ = ui::make<ui::ImageView>(ui::ImagePtr());
        loginView_->setFrame(win->bounds());
        loginView_->setBackgroundColor(ui::Color::white());
        loginView_->setUserInteractionEnabled(true);
        win->addSubview(loginView_);
    }
    ui::ImagePtr back = ImageCache::loadNamed("qy_loading1.png");
    ui::ImagePtr front = ImageCache::loadNamed("qy_loading2.png");
    // The front image is made stretchable so the fill can widen with the progress.
    if (front) front = front->stretchable(10, 0);
    progress_ = ui::make<ProgressView>(progressFrame(ui::Application::getInstance().screenSize().height),
                                       back, front);
    progress_->setLeftCap(3, 2);
    progress_->setProgress(0);
    // The bar is a subview of the splash, so it goes with the splash; removeProgressView also
    // detaches it and drops the pointer.
    loginView_->addSubview(progress_);
}

void AppDelegate::setSplashProgress(float value) {
    // Once the first appearance has filled the bar, a late value does not take it back.
    if (!progress_ || splashFilled_) return;
    // Values are expected in 0..1, where 1 is a full bar.
    progress_->setProgress(value);
}

void AppDelegate::fillSplashBar() {
    if (progress_) progress_->setProgress(1.0);
    // The flag is set even without a bar, so any later progress is ignored.
    splashFilled_ = true;
}

void AppDelegate::loadLoginView() {
    if (!loginView_) return;
    ui::Layer& layer = loginView_->layer();
    layer.addAnimation(AnimationsHelper::opacityAnimation(kSplashDuration, -1, 0), "alpha");
    ui::AnimationPtr scale = AnimationsHelper::animationWithKeyPath(
        "transform.scale", ui::AnimationValue(1.0), ui::AnimationValue(2.0), 0, "scale", std::nullopt,
        kSplashDuration);
    // The splash grows from 1 to 2 times its size over kSplashDuration (0.8 s) and does not shrink
    // back.
    scale->setAutoreverses(false);
    // The animation holds this callback. The weak pointer neither keeps the delegate alive nor
    // calls a destroyed one. weak_from_this yields an empty pointer unless the delegate is owned
    // by a std::shared_ptr, and then the end is never handled.
    std::weak_ptr<AppDelegate> self = weak_from_this();
    scale->setOnStop([self](ui::Animation&, bool finished) {
        if (auto app = self.lock()) app->animationDidStop(finished);
    });
    layer.addAnimation(scale, "scale");
}

void AppDelegate::animationDidStop(bool finished) {
    (void)finished;
    if (loginView_) {
        loginView_->layer().removeAllAnimations();
        loginView_->removeFromSuperview();
        loginView_.reset();
    }
    removeProgressView();
    // The music starts only once the splash is gone.
    MusicEngine::getInstance()->playBackgroundMusic();
}

void AppDelegate::removeProgressView() {
    if (!progress_) return;
    progress_->removeFromSuperview();
    progress_.reset();
}

void AppDelegate::applicationDidEnterBackground(ui::Application&) {
    GameConvert::getInstance().exitGame();
    // The process may be ended in the background: the changes go to the
    // writer now rather than with the next turn, and the turn goes on.
    if (setup_.controller.userDefaults) setup_.controller.userDefaults->writeSoon();
}

void AppDelegate::applicationWillTerminate(ui::Application&) {
    // The end waits for what only the game knows: the save, the files asked
    // to be written at the end, the user defaults.
    JsonData::getInstance().flush();
    FileWriteQueue::getInstance().stop();
    if (setup_.controller.userDefaults) setup_.controller.userDefaults->writeOncePerTurn(nullptr);
}

void AppDelegate::applicationWillEnterForeground(ui::Application&) {
    GameConvert::getInstance().activeGame();
}

void AppDelegate::applicationDidBecomeActive(ui::Application&) {
    // Runs on every activation, passing the game's version.
    XmlData::getInstance().copyXmlFileToDocuments(GameConvert::getGameVersion());
    shell_.cancelAllLocalNotifications(); // the badge goes with them
}

void AppDelegate::applicationDidReceiveMemoryWarning(ui::Application&) {
    GameConvert::getInstance().memoryWarming();
}

void AppDelegate::didRegisterForRemoteNotifications(const std::string& tokenDescription) {
    std::string text = tokenDescription;
    // With spaces removed, "<ab cd ef 12>" becomes "<abcdef12>", and the first and last characters
    // are then dropped, giving "abcdef12".
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    // Under two characters nothing would be left once the brackets are dropped.
    if (text.size() < 2) {
        platform::Log::error("remote notifications: the device token \"" + text +
                             "\" is too short; not sent");
        return;
    }
    // The first and last characters are dropped whatever they are.
    text = text.substr(1, text.size() - 2);
    // failedShowTips is turned off for this request.
    NetManager::Options options = platform::Value::Dictionary{{"failedShowTips", false}};
    NetManager::getInstance().sendRequest(platform::Value::Dictionary{{"deviceToken", text}},
                                          ActionRegisterPushToken, options);
}

bool AppDelegate::handleOpenURL(const std::string& url) {
    // Without the hook no address is handled.
    return hooks_.handleWeiboURL ? hooks_.handleWeiboURL(url) : false;
}

void AppDelegate::consumablePurchase(const std::string& productId) {
    const platform::Value& consumables = QYGlobal::storeConfig()["Consumables"];
    // A product absent from "Consumables", or a "Consumables" that is not a dictionary, is logged
    // and credits nothing.
    if (!consumables.isDictionary() || !consumables.contains(productId)) {
        platform::Log::error("purchase: the product " + productId +
                             " is not in the store's table; nothing credited");
        return;
    }
    // An entry whose "Count" is 50 credits 50 gems.
    GameConvert::getInstance().addGemsCallback(consumables[productId]["Count"].intValue());
}
