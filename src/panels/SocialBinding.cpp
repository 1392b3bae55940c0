/*
 * Runs the binding as a chain of callbacks: start logs in to the network, then loads the profile,
 * then sendBinding posts the profile as 1031 and sends the server's answer to the flow's
 * callbacks. Each stage keeps its Flow in a shared_ptr captured by the lambdas, so the callbacks
 * stay alive after start and sendBinding have returned. On any error the answer handler logs out
 * and picks the notification by the kind of error.
 */
#include "panels/SocialBinding.h"

#include "controller/ControllerSetup.h"
#include "controller/GameConvert.h"
#include "controller/MainViewInterface.h"
#include "controller/NetManager.h"
#include "controller/ServerActions.h"
#include "controller/SocialServices.h"

#include <memory>

namespace {

// Returns the field only when the profile is a dictionary holding a non-null value under key. A
// missing profile, an array or a null gives an empty text, so bindData always sends all four keys.
platform::Value fieldOrEmpty(const platform::Value& profile, const char* key) {
    if (profile.isDictionary() && profile.contains(key) && !profile[key].isNull()) return profile[key];
    return "";
}

} // namespace

platform::Value SocialBinding::bindData(int network, const platform::Value& profile) {
    platform::Value data = platform::Value::Dictionary{};
    // The network goes as decimal text, e.g. kTencent becomes "2".
    data.set("type", std::to_string(network));
    data.set("gender", fieldOrEmpty(profile, "gender"));
    data.set("name", fieldOrEmpty(profile, "name"));
    data.set("id", fieldOrEmpty(profile, "id"));
    return data;
}

bool SocialBinding::isNetError(const platform::Value& answer) {
    return answer.isDictionary() && answer.contains("net_error");
}

bool SocialBinding::isServerError(const platform::Value& answer) {
    // A dictionary holding both keys counts only as a net error, so the answer handler shows
    // kNetErrorText for it rather than refusedText.
    return !answer.isDictionary() || (answer.contains("server_error") && !answer.contains("net_error"));
}

void SocialBinding::notify(const std::string& text) {
    GameConvert::getInstance().mainView().showNotification(text);
}

void SocialBinding::start(Flow flow) {
    auto shared = std::make_shared<Flow>(std::move(flow));
    int network = shared->network;
    // The flag passed to logIn is true only for kSina.
    ControllerSetup::socialServices().logIn(network, network == kSina, [shared](bool loggedIn) {
        if (!loggedIn) {
            if (shared->loginFailed) shared->loginFailed();
            return;
        }
        // A failed load still binds when bindWhateverTheProfile is set; otherwise the flow ends
        // with no callback at all, neither loginFailed nor answered.
        ControllerSetup::socialServices().loadUserInfo(shared->network, [shared](bool loaded) {
            if (loaded || shared->bindWhateverTheProfile) sendBinding(*shared);
        });
    });
}

void SocialBinding::sendBinding(const Flow& flow) {
    int network = flow.network;
    // Read after loadUserInfo has reported, so after a failed load this may be an empty or partial
    // record.
    platform::Value profile = ControllerSetup::socialServices().userInfo(network);
    // Taken now, so bound receives the same name that was sent.
    std::string name = fieldOrEmpty(profile, "name").stringValue();
    // Copied into a new shared_ptr because the flow arrives by reference and the answer comes
    // later.
    auto answeredFlow = std::make_shared<Flow>(flow);
    NetManager::getInstance().sendRequest(bindData(network, profile), ActionBindSocialAccount,
                                          [answeredFlow, name](const platform::Value& answer) {
                                              const Flow& f = *answeredFlow;
                                              // Runs first on every answer, whether it is an error
                                              // or a success.
                                              if (f.answered) f.answered();
                                              bool netError = isNetError(answer);
                                              if (netError || isServerError(answer)) {
                                                  // An error leaves no login behind: the account is
                                                  // logged out before the notification shows.
                                                  ControllerSetup::socialServices().logOut(f.network);
                                                  notify(netError ? kNetErrorText : f.refusedText);
                                                  return;
                                              }
                                              if (f.bound) f.bound(name);
                                          },
                                          // The answer says its own failure text.
                                          platform::Value(platform::Value::Dictionary{{"failedShowTips", false}}));
}
