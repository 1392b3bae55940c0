#pragma once

#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/Value.h"

#include <memory>
#include <string>

namespace platform {
class Clock;
class Reachability;
class RunLoop;
class UserDefaults;
} // namespace platform

class AppShellInterface;
class ArtInterface;
class MainViewInterface;
class MoneyServices;
class ProgressServices;
class SocialServices;

// The device as the shell learns it at start (keychain, screen, store).
struct DeviceFacts {
    // The device UUID kept in the keychain ("" when none).
    std::string keychainUuid;
    bool jailbroken = false;
    // The screen in points, and its pixels per point.
    double screenWidth = 320;
    double screenHeight = 480;
    double screenScale = 1;
    // The store's price table, as the store panel takes it (null: none).
    platform::Value priceInfo;
};

// What the controller's singletons are given once at start. Every field
// says what "none" means.
struct ControllerSetup {
    // Bundle and home folders (default: next to the executable and ~/.local/share/tower).
    platform::Paths paths;
    // Hosts and keys (default: the built-in values of settings.json).
    platform::Settings settings;
    // The player's defaults, the very instance the shell uses; none: the file
    // in the home folder, opened on first use.
    std::shared_ptr<platform::UserDefaults> userDefaults;
    // The main run loop, not owned; none: time from the system clock, and
    // nothing that needs the loop runs.
    platform::RunLoop* runLoop = nullptr;
    // The tower scene, not owned; none: messages are not shown.
    MainViewInterface* mainView = nullptr;
    // The application shell, not owned; none: addresses are not opened and
    // the process does not end.
    AppShellInterface* appShell = nullptr;
    // The guide, tasks and drops, not owned; none: their calls are ignored.
    ProgressServices* progress = nullptr;
    // The social networks, visits and game network, not owned; none: no
    // friends, no visit, nothing reported.
    SocialServices* social = nullptr;
    // The store, discount offers and offer walls, not owned; none: no offers, no points.
    MoneyServices* money = nullptr;
    // The game's art, not owned; none: every picture counts as present.
    ArtInterface* art = nullptr;
    // Whether the network can be reached, not owned; none: the machine's
    // interfaces (a game host on the loopback counts when it takes a connection).
    platform::Reachability* reachability = nullptr;
    // Keychain, screen and store facts (default: no UUID, a 320x480 screen at scale 1).
    DeviceFacts device;

    // Hands the setup to the controller (main thread, before the first use
    // of a controller singleton).
    static void install(ControllerSetup setup);
    // The installed setup (the defaults until one is installed).
    static const ControllerSetup& current();
    // Forgets the installed setup. For tests only.
    static void resetForTests();

    // The services of the installed setup; the null implementations of
    // NullServices.h where it gives none.
    static std::shared_ptr<platform::UserDefaults> defaults();
    static const platform::Clock& clock();
    static MainViewInterface& scene();
    static AppShellInterface& shell();
    static ProgressServices& progressServices();
    static SocialServices& socialServices();
    static MoneyServices& moneyServices();
    static ArtInterface& artInterface();
    static platform::Reachability& reachabilityService();
};
