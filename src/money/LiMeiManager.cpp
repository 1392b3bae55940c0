/*
 * Connects the LiMei wall view to the AdBaseManager calls. Opening the wall shows a waiting
 * indicator until the wall arrives or fails. Loading and spending points both begin with a score
 * query, and its answer is routed by whichever completion is set. A spend reduces the whole
 * queried score and credits it only when the reduction succeeds.
 */
#include "money/LiMeiManager.h"

#include "money/OfferWallEnvironment.h"

#include "platform/Settings.h"

LiMeiManager::LiMeiManager()
    : account_(OfferWallEnvironment::deviceKey()),
      adView_wall(OfferWallEnvironment::settings().limeiAdUnitId(), OfferWallEnvironment::runLoop()) {
    adView_wall.setDelegate(this);
    // The account attribute ties the wall's points to the device key, and every query and
    // reduction uses the same account.
    adView_wall.setUserAttributes({{"accountname", account_}});
}

void LiMeiManager::enterWall() {
    OfferWallEnvironment::showWaiting();
    adView_wall.requestWall();
}

void LiMeiManager::wallReceived() {
    OfferWallEnvironment::hideWaiting();
    adView_wall.display();
}

void LiMeiManager::wallFailed(const std::string&) {
    OfferWallEnvironment::hideWaiting();
}

void LiMeiManager::queryScore() {
    adView_wall.queryScore(adView_wall.adUnitId(), account_);
}

void LiMeiManager::loadPoints(Completion done) {
    loadPointsBlock = std::move(done);
    queryScore();
}

void LiMeiManager::purcharse(Completion done) {
    costScoreBlock = std::move(done);
    queryScore();
}

// A failed query reads as 0 points: the message is not read.
void LiMeiManager::scoreQueried(long long score, const std::string&) {
    setCost(clampPoints(score));
    // The load completion is tested first, so when both are set the answer goes to the load.
    if (loadPointsBlock) {
        finishLoad(std::nullopt, cost());
    } else if (costScoreBlock) {
        // With no points nothing is asked of the wall, and the spend ends at once with 0.
        if (cost() == 0) finishSpend(std::nullopt, 0);
        else adView_wall.reduceScore(cost(), adView_wall.adUnitId(), account_);
    }
}

void LiMeiManager::scoreReduced(bool success, const std::string&) {
    // The amount credited is the cost stored when the score was queried.
    if (success) credit(cost());
    else finishSpend("the points were not reduced", 0);
}
