#pragma once

#include "shell/AppShell.h"
#include "shell/PlatformModelClock.h"

#include "controller/ControllerModelPort.h"
#include "controller/ControllerSetup.h"

#include "ui/ApplicationDelegate.h"
#include "ui/ImageView.h"
#include "ui/SoundEngine.h"
#include "ui/Window.h"

#include <functional>
#include <memory>
#include <string>

class ProgressView;
class ViewController;

// The application delegate: starts the game's services, lays the splash
// with its bar over the window, makes the root view controller (which
// starts the controller and the model on the next turn), removes the splash
// when the tower is shown, and hands the application's life cycle to the
// controller. Main thread.
class AppDelegate : public ui::ApplicationDelegate, public std::enable_shared_from_this<AppDelegate> {
  public:
    static constexpr const char* kWeiboDefaultsKey = "sys_weibo";
    static constexpr const char* kStaleWeiboVersion = "2.1.0";
    static constexpr double kSplashDelay = 0.1;    // after the first appearance
    static constexpr double kSplashDuration = 0.8; // the splash fades and grows

    // Services of other parts of the game that are not there yet; each does
    // nothing (or answers no) until it is given.
    struct Hooks {
        // The offer wall's connection and the payment platform's wrapper, at launch.
        std::function<void()> connectOfferWall;
        std::function<void()> createPaymentWrapper;
        // The Sina Weibo client's answer to an incoming address.
        std::function<bool(const std::string& url)> handleWeiboURL;
        // The friend lists of the social networks logged in, at the first appearance.
        std::function<void()> reloadSocialFriends;
        // The purchase layer takes the completion of consumable purchases and
        // the products-fetched notice.
        std::function<void(std::function<void(const std::string& productId)>)>
            setConsumablePurchaseCompletion;
        std::function<void(std::function<void(bool fetched)>)> observeProductsFetched;
    };

    struct Setup {
        // Folders, settings, user defaults and the run loop the controller is
        // given; the scene, the shell and the services are filled in here.
        ControllerSetup controller;
        // Where the sound goes; none: silent (a recording engine).
        std::shared_ptr<ui::SoundEngine> sound;
        Hooks hooks;
    };

    // The application's delegate while one is installed, else none.
    static AppDelegate* app();

    explicit AppDelegate(Setup setup);
    ~AppDelegate() override;

    // The launch. False, with an error line naming the bundle, when the
    // bundle's tables cannot be loaded: the game cannot start.
    bool didFinishLaunching();

    void applicationDidEnterBackground(ui::Application&) override;
    void applicationWillEnterForeground(ui::Application&) override;
    void applicationDidBecomeActive(ui::Application&) override;
    void applicationDidReceiveMemoryWarning(ui::Application&) override;
    // The save in flight reaches its file, then the user defaults (its check
    // value among them) are written, and later changes go straight to the
    // file: the next start takes the save as the game's own.
    void applicationWillTerminate(ui::Application&) override;

    // The remote-notification token as the system describes it ("<ab cd ef 12>").
    void didRegisterForRemoteNotifications(const std::string& tokenDescription);
    // An incoming address: the Sina Weibo client's answer.
    bool handleOpenURL(const std::string& url);

    // The start-up progress on the splash bar (0..1).
    void setSplashProgress(float value);
    // The first appearance: the bar is full from now on.
    void fillSplashBar();
    // The splash's closing animation, its end, and the bar's removal.
    void loadLoginView();
    void animationDidStop(bool finished);
    void removeProgressView();

    // The credit of a completed consumable purchase: the product's gems
    // ("Count" in the store's "Consumables") go to the controller.
    static void consumablePurchase(const std::string& productId);

    ui::Window* window() const;
    const std::shared_ptr<ViewController>& viewController() const { return viewController_; }
    const std::shared_ptr<ui::ImageView>& loginView() const { return loginView_; }
    const std::shared_ptr<ProgressView>& progress() const { return progress_; }
    bool statusBarHidden() const { return statusBarHidden_; }
    AppShell& shell() { return shell_; }
    const Hooks& hooks() const { return hooks_; }

  private:
    void installServices();
    void showSplash();

    Setup setup_;
    Hooks hooks_;
    AppShell shell_;
    ControllerModelPort modelPort_;
    std::unique_ptr<PlatformModelClock> modelClock_;
    std::shared_ptr<ViewController> viewController_;
    std::shared_ptr<ui::ImageView> loginView_;
    std::shared_ptr<ProgressView> progress_;
    bool statusBarHidden_ = false;
    bool splashFilled_ = false;
};
