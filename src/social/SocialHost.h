#pragma once

#include <functional>
#include <string>

// What the social account helpers ask of the rest of the game: the waiting
// overlay, the share refund, the model's friend lists, the analytics and the
// scene's question and notice. The game's host (GameSocialHost) passes them
// to the controller and the scene; tests record them. Main thread.
class SocialHost {
  public:
    // The scene's confirm button of a question.
    static constexpr int kConfirmIndex = 4;

    virtual ~SocialHost() = default;
    virtual void showWaiting() = 0;
    virtual void hideWaiting() = 0;
    // A share on that network (1 Sina Weibo, 2 Tencent Weibo, 3 Renren) went out.
    virtual void shareSuccess(int network) = 0;
    // The stored friends of that network changed: the model reloads its friend
    // lists and the network's recruitment candidates.
    virtual void friendsChanged(int network) = 0;
    virtual void setGender(const std::string& gender) = 0;
    // A question with confirm and cancel; `answer` gets the button index.
    virtual void askQuestion(const std::string& text, std::function<void(int index)> answer) = 0;
    virtual void showNotification(const std::string& text) = 0;
};
