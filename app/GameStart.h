#pragma once

#include "RunOptions.h"

#include "money/MoneyManager.h"

#include "services/AddressBook.h"
#include "services/MessageComposer.h"
#include "services/RechargePlatforms.h"
#include "services/ScriptedPurchaseLayer.h"
#include "services/UrlOpener.h"

#include "shell/AppDelegate.h"

#include "ui/SoundEngine.h"

#include "platform/FileLock.h"
#include "platform/Paths.h"
#include "platform/RunLoop.h"
#include "platform/Settings.h"

#include <iosfwd>
#include <memory>
#include <string>

class GameSocialHost;
class ScriptedGameNetwork;
class GameSocialServices;
class SocialAccounts;
class LoopbackAuthorizationPage;

namespace platform {
class HttpClient;
class SystemReachability;
class UserDefaults;
} // namespace platform

// The one place where the game is put together, shared by the window run,
// the headless run and the app tests: the settings and the player's folders,
// the device facts (the keychain's UUID, the screen, the store's prices),
// every service the controller, the scene and the panels are given, the
// application delegate's launch on the host's run loop, the game's end (sent
// to the background first, as a phone does) and the closing line of what the
// scene shows. The host brings only the outside world: its run loop (and so
// the clock), the display and the sound.
class GameStart {
  public:
    GameStart(const RunOptions& options, std::ostream& out);
    ~GameStart();
    GameStart(const GameStart&) = delete;
    GameStart& operator=(const GameStart&) = delete;

    // The file in the home folder whose lock a running game holds.
    static constexpr const char* kHomeLockFile = "tower.lock";

    // Takes the home folder's lock (held until this object goes, or the
    // process ends or dies), makes sure the home can be written, clears what
    // writes of a killed game left there, starts loading the fonts and reads
    // the settings; false, with one line, when another game holds the home or
    // it cannot be written (and then no font is loaded).
    bool prepare();
    // The launch and the first activation; false when the game cannot start
    // (its tables do not load). `browser` (not owned, outlives the game)
    // opens web addresses; none (a headless run): they are only noted.
    bool launch(platform::RunLoop& loop, std::shared_ptr<ui::SoundEngine> sound, UrlOpener* browser = nullptr);
    // Sends the game to the background, lets go of the server link and the
    // web views' client, and writes what is still pending (the save in
    // flight, the user defaults), as every way the process ends does.
    void end();

    // "scene: <n> floors, coins <c>, gems <g>, goods <d>" as the scene shows them.
    static std::string sceneLine();

    const platform::Paths& paths() const { return paths_; }
    const platform::Settings& settings() const { return settings_; }
    AppDelegate* delegate() const { return delegate_.get(); }

  private:
    // The keychain's device UUID, the screen of the options and the store's prices.
    DeviceFacts deviceFacts() const;
    // Whether a small file can be made in the home folder.
    bool homeIsWritable() const;
    // Removes the temporary files of writes a killed game left in its folders.
    void removeUnfinishedWrites() const;

    RunOptions options_;
    std::ostream& out_;
    platform::Paths paths_;
    platform::Settings settings_;
    // The home's lock; it goes last, after everything that writes there.
    platform::FileLock homeLock_;
    // The player's social network accounts, the controller's social services;
    // they share the player's defaults with the controller and outlive the delegate.
    std::shared_ptr<platform::UserDefaults> defaults_;
    // The social logins' page: the browser given to launch(), else one that
    // takes no address (a headless run has none: such a login fails at once).
    ScriptedUrlOpener noBrowser_;
    std::unique_ptr<LoopbackAuthorizationPage> loginPage_;
    std::unique_ptr<GameSocialHost> socialHost_;
    std::unique_ptr<SocialAccounts> social_;
    // The controller's social services: visits, the game network and the
    // ranking, the rest passed on to the accounts.
    std::unique_ptr<GameSocialServices> gameSocial_;
    // The game network on this machine (no outside service).
    std::unique_ptr<ScriptedGameNetwork> gameNetwork_;
    // The web views' client (the announcement page), until the game ends.
    std::unique_ptr<platform::HttpClient> webClient_;
    // Whether the game server and the reports' host can be reached (the
    // controller's), checked off the main thread; stopped at the end.
    std::unique_ptr<platform::SystemReachability> reachability_;
    // The money services and the App Store purchase layer (a stand-in that
    // reaches no store, so no purchase can be made); they outlive the
    // delegate that uses them.
    MoneyManager money_;
    ScriptedPurchaseLayer purchases_;
    // The recharge channels' outside parts: stand-ins that reach no payment
    // service (no Alipay client is installed, the plug-in never answers by
    // itself, and the Brask platform does not run here).
    ScriptedUrlOpener rechargeOpener_;
    ScriptedBraskPlatform brask_;
    ScriptedUnionPayPlugin unionPay_;
    // The phone's address book (the contacts file and the access answer of
    // the settings) and its text-message composer, which sends nothing here.
    std::unique_ptr<ScriptedAddressBook> contacts_;
    std::unique_ptr<ScriptedMessageComposer> composer_;
    std::shared_ptr<AppDelegate> delegate_;
    bool ended_ = false;
};
