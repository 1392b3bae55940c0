#pragma once

#include "services/GameNetworkService.h"

#include "platform/RecentRecords.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class RunLoop;
}

// The game network on this machine: an in-process service with one local
// player at a time. It keeps, per player, the best score of each category
// and the highest percent reported for each achievement, so a later load
// shows what was reported before. Every completion is posted to the run
// loop. Tests choose who signs in, script an operation's next outcomes
// (an error, or a completion that never comes) and read what was called.
class ScriptedGameNetwork : public GameNetworkService {
  public:
    enum class Operation {
        Authenticate,
        ReportScore,
        ReportAchievement,
        LoadAchievements,
        LoadDescriptions,
        LoadFriendScores,
        LoadPlayers
    };
    // What the next call of an operation does.
    struct Outcome {
        MaybeError error;   // none: it works
        bool never = false; // its completion never comes
    };

    // `loop` is not owned; completions wait for it.
    explicit ScriptedGameNetwork(platform::RunLoop& loop);

    bool isAuthenticated() const override { return authenticated_; }
    std::string playerId() const override { return authenticated_ ? playerId_ : std::string(); }
    void authenticate(ErrorDone done) override;
    void reportScore(const std::string& category, std::int64_t value, ErrorDone done) override;
    void reportAchievement(const std::string& identifier, double percent, ErrorDone done) override;
    void loadAchievements(AchievementsDone done) override;
    void loadAchievementDescriptions(DescriptionsDone done) override;
    void loadFriendScores(const std::string& category, int first, int last, ScoresDone done) override;
    void loadPlayers(const std::vector<std::string>& playerIds, PlayersDone done) override;
    void showAchievements() override { platform::noteRecent(calls_, "showAchievements"); }
    int addAuthenticationObserver(std::function<void()> observer) override;
    void removeAuthenticationObserver(int id) override;

    // --- the device's side ---------------------------------------------------------
    // Who the next authentication signs in ("" keeps the player of the last one).
    void setDevicePlayer(const std::string& playerId, const std::string& alias = std::string());
    // The player leaves the game network; observers are told.
    void signOut();
    // The achievements the game network describes.
    void setDescriptions(std::vector<AchievementDescription> descriptions);
    // Another player, a friend of every player, with a score.
    void addFriend(const Player& player, const std::string& category, std::int64_t value);
    // What the network holds for a player (as reports and loads see it).
    void setAchievement(const std::string& playerId, const std::string& identifier, double percent);
    std::map<std::string, double> achievementsOf(const std::string& playerId) const;
    std::optional<std::int64_t> scoreOf(const std::string& playerId, const std::string& category) const;

    // --- scripting and records -----------------------------------------------------
    void script(Operation operation, Outcome outcome);
    // One line per call, e.g. "reportAchievement ach_1 100" or "authenticate"
    // (the most recent platform::kMostRecords).
    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

  private:
    struct Account {
        std::string alias;
        std::map<std::string, double> achievements;
        std::map<std::string, std::int64_t> scores;
    };
    Outcome next(Operation operation);
    // A report also fails while nobody is authenticated.
    Outcome nextReport(Operation operation);
    void later(std::function<void()> fn);
    void notifyObservers();

    platform::RunLoop& loop_;
    bool authenticated_ = false;
    std::string playerId_;
    std::string devicePlayer_ = "G:1";
    std::map<std::string, Account> accounts_;
    std::vector<Player> friends_;
    std::vector<AchievementDescription> descriptions_;
    std::map<Operation, std::deque<Outcome>> scripted_;
    std::vector<std::pair<int, std::function<void()>>> observers_;
    int nextObserver_ = 1;
    // Completions that touch the network check it is still there.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::vector<std::string> calls_;
};
