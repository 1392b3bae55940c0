/*
 * Runs one browser login at a time. present binds a LoopbackListener, makes a fresh state and a
 * redirect address, arms a time-out on the run loop and opens the network's address in the
 * browser. The listener's handler checks the state on its own thread and posts the outcome to the
 * main thread. finish ends a login with an answer, whichever comes first: the return, the
 * time-out, a failure or a new present. alive_ keeps posted returns from touching the page after
 * shutdown or destruction.
 */
#include "services/LoopbackAuthorizationPage.h"

#include "services/LoopbackListener.h"
#include "services/UrlOpener.h"

#include "platform/Log.h"
#include "platform/RunLoop.h"

#include <httplib.h>

#include <cstdio>
#include <random>
#include <utility>

namespace {

constexpr const char* kTimerName = "loginTimeout";

// 128 random bits as hexadecimal: the state a return must carry.
std::string freshState() {
    std::random_device device;
    std::string state;
    // Four 32-bit draws, each printed as eight hex digits, give 32 characters.
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
        state += part;
    }
    return state;
}

std::string backToGamePage() {
    return std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") +
           LoopbackAuthorizationPage::kBackToGame + "</title></head><body><p>" +
           LoopbackAuthorizationPage::kBackToGame + "</p></body></html>";
}

} // namespace

// The listener of one login on 127.0.0.1, and the return it waits for.
struct LoopbackAuthorizationPage::Listener {
    std::unique_ptr<LoopbackListener> server;
    int port = 0;
    std::string state;
    std::string redirect;
};

LoopbackAuthorizationPage::LoopbackAuthorizationPage(platform::RunLoop& loop, UrlOpener& browser,
                                                     double timeoutSeconds)
    : loop_(loop), browser_(browser), timeoutSeconds_(timeoutSeconds), alive_(std::make_shared<bool>(true)) {}

LoopbackAuthorizationPage::~LoopbackAuthorizationPage() {
    shutdown();
}

// close runs before shutDown_ is set, so the pending timer is cancelled this once. After that,
// close never touches the run loop.
void LoopbackAuthorizationPage::shutdown() {
    if (shutDown_) return;
    *alive_ = false;
    // Cleared before close, so a login under way gets no answer.
    answer_ = nullptr;
    close();
    shutDown_ = true;
}

bool LoopbackAuthorizationPage::isListening() const {
    return listener_ != nullptr;
}

int LoopbackAuthorizationPage::port() const {
    return listener_ ? listener_->port : 0;
}

void LoopbackAuthorizationPage::present(Prompt prompt, Answer answer) {
    // A login already under way gets Cancelled before the new answer is stored. With none, answer_
    // is empty and nothing is called.
    finish({Outcome::Kind::Cancelled, "", "", ""});
    answer_ = std::move(answer);
    // After shutdown the new answer fails at once, without touching the run loop.
    if (shutDown_) {
        finish({Outcome::Kind::Failed, "", "the game is ending", ""});
        return;
    }

    auto listener = std::make_unique<Listener>();
    listener->server = LoopbackListener::bind();
    // A failed bind leaves port 0, which fails the login below.
    listener->port = listener->server ? listener->server->port() : 0;
    if (listener->port <= 0) {
        finish({Outcome::Kind::Failed, "", "no port for the login's return", ""});
        return;
    }
    listener->state = freshState();
    std::string path = "/" + prompt.network + "/callback";
    listener->redirect = "http://127.0.0.1:" + std::to_string(listener->port) + path;

    // The return: handled on the listener's thread, ended on the main thread.
    std::weak_ptr<bool> alive = alive_;
    // Copied so the handler, on the listener's thread, reads no member of the page.
    std::string expected = listener->state;
    std::string redirect = listener->redirect;
    platform::RunLoop* loop = &loop_;
    auto onReturn = [this, alive, expected, redirect, loop](const httplib::Request& request,
                                                            httplib::Response& response) {
        // A wrong state posts nothing, so the listener keeps waiting for the right return.
        if (request.get_param_value("state") != expected) {
            response.status = 400;
            response.set_content("This return is not the game's login.", "text/plain; charset=utf-8");
            return;
        }
        Outcome outcome;
        std::string code = request.get_param_value("code");
        if (!code.empty()) {
            outcome = {Outcome::Kind::Granted, code, "", redirect};
        } else {
            outcome = {Outcome::Kind::Cancelled, "", "", ""};
        }
        response.set_content(backToGamePage(), "text/html; charset=utf-8");
        loop->post([this, alive, outcome = std::move(outcome)]() mutable {
            // Dropped when the page is gone or shut down, or when no listener is open any more.
            if (auto live = alive.lock(); live && *live && listener_) finish(std::move(outcome));
        });
    };
    if (!listener->server->listen(path, std::move(onReturn))) {
        finish({Outcome::Kind::Failed, "", "no listener for the login's return", ""});
        return;
    }
    // Stored before the timer is armed, so the timer and posted returns find it.
    listener_ = std::move(listener);
    loop_.performAfter(timeoutSeconds_, this, kTimerName, [this] {
        finish({Outcome::Kind::Failed, "", "no return from the login page in time", ""});
    });

    std::string address = prompt.address(redirect, expected);
    // The address names the app (its key): it is not logged.
    platform::Log::info(prompt.network + " login: the login page opens in the browser");
    // With no browser the login fails at once, closing the listener and the timer.
    if (!browser_.openURL(address)) finish({Outcome::Kind::Failed, "", "no browser to show the login page", ""});
}

void LoopbackAuthorizationPage::close() {
    if (!shutDown_) loop_.cancel(this, kTimerName);
    listener_.reset();
}

void LoopbackAuthorizationPage::finish(Outcome outcome) {
    close();
    // Moved out before the call, so each answer runs at most once. An answer that starts another
    // login installs a fresh one that is not cleared here.
    Answer answer = std::move(answer_);
    answer_ = nullptr;
    if (answer) answer(std::move(outcome));
}
