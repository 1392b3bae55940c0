/*
 * Serves points and offer-wall answers from the shared OfferWallLedger, under the network name
 * "youmi" and the device account. Reading and spending points touch the ledger at once. Offer and
 * points-received answers go through the ledger's deliver with the run loop, and reach the
 * delegate or observer only while this object lives; weak pointers to a shared flag track that.
 */
#include "services/YoumiOfferWall.h"

#include "services/OfferWallLedger.h"

#include <algorithm>

namespace {
constexpr const char* kNetwork = "youmi";
}

YoumiOfferWall::YoumiOfferWall(std::string appId, std::string appSecret, platform::RunLoop* loop)
    : appId_(std::move(appId)), appSecret_(std::move(appSecret)), loop_(loop) {}

long long YoumiOfferWall::pointsRemaining() const {
    if (!pointsManager_) return 0;
    // A negative ledger balance reads as 0.
    return std::max(0LL, OfferWallLedger::instance().remaining(kNetwork, kDeviceAccount));
}

bool YoumiOfferWall::spendPoints(long long points) {
    OfferWallLedger& ledger = OfferWallLedger::instance();
    // The request is recorded before any check, so refused spends appear in the ledger too.
    ledger.recordRequest(kNetwork, {"spend", kDeviceAccount, points});
    // A negative amount, an amount above the remainder, or no points manager is refused with
    // nothing consumed; spending exactly the remainder is allowed.
    if (!pointsManager_ || points < 0 || points > pointsRemaining()) return false;
    ledger.account(kNetwork, kDeviceAccount).consumed += points;
    return true;
}

void YoumiOfferWall::requestOffers() {
    // alive_ dies with this object, so a delivery that arrives later finds the weak pointer
    // expired and never touches `this`.
    std::weak_ptr<bool> alive = alive_;
    // Whether the wall fails is read when the offers are requested, not at delivery.
    bool fails = OfferWallLedger::instance().script(kNetwork).wallFails;
    OfferWallLedger::instance().deliver(kNetwork, loop_, [this, alive, fails] {
        if (!alive.lock() || delegate_ == nullptr) return;
        if (fails) delegate_->offersNotReceived("the offers could not be loaded");
        else delegate_->offersReceived();
    });
}

void YoumiOfferWall::showOffers() {
    OfferWallLedger::instance().recordWallShown(kNetwork);
}

void YoumiOfferWall::postPointsReceived() {
    std::weak_ptr<bool> alive = alive_;
    OfferWallLedger::instance().deliver(kNetwork, loop_, [this, alive] {
        if (alive.lock() && pointsObserver_) pointsObserver_();
    });
}
