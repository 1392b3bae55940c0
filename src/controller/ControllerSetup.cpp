/*
 * Keeps the one installed ControllerSetup in a function-local static and serves its services.
 * Where the setup leaves a service empty, it substitutes a lazily opened default or a null
 * implementation. install replaces the setup under a mutex and drops any user defaults opened
 * earlier. The defaults and reachability accessors take locks of their own, while the other
 * accessors read the setup directly.
 */
#include "controller/ControllerSetup.h"

#include "controller/NullServices.h"

#include "platform/Reachability.h"
#include "platform/RunLoop.h"
#include "platform/SystemClock.h"
#include "platform/UserDefaults.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

struct State {
    std::mutex mutex;
    ControllerSetup setup;
    std::shared_ptr<platform::UserDefaults> openedDefaults; // when the setup gives none
};

State& state() {
    static State s;
    return s;
}

} // namespace

void ControllerSetup::install(ControllerSetup setup) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.setup = std::move(setup);
    // Dropping the defaults opened earlier makes the next defaults() call reopen the file under
    // the newly installed home folder.
    s.openedDefaults.reset();
}

const ControllerSetup& ControllerSetup::current() {
    return state().setup;
}

void ControllerSetup::resetForTests() {
    install(ControllerSetup{});
}

std::shared_ptr<platform::UserDefaults> ControllerSetup::defaults() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // A defaults instance given in the setup always wins. The file opened below is used only when
    // none was given, and it is shared by every later call until the next install.
    if (s.setup.userDefaults) return s.setup.userDefaults;
    if (!s.openedDefaults)
        s.openedDefaults = std::make_shared<platform::UserDefaults>(s.setup.paths.homeDir() /
                                                                    platform::UserDefaults::kFileName);
    return s.openedDefaults;
}

const platform::Clock& ControllerSetup::clock() {
    static const platform::SystemClock systemClock;
    const ControllerSetup& setup = current();
    // With a run loop installed, time comes from the loop's clock; otherwise from one system clock
    // that lives for the whole process.
    if (setup.runLoop != nullptr) return setup.runLoop->clock();
    return systemClock;
}

namespace {

// The installed service, or its null implementation.
template <typename Null, typename Service> Service& orNull(Service* service) {
    // One null instance per Null type lives for the process, so a reference handed out earlier
    // stays valid across installs.
    static Null none;
    return service != nullptr ? *service : none;
}

} // namespace

MainViewInterface& ControllerSetup::scene() {
    return orNull<NullMainView>(current().mainView);
}

AppShellInterface& ControllerSetup::shell() {
    return orNull<NullAppShell>(current().appShell);
}

ProgressServices& ControllerSetup::progressServices() {
    return orNull<NullProgressServices>(current().progress);
}

SocialServices& ControllerSetup::socialServices() {
    return orNull<NullSocialServices>(current().social);
}

MoneyServices& ControllerSetup::moneyServices() {
    return orNull<NullMoneyServices>(current().money);
}

ArtInterface& ControllerSetup::artInterface() {
    return orNull<NullArt>(current().art);
}

platform::Reachability& ControllerSetup::reachabilityService() {
    platform::Reachability* given = current().reachability;
    if (given != nullptr) return *given;
    // The machine's answer, for the game host of the installed settings.
    static std::mutex mutex;
    // One system reachability object is kept per game host and entries are never erased. A later
    // install with another host adds a new entry, and references handed out before stay valid.
    static std::map<std::string, std::unique_ptr<platform::SystemReachability>> byHost;
    std::lock_guard lock(mutex);
    const std::string& host = current().settings.gameHost();
    auto& system = byHost[host];
    if (!system) system = std::make_unique<platform::SystemReachability>(host);
    return *system;
}
