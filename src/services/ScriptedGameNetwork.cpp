/*
 * Simulates a game network for tests. Each operation records its call and takes its next scripted
 * outcome, with success when none is queued. Account changes are made at once, and completions are
 * posted through the run loop. A `never` outcome records the call but never completes it.
 * Authentication signs in the device player only when its posted completion runs. Reports fail
 * with a not-authenticated error while signed out, and achievement and friend-score loads return
 * empty results then.
 */
#include "services/ScriptedGameNetwork.h"

#include "platform/RecentRecords.h"
#include "platform/RunLoop.h"

#include <algorithm>
#include <sstream>

namespace {

// Uses the default stream format, so 50.0 is written "50" and 12.5 is written "12.5" in the call
// record.
std::string number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

ScriptedGameNetwork::ScriptedGameNetwork(platform::RunLoop& loop) : loop_(loop) {}

ScriptedGameNetwork::Outcome ScriptedGameNetwork::next(Operation operation) {
    auto found = scripted_.find(operation);
    // With nothing scripted for the operation, a default Outcome is returned.
    if (found == scripted_.end() || found->second.empty()) return {};
    // Outcomes of one operation are used oldest first, each once.
    Outcome outcome = found->second.front();
    found->second.pop_front();
    return outcome;
}

ScriptedGameNetwork::Outcome ScriptedGameNetwork::nextReport(Operation operation) {
    Outcome outcome = next(operation);
    // A scripted error or `never` outcome takes precedence; otherwise a report made while signed
    // out gets the not-authenticated error.
    if (!outcome.never && !outcome.error && !authenticated_)
        outcome.error = Error{"GKErrorDomain", 6,
                              "The requested operation could not be completed because local player has not "
                              "been authenticated."};
    return outcome;
}

void ScriptedGameNetwork::later(std::function<void()> fn) {
    loop_.post(std::move(fn));
}

void ScriptedGameNetwork::notifyObservers() {
    auto observers = observers_; // an observer may unhook itself
    for (auto& [id, observer] : observers)
        if (observer) observer();
}

void ScriptedGameNetwork::authenticate(ErrorDone done) {
    platform::noteRecent(calls_, "authenticate");
    Outcome outcome = next(Operation::Authenticate);
    // A `never` outcome drops the completion and changes no state.
    if (outcome.never) return;
    if (outcome.error) {
        later([done, error = outcome.error] {
            if (done) done(error);
        });
        return;
    }
    // The device signs its player in when the completion comes.
    std::string player = devicePlayer_;
    later([this, done, player, alive = std::weak_ptr<int>(alive_)] {
        // The weak handle expires once alive_ is released, so a completion left on the loop does
        // not touch this object.
        if (alive.expired()) return;
        // Observers hear only of a new sign-in or a change of player; authenticating the same
        // player again notifies nobody.
        bool changed = !authenticated_ || playerId_ != player;
        authenticated_ = true;
        playerId_ = player;
        // This creates an empty account if none exists, so loadPlayers can find the signed-in
        // player.
        accounts_[player];
        if (changed) notifyObservers();
        if (done) done(std::nullopt);
    });
}

void ScriptedGameNetwork::reportScore(const std::string& category, std::int64_t value, ErrorDone done) {
    platform::noteRecent(calls_, "reportScore " + category + " " + std::to_string(value));
    Outcome outcome = nextReport(Operation::ReportScore);
    if (outcome.never) return;
    // The best score is updated at once, before the completion is posted; for example, a best of
    // 120 followed by a report of 90 keeps 120.
    if (!outcome.error) {
        auto& best = accounts_[playerId_].scores[category];
        best = std::max(best, value);
    }
    later([done, error = outcome.error] {
        if (done) done(error);
    });
}

void ScriptedGameNetwork::reportAchievement(const std::string& identifier, double percent, ErrorDone done) {
    platform::noteRecent(calls_, "reportAchievement " + identifier + " " + number(percent));
    Outcome outcome = nextReport(Operation::ReportAchievement);
    if (outcome.never) return;
    if (!outcome.error) {
        auto& kept = accounts_[playerId_].achievements;
        auto found = kept.find(identifier);
        // A percent no higher than the kept one is ignored, and a higher one is capped at 100; for
        // example, 150 is stored as 100, and 40 after 60 leaves 60.
        if (found == kept.end() || found->second < percent) kept[identifier] = std::min(percent, 100.0);
    }
    later([done, error = outcome.error] {
        if (done) done(error);
    });
}

void ScriptedGameNetwork::loadAchievements(AchievementsDone done) {
    platform::noteRecent(calls_, "loadAchievements");
    Outcome outcome = next(Operation::LoadAchievements);
    if (outcome.never) return;
    std::vector<Achievement> loaded;
    // While signed out, a load without a scripted error still completes, with no achievements and
    // no error.
    if (!outcome.error && authenticated_)
        for (const auto& [identifier, percent] : accounts_[playerId_].achievements)
            loaded.push_back({identifier, percent});
    later([done, loaded, error = outcome.error] {
        if (done) done(error ? std::vector<Achievement>{} : loaded, error);
    });
}

void ScriptedGameNetwork::loadAchievementDescriptions(DescriptionsDone done) {
    platform::noteRecent(calls_, "loadAchievementDescriptions");
    Outcome outcome = next(Operation::LoadDescriptions);
    if (outcome.never) return;
    // The descriptions are copied now, so a later setDescriptions does not change this answer.
    later([done, loaded = descriptions_, error = outcome.error] {
        if (done) done(error ? std::vector<AchievementDescription>{} : loaded, error);
    });
}

void ScriptedGameNetwork::loadFriendScores(const std::string& category, int first, int last,
                                           ScoresDone done) {
    platform::noteRecent(calls_, "loadFriendScores " + category + " " + std::to_string(first) + "-" +
                                     std::to_string(last));
    Outcome outcome = next(Operation::LoadFriendScores);
    if (outcome.never) return;
    std::optional<Score> local;
    std::vector<Score> scores;
    if (!outcome.error && authenticated_) {
        std::vector<Score> all;
        // The local player is ranked, and `local` is set, only with a score in that category.
        if (auto mine = scoreOf(playerId_, category)) {
            local = Score{playerId_, category, *mine};
            all.push_back(*local);
        }
        for (const Player& player : friends_)
            if (auto theirs = scoreOf(player.playerId, category))
                all.push_back({player.playerId, category, *theirs});
        // Sorted best first; on a tie, the stable sort keeps the local player ahead, then friends
        // in the order they were added.
        std::stable_sort(all.begin(), all.end(),
                         [](const Score& a, const Score& b) { return a.value > b.value; });
        // Ranks are 1-based and inclusive, clamped to the list; for example, first 0 and last 2
        // over 3 scores give ranks 1 and 2.
        for (int rank = std::max(first, 1); rank <= last && rank <= static_cast<int>(all.size()); ++rank)
            scores.push_back(all[static_cast<std::size_t>(rank - 1)]);
    }
    later([done, local, scores, error = outcome.error] {
        if (!done) return;
        if (error)
            done(std::nullopt, {}, error);
        else
            done(local, scores, std::nullopt);
    });
}

void ScriptedGameNetwork::loadPlayers(const std::vector<std::string>& playerIds, PlayersDone done) {
    platform::noteRecent(calls_, "loadPlayers " + std::to_string(playerIds.size()));
    Outcome outcome = next(Operation::LoadPlayers);
    if (outcome.never) return;
    std::vector<Player> players;
    // Only ids with an account are returned, in the order asked, and unknown ids are skipped
    // without an error.
    for (const std::string& id : playerIds) {
        auto account = accounts_.find(id);
        if (account != accounts_.end()) players.push_back({id, account->second.alias});
    }
    later([done, players, error = outcome.error] {
        if (done) done(error ? std::vector<Player>{} : players, error);
    });
}

int ScriptedGameNetwork::addAuthenticationObserver(std::function<void()> observer) {
    observers_.emplace_back(nextObserver_, std::move(observer));
    // Each id is used once; it is the value to pass to removeAuthenticationObserver.
    return nextObserver_++;
}

void ScriptedGameNetwork::removeAuthenticationObserver(int id) {
    // Removing an unknown id does nothing.
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void ScriptedGameNetwork::setDevicePlayer(const std::string& playerId, const std::string& alias) {
    // An empty argument leaves the player or the alias unchanged, and an alias given alone applies
    // to the current device player.
    if (!playerId.empty()) devicePlayer_ = playerId;
    if (!alias.empty()) accounts_[devicePlayer_].alias = alias;
}

void ScriptedGameNetwork::signOut() {
    // Signing out while signed out notifies nobody; otherwise observers run at once, not through
    // the loop.
    if (!authenticated_) return;
    authenticated_ = false;
    playerId_.clear();
    notifyObservers();
}

void ScriptedGameNetwork::setDescriptions(std::vector<AchievementDescription> descriptions) {
    descriptions_ = std::move(descriptions);
}

void ScriptedGameNetwork::addFriend(const Player& player, const std::string& category, std::int64_t value) {
    Account& account = accounts_[player.playerId];
    account.alias = player.alias;
    // The friend's alias and this category's score are overwritten, yet the friend is appended on
    // every call.
    account.scores[category] = value;
    friends_.push_back(player);
}

void ScriptedGameNetwork::setAchievement(const std::string& playerId, const std::string& identifier,
                                         double percent) {
    // Set directly, without the cap or the keep-the-higher rule of reportAchievement.
    accounts_[playerId].achievements[identifier] = percent;
}

std::map<std::string, double> ScriptedGameNetwork::achievementsOf(const std::string& playerId) const {
    auto found = accounts_.find(playerId);
    return found == accounts_.end() ? std::map<std::string, double>{} : found->second.achievements;
}

std::optional<std::int64_t> ScriptedGameNetwork::scoreOf(const std::string& playerId,
                                                         const std::string& category) const {
    auto account = accounts_.find(playerId);
    if (account == accounts_.end()) return std::nullopt;
    auto score = account->second.scores.find(category);
    if (score == account->second.scores.end()) return std::nullopt;
    return score->second;
}

void ScriptedGameNetwork::script(Operation operation, Outcome outcome) {
    // Outcomes are queued per operation and taken first in, first out by next.
    scripted_[operation].push_back(std::move(outcome));
}
