#pragma once

#include "platform/Value.h"

#include <functional>
#include <string>

// Binds one of the player's social accounts to the game: log in to the
// network, load the player's own profile there, then tell the game server
// (1031 with {"type", "gender", "name", "id"} from the profile). The
// recruitment panel and the player card both run it, each with its own
// answers. A refused or failed binding logs the account out again and shows
// why; that happens also when the panel that started it has closed, so the
// callbacks must only reach a panel through a weak handle.
class SocialBinding {
  public:
    static constexpr int kSina = 1;
    static constexpr int kTencent = 2;
    static constexpr const char* kNetErrorText = "认证失败，网络有问题!";
    // What the player reads when the login to the network failed or was cancelled.
    static const char* loginFailedText(int network) {
        return network == kSina ? "登录新浪微博失败" : "登录腾讯微博失败";
    }

    struct Flow {
        int network = kSina;
        // Sends 1031 also when the profile step failed, with whatever record
        // the network holds (the player card); otherwise a failed profile ends
        // the flow without a word.
        bool bindWhateverTheProfile = false;
        // Shown when the server refuses: the account belongs to another player.
        std::string refusedText;
        std::function<void()> loginFailed;
        // Any answer of the server, before its outcome.
        std::function<void()> answered;
        // The account is bound; the name from the profile.
        std::function<void(const std::string& name)> bound;
    };

    static void start(Flow flow);

    // The data of 1031 from a profile record: absent fields are empty texts.
    static platform::Value bindData(int network, const platform::Value& profile);
    // Whether a server answer handed to a finish block is an error; an answer
    // that is not a dictionary counts as the server's.
    static bool isNetError(const platform::Value& answer);
    static bool isServerError(const platform::Value& answer);
    // Shows a sliding notification.
    static void notify(const std::string& text);

  private:
    static void sendBinding(const Flow& flow);
};
