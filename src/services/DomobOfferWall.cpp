/*
 * Simulates the Domob offer wall against the shared OfferWallLedger. Each call records its request
 * and reads the network's fail flags at once, then queues the delegate callback through the ledger
 * for the run loop. answer wraps every callback so it runs only while this object still exists and
 * has a delegate.
 */
#include "services/DomobOfferWall.h"

#include "services/OfferWallLedger.h"

namespace {
constexpr const char* kNetwork = "domob";
// A consume of more points than are left.
constexpr int kStatusNotEnough = 3;
} // namespace

DomobOfferWall::DomobOfferWall(std::string publisherId, platform::RunLoop* loop)
    : publisherId_(std::move(publisherId)), loop_(loop) {}

template <typename F> void DomobOfferWall::answer(F call) {
    std::weak_ptr<bool> alive = alive_;
    // `this` is captured raw. The weak pointer to alive_ expires when the object is destroyed, so
    // a callback still queued then does nothing.
    OfferWallLedger::instance().deliver(kNetwork, loop_, [this, alive, call] {
        if (alive.lock() && delegate_ != nullptr) call(*delegate_);
    });
}

void DomobOfferWall::presentWall() {
    answer([](DomobOfferWallDelegate& d) { d.loadStarted(); });
    if (OfferWallLedger::instance().script(kNetwork).wallFails) {
        answer([](DomobOfferWallDelegate& d) { d.loadFailed("the wall could not be loaded"); });
        return;
    }
    answer([](DomobOfferWallDelegate& d) {
        // The wall counts as shown only when the finished callback actually runs.
        OfferWallLedger::instance().recordWallShown(kNetwork);
        d.loadFinished();
    });
}

void DomobOfferWall::checkOnlinePoints() {
    OfferWallLedger& ledger = OfferWallLedger::instance();
    ledger.recordRequest(kNetwork, {"check", kDeviceAccount, 0});
    // The fail flag is taken at request time, but the points and consumeStatus are read only when
    // the answer runs.
    bool failing = ledger.script(kNetwork).fail;
    answer([failing](DomobOfferWallDelegate& d) {
        if (failing) {
            d.checkFailed("network error");
            return;
        }
        const auto& points = OfferWallLedger::instance().account(kNetwork, kDeviceAccount);
        d.checkFinished(points.total, points.consumed);
    });
}

void DomobOfferWall::consumeOnlinePoints(long long points) {
    OfferWallLedger& ledger = OfferWallLedger::instance();
    ledger.recordRequest(kNetwork, {"consume", kDeviceAccount, points});
    bool failing = ledger.script(kNetwork).fail;
    answer([failing, points](DomobOfferWallDelegate& d) {
        OfferWallLedger& ledger = OfferWallLedger::instance();
        if (failing) {
            d.consumeFailed("network error");
            return;
        }
        auto& account = ledger.account(kNetwork, kDeviceAccount);
        int status = ledger.script(kNetwork).consumeStatus;
        // A scripted success becomes "not enough" when the amount is negative or exceeds what is
        // left. With total 100 and 70 consumed, a consume of 40 gets status 3 and nothing is
        // spent. Other scripted statuses pass through and spend nothing.
        if (status == 1 && (points < 0 || points > account.total - account.consumed)) status = kStatusNotEnough;
        if (status == 1) account.consumed += points;
        d.consumeFinished(status, account.total, account.consumed);
    });
}
