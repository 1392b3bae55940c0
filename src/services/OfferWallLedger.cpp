/*
 * A process-wide ledger of the offer-wall networks, keyed by network name. It holds points
 * accounts, scripts, held answers, request records and wall counts. deliver queues an answer while
 * its network's script holds, and otherwise posts it to the loop or runs it at once; release
 * drains that queue oldest first.
 */
#include "services/OfferWallLedger.h"

#include "platform/RunLoop.h"

OfferWallLedger& OfferWallLedger::instance() {
    static OfferWallLedger ledger;
    return ledger;
}

// Assigning a fresh ledger clears every map, so any held answers are dropped without running.
void OfferWallLedger::reset() {
    *this = OfferWallLedger();
}

OfferWallLedger::Account& OfferWallLedger::account(const std::string& network, const std::string& accountId) {
    return accounts_[network][accountId];
}

long long OfferWallLedger::remaining(const std::string& network, const std::string& accountId) {
    const Account& points = account(network, accountId);
    return points.total - points.consumed;
}

OfferWallLedger::Script& OfferWallLedger::script(const std::string& network) {
    return scripts_[network];
}

void OfferWallLedger::deliver(const std::string& network, platform::RunLoop* loop, std::function<void()> answer) {
    if (script(network).hold) {
        held_[network].emplace_back(loop, std::move(answer));
    } else if (loop != nullptr) {
        loop->post(std::move(answer));
    } else {
        answer();
    }
}

void OfferWallLedger::release(const std::string& network) {
    script(network).hold = false;
    // The queue is moved out and erased first, so the answers delivered below, with hold now
    // false, are posted rather than queued again.
    auto waiting = std::move(held_[network]);
    held_.erase(network);
    for (auto& [loop, answer] : waiting)
        deliver(network, loop, std::move(answer));
}

int OfferWallLedger::wallsShown(const std::string& network) const {
    auto found = wallsShown_.find(network);
    return found != wallsShown_.end() ? found->second : 0;
}
