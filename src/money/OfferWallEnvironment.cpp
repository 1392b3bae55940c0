/*
 * Answers what the offer-wall managers need from the controller's current setup and the
 * GameConvert singleton. Both are fetched afresh on each call, so the answers always follow
 * whichever setup is current.
 */
#include "money/OfferWallEnvironment.h"

#include "controller/ControllerSetup.h"
#include "controller/GameConvert.h"
#include "controller/MainViewInterface.h"

namespace OfferWallEnvironment {

platform::RunLoop* runLoop() {
    return ControllerSetup::current().runLoop;
}

const platform::Settings& settings() {
    return ControllerSetup::current().settings;
}

std::string deviceKey() {
    return GameConvert::getInstance().md5MAC();
}

void showWaiting() {
    GameConvert::getInstance().showWaiting();
}

void hideWaiting() {
    GameConvert::getInstance().hideWaiting();
}

void showNotification(const std::string& text) {
    GameConvert::getInstance().mainView().showNotification(text);
}

} // namespace OfferWallEnvironment
