#pragma once

#include "social/SocialHost.h"

// The social helpers' host in the game: the controller's waiting overlay,
// share refund and analytics, the model's friend lists, and the scene's
// question and notice (through the controller's scene).
class GameSocialHost : public SocialHost {
  public:
    void showWaiting() override;
    void hideWaiting() override;
    void shareSuccess(int network) override;
    void friendsChanged(int network) override;
    void setGender(const std::string& gender) override;
    void askQuestion(const std::string& text, std::function<void(int index)> answer) override;
    void showNotification(const std::string& text) override;
};
