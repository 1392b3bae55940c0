#pragma once

#include "services/SocialApiClient.h"

#include <memory>
#include <string>

class UrlOpener;

namespace platform {
class RunLoop;
}

// The login page of a desktop: the network's authorisation address opens in
// the user's browser, with the return address on a listener of the game's
// own on 127.0.0.1 at a free port ("http://127.0.0.1:<port>/<network>/callback").
// The listener takes one return whose "state" is the one sent: a "code"
// grants the login, anything else ("error=access_denied") cancels it; the
// browser gets a short page that sends the player back to the game. Returns
// with another state are turned away and the listener waits on. The listener
// closes after the return or after the time-out (the login then fails), and
// when another login starts; closing never waits for the listener's threads
// or its clients (see LoopbackListener for what it holds). Main thread, but
// for the listener's own threads.
class LoopbackAuthorizationPage : public AuthorizationPage {
  public:
    static constexpr const char* kBackToGame = "可以回到游戏了";
    static constexpr double kDefaultTimeoutSeconds = 180;

    // `browser` (not owned) opens the address: the desktop's browser in a
    // window, a scripted one in tests and headless runs.
    LoopbackAuthorizationPage(platform::RunLoop& loop, UrlOpener& browser,
                              double timeoutSeconds = kDefaultTimeoutSeconds);
    ~LoopbackAuthorizationPage() override;
    LoopbackAuthorizationPage(const LoopbackAuthorizationPage&) = delete;
    LoopbackAuthorizationPage& operator=(const LoopbackAuthorizationPage&) = delete;

    void present(Prompt prompt, Answer answer) override;

    // Before the run loop goes: the listener closes, a login under way gets
    // no answer, and a later one fails at once. The page then no longer
    // touches the run loop.
    void shutdown();

    // Whether a listener waits for a return; its port (0 when none).
    bool isListening() const;
    int port() const;

  private:
    struct Listener;

    void finish(Outcome outcome);
    void close();

    platform::RunLoop& loop_;
    UrlOpener& browser_;
    double timeoutSeconds_;
    Answer answer_;
    std::unique_ptr<Listener> listener_;
    std::shared_ptr<bool> alive_;
    bool shutDown_ = false;
};
