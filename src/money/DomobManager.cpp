/*
 * Connects the Domob offer wall to AdBaseManager; the constructor builds the wall from the
 * publisher id and run loop and makes this object its delegate. loadPoints and purcharse each
 * store their completion and start a points check. checkFinished answers a pending load with the
 * balance, or for a pending spend consumes the whole balance and credits it once the wall
 * confirms.
 */
#include "money/DomobManager.h"

#include "money/OfferWallEnvironment.h"

#include "platform/Settings.h"

DomobManager::DomobManager()
    : offerWallViewController(OfferWallEnvironment::settings().domobPublisherId(), OfferWallEnvironment::runLoop()) {
    offerWallViewController.setDelegate(this);
}

void DomobManager::enterWall() {
    offerWallViewController.presentWall();
}

void DomobManager::loadStarted() {
    OfferWallEnvironment::showWaiting();
}

void DomobManager::loadFinished() {
    OfferWallEnvironment::hideWaiting();
}

void DomobManager::loadFailed(const std::string&) {
    OfferWallEnvironment::showNotification("积分墙加载失败!");
    OfferWallEnvironment::hideWaiting();
}

void DomobManager::loadPoints(Completion done) {
    loadPointsBlock = std::move(done);
    offerWallViewController.checkOnlinePoints();
}

void DomobManager::purcharse(Completion done) {
    costScoreBlock = std::move(done);
    offerWallViewController.checkOnlinePoints();
}

void DomobManager::checkFinished(long long total, long long consumed) {
    // The balance is total minus consumed, clamped by clampPoints.
    setCost(clampPoints(total - consumed));
    if (loadPointsBlock) {
        // A pending load is answered first; the spend is handled only when no load waits.
        finishLoad(std::nullopt, cost());
    } else if (costScoreBlock) {
        // A zero balance ends the spend with 0 and consumes nothing.
        if (cost() == 0) finishSpend(std::nullopt, 0);
        else offerWallViewController.consumeOnlinePoints(cost());
    }
}

// A failed check answers the query first; the spend keeps waiting.
void DomobManager::checkFailed(const std::string& error) {
    if (loadPointsBlock) finishLoad(error, 0);
    else finishSpend(error, 0);
}

void DomobManager::consumeFinished(int status, long long, long long) {
    // Only status 1 credits the balance; any other status ends the spend with an error and 0.
    if (status == 1) credit(cost());
    else finishSpend("the points were not consumed (status " + std::to_string(status) + ")", 0);
}

void DomobManager::consumeFailed(const std::string& error) {
    finishSpend(error, 0);
}
