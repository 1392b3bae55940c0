#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {
class RunLoop;
}

// The score servers of the offer-wall networks ("limei", "domob", "youmi"),
// kept in the process: one points account per network and account id, and a
// script per network that makes its answers fail or wait. The walls' client
// stand-ins answer through it on the run loop; tests fill and drain it.
class OfferWallLedger {
  public:
    struct Account {
        long long total = 0;    // points earned on the wall
        long long consumed = 0; // points spent by the game
    };
    struct Script {
        bool fail = false;      // queries and spends fail (a network error)
        bool hold = false;      // answers wait until release()
        bool wallFails = false; // the wall page does not load
        int consumeStatus = 1;  // Domob's status for a consume that fits the points
    };

    static OfferWallLedger& instance();
    // Empties every account and script (tests).
    void reset();

    Account& account(const std::string& network, const std::string& accountId);
    // Points still to spend (total - consumed; may be negative on a broken server).
    long long remaining(const std::string& network, const std::string& accountId);
    Script& script(const std::string& network);

    // Runs an answer of that network on the loop (at once without a loop),
    // or keeps it while the network holds its answers.
    void deliver(const std::string& network, platform::RunLoop* loop, std::function<void()> answer);
    // Lets the held answers of the network go, oldest first; the network stops holding.
    void release(const std::string& network);

    // What the game sent to a network's score server, oldest first.
    struct Request {
        std::string kind; // "query", "reduce", "check", "consume", "spend"
        std::string account;
        long long amount = 0;
    };
    void recordRequest(const std::string& network, Request request) { requests_[network].push_back(std::move(request)); }
    const std::vector<Request>& requests(const std::string& network) { return requests_[network]; }

    // A wall page shown to the player (the stand-in's record of it).
    void recordWallShown(const std::string& network) { ++wallsShown_[network]; }
    int wallsShown(const std::string& network) const;

  private:
    std::map<std::string, std::map<std::string, Account>> accounts_;
    std::map<std::string, Script> scripts_;
    std::map<std::string, std::deque<std::pair<platform::RunLoop*, std::function<void()>>>> held_;
    std::map<std::string, int> wallsShown_;
    std::map<std::string, std::vector<Request>> requests_;
};
