/*
 * Starts the game after the root view loads. initGame runs on the next run-loop turn: it installs
 * the scene's hooks, adds the scene, registers it with the controller setup and starts the
 * resource check. resourceCheckBlock then starts the model and logs in, or ends the process on
 * failure. The first appearance, deferred one more turn, fills the splash bar, schedules the login
 * view and joins or starts the login.
 */
#include "shell/ViewController.h"

#include "shell/AppDelegate.h"
#include "shell/MainView.h"
#include "shell/ProgressView.h"

#include "controller/ControllerSetup.h"
#include "controller/GameConvert.h"
#include "controller/ModelGlue.h"
#include "controller/NetCallBackItem.h"
#include "controller/NetManager.h"
#include "controller/SocialServices.h"

#include "model/General.h"

#include "ui/Application.h"

namespace {

bool isError(const platform::Value& result) {
    // A result counts as an error if it carries a NetError or is marked as a failure.
    return NetError::of(result) != nullptr || NetError::isFailure(result);
}

} // namespace

void ViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    // The controller starts on the run loop's next turn, before the first appearance.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The weak pointer lets a controller destroyed before that turn skip initGame.
    ui::Application::getInstance().runLoop().post([weak] {
        if (auto self = std::static_pointer_cast<ViewController>(weak.lock())) self->initGame();
    });
}

void ViewController::initGame() {
    // The flag is cleared so the next viewDidAppear schedules the first appearance.
    isInited_ = false;
    GameConvert& controller = GameConvert::getInstance();

    // The player's scene under the root view, calling the controller.
    ui::ViewPtr root = view();
    // The hooks are set before MainView::getInstance, so they are in place when the scene is
    // fetched.
    MainView::setSetup({[root] { return root; }, [] { return GameConvert::isInited(); },
                        [] { return GameConvert::isFloorImageLoadFromDefaultImage(); },
                        [] { return ControllerSetup::socialServices().isOtherScenseCreating(); },
                        [] { GameConvert::getInstance().hideWaiting(); },
                        [] { return GameConvert::getInstance().getPlayerCitizenInfo(); },
                        [] { checkIAPReward(); }});
    const std::shared_ptr<MainView>& scene = MainView::getInstance();
    scene->setDelegate(&controller);
    root->addSubview(scene);
    // A copy of the current setup is changed and reinstalled, keeping its other fields.
    ControllerSetup setup = ControllerSetup::current();
    setup.mainView = scene.get();
    ControllerSetup::install(std::move(setup));

    // resourceCheckBlock receives the result of the table check and download.
    controller.checkAndDownloadXml(&ViewController::resourceCheckBlock);

    if (AppDelegate* app = AppDelegate::app()) {
        const AppDelegate::Hooks& hooks = app->hooks();
        // Each hook is optional and is called only when set.
        if (hooks.setConsumablePurchaseCompletion)
            hooks.setConsumablePurchaseCompletion(&AppDelegate::consumablePurchase);
        if (hooks.observeProductsFetched)
            hooks.observeProductsFetched(
                [](bool fetched) { GameConvert::getInstance().productFetchedFinished(fetched); });
    }
}

void ViewController::resourceCheckBlock(const platform::Value& result) {
    if (isError(result)) {
        // When the player dismisses the message the process exits with status 0, whatever button
        // index comes back.
        MainView::getInstance()->showMessage(std::string(kResourceFailedText),
                                             [](int) { ui::Application::getInstance().exitProcess(0); });
        return;
    }
    // The game model starts before General::initModel, and the login comes last, after both.
    startGameModel();
    General::initModel();
    NetManager::getInstance().login();
}

void ViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // isInited_ makes the first appearance run once per initGame.
    if (isInited_) return;
    isInited_ = true;
    // The first appearance comes on the same turn as initGame; the loading's
    // values it posted to the splash bar go first.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    ui::Application::getInstance().runLoop().post([weak] {
        if (auto self = std::static_pointer_cast<ViewController>(weak.lock())) self->firstAppearance();
    });
}

void ViewController::firstAppearance() {
    AppDelegate* app = AppDelegate::app();
    // Without an application delegate there is no splash to fill, so nothing more is done.
    if (app == nullptr) return;
    app->fillSplashBar();
    std::weak_ptr<AppDelegate> weak = app->weak_from_this();
    // loadLoginView runs after kSplashDelay, and only if the delegate is still alive then.
    ui::Application::getInstance().runLoop().performAfter(AppDelegate::kSplashDelay, app, "loadLoginView",
                                                          [weak] {
                                                              if (auto self = weak.lock())
                                                                  self->loadLoginView();
                                                          });
    // The start's login, asked once the tables were found to fit, is joined,
    // not made again: on a busy machine its answer can come before this turn.
    NetManager& net = NetManager::getInstance();
    if (!net.loginAsked()) net.login();
    // The social-friends reload runs only when its hook is set.
    if (app->hooks().reloadSocialFriends) app->hooks().reloadSocialFriends();
}
