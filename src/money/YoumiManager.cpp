/*
 * Connects the YouMi offer wall to the ad base. Opening the wall shows a waiting indicator until
 * offers arrive or fail, and the points left on the wall, clamped, become the manager's cost
 * whenever a points notice comes in or points are loaded.
 */
#include "money/YoumiManager.h"

#include "money/OfferWallEnvironment.h"

#include "platform/Settings.h"

YoumiManager::YoumiManager()
    : wall(OfferWallEnvironment::settings().youmiAppId(), OfferWallEnvironment::settings().youmiAppSecret(),
           OfferWallEnvironment::runLoop()) {
    wall.enablePointsManager();
    wall.setDelegate(this);
    wall.observePointsReceived([this] { pointsGotted(); });
}

void YoumiManager::pointsGotted() {
    setCost(clampPoints(wall.pointsRemaining()));
}

void YoumiManager::enterWall() {
    OfferWallEnvironment::showWaiting();
    wall.requestOffers();
}

void YoumiManager::offersReceived() {
    OfferWallEnvironment::hideWaiting();
    wall.showOffers();
}

void YoumiManager::offersNotReceived(const std::string&) {
    OfferWallEnvironment::hideWaiting();
}

void YoumiManager::loadPoints(Completion done) {
    pointsGotted();
    // Completes with an empty first value and the cost just read; a missing completion is skipped.
    if (done) done(std::nullopt, cost());
}

// Whatever remains at this moment is spent, 0 included; there is no failure.
void YoumiManager::purcharse(Completion done) {
    unsigned points = clampPoints(wall.pointsRemaining());
    setCost(0);
    wall.spendPoints(points);
    // The completion is stored rather than called, and credit is handed exactly the points spent.
    costScoreBlock = std::move(done);
    credit(points);
}
