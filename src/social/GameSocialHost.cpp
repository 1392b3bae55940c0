/*
 * Carries the social helpers' requests into the game: the waiting overlay and share success go to
 * the GameConvert controller, the question and notice to its main view, and the gender to
 * Analytics.
 */
#include "social/GameSocialHost.h"

#include "controller/Analytics.h"
#include "controller/GameConvert.h"
#include "controller/MainViewInterface.h"
#include "controller/ModelGlue.h"

void GameSocialHost::showWaiting() {
    GameConvert::getInstance().showWaiting();
}

void GameSocialHost::hideWaiting() {
    GameConvert::getInstance().hideWaiting();
}

void GameSocialHost::shareSuccess(int network) {
    GameConvert::getInstance().shareSuccess(network);
}

// The stored friend lists are reloaded first, then the network that changed syncs its candidates:
// 1, 2 or 3 (3 is RENRENHelper's kNetwork). Any other number only reloads.
void GameSocialHost::friendsChanged(int network) {
    loadSocialFriends();
    switch (network) {
    case 1:
        syncSinaFriendCandidates();
        break;
    case 2:
        syncTencentFriendCandidates();
        break;
    case 3:
        syncRenrenFriendCandidates();
        break;
    default:
        break;
    }
}

void GameSocialHost::setGender(const std::string& gender) {
    Analytics::setGender(gender);
}

void GameSocialHost::askQuestion(const std::string& text, std::function<void(int index)> answer) {
    GameConvert::getInstance().mainView().showMessageWithCancel(text, std::move(answer));
}

void GameSocialHost::showNotification(const std::string& text) {
    GameConvert::getInstance().mainView().showNotification(text);
}
