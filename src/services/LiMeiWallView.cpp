/*
 * Plays the LiMei offer-wall client against the process's OfferWallLedger under the "limei"
 * network. Score queries and spends are recorded in the ledger, the ledger's script decides
 * whether they fail, and each answer reaches the delegate later through the ledger's delivery on
 * the run loop. Balances are read and spent when the answer runs, not when the call is made.
 */
#include "services/LiMeiWallView.h"

#include "services/OfferWallLedger.h"

namespace {
constexpr const char* kLiMeiNetwork = "limei";
}

LiMeiWallView::LiMeiWallView(std::string adUnitId, platform::RunLoop* loop)
    : adUnitId_(std::move(adUnitId)), loop_(loop) {}

// Answers go to the delegate of the moment, and never to a client that is gone.
template <typename F> void LiMeiWallView::answer(F call) {
    // Only a weak reference is captured, so once this view is destroyed the queued answer is
    // dropped. delegate_ is read at delivery, so a delegate set after the call still gets the
    // answer.
    std::weak_ptr<bool> alive = alive_;
    OfferWallLedger::instance().deliver(kLiMeiNetwork, loop_, [this, alive, call] {
        if (alive.lock() && delegate_ != nullptr) call(*delegate_);
    });
}

void LiMeiWallView::requestWall() {
    if (OfferWallLedger::instance().script(kLiMeiNetwork).wallFails)
        answer([](LiMeiWallDelegate& d) { d.wallFailed("the wall could not be loaded"); });
    else
        answer([](LiMeiWallDelegate& d) { d.wallReceived(); });
}

void LiMeiWallView::display() {
    OfferWallLedger::instance().recordWallShown(kLiMeiNetwork);
}

void LiMeiWallView::queryScore(const std::string& adUnitId, const std::string& accountId) {
    (void)adUnitId;
    OfferWallLedger& ledger = OfferWallLedger::instance();
    ledger.recordRequest(kLiMeiNetwork, {"query", accountId, 0});
    // Failure is fixed from the script at call time, while the points come from the ledger when
    // the answer runs.
    bool failing = ledger.script(kLiMeiNetwork).fail;
    answer([failing, accountId](LiMeiWallDelegate& d) {
        if (failing)
            d.scoreQueried(0, "network error");
        else
            d.scoreQueried(OfferWallLedger::instance().remaining(kLiMeiNetwork, accountId), "ok");
    });
}

void LiMeiWallView::reduceScore(long long points, const std::string& adUnitId, const std::string& accountId) {
    (void)adUnitId;
    OfferWallLedger& ledger = OfferWallLedger::instance();
    ledger.recordRequest(kLiMeiNetwork, {"reduce", accountId, points});
    bool failing = ledger.script(kLiMeiNetwork).fail;
    answer([failing, points, accountId](LiMeiWallDelegate& d) {
        OfferWallLedger& ledger = OfferWallLedger::instance();
        // Checked at delivery: with 50 points remaining, reducing 80 answers false and consumes
        // nothing. Negative points are refused the same way.
        if (failing || points < 0 || points > ledger.remaining(kLiMeiNetwork, accountId)) {
            d.scoreReduced(false, "not reduced");
            return;
        }
        ledger.account(kLiMeiNetwork, accountId).consumed += points;
        d.scoreReduced(true, "ok");
    });
}
