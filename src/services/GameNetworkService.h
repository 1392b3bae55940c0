#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The phone's game network as the game uses it: a local player who
// authenticates, leaderboard scores, achievements with their descriptions,
// the friends' leaderboard and the players behind it, and a notification
// when the authenticated player changes. It has no wire protocol of its own:
// every completion comes back later on the main thread. Main thread.
class GameNetworkService {
  public:
    struct Error {
        std::string domain;
        int code = 0;
        std::string description;
        friend bool operator==(const Error&, const Error&) = default;
    };
    using MaybeError = std::optional<Error>;

    struct Achievement {
        std::string identifier;
        double percentComplete = 0;
    };
    struct AchievementDescription {
        std::string identifier;
        std::string title;
        // The text shown once the achievement is earned.
        std::string achievedDescription;
    };
    struct Score {
        std::string playerId;
        std::string category;
        std::int64_t value = 0;
    };
    struct Player {
        std::string playerId;
        std::string alias;
    };

    using ErrorDone = std::function<void(const MaybeError&)>;
    using AchievementsDone = std::function<void(const std::vector<Achievement>&, const MaybeError&)>;
    using DescriptionsDone =
        std::function<void(const std::vector<AchievementDescription>&, const MaybeError&)>;
    // The local player's score (none when it has none), the scores in the range, or an error.
    using ScoresDone =
        std::function<void(const std::optional<Score>& local, const std::vector<Score>&, const MaybeError&)>;
    using PlayersDone = std::function<void(const std::vector<Player>&, const MaybeError&)>;

    virtual ~GameNetworkService() = default;

    // The local player.
    virtual bool isAuthenticated() const = 0;
    // "" while nobody is authenticated.
    virtual std::string playerId() const = 0;
    virtual void authenticate(ErrorDone done) = 0;

    virtual void reportScore(const std::string& category, std::int64_t value, ErrorDone done) = 0;
    virtual void reportAchievement(const std::string& identifier, double percent, ErrorDone done) = 0;
    // The local player's achievements, at any percent.
    virtual void loadAchievements(AchievementsDone done) = 0;
    virtual void loadAchievementDescriptions(DescriptionsDone done) = 0;
    // The friends' scores of `category`, ranks `first` to `last` (from 1).
    virtual void loadFriendScores(const std::string& category, int first, int last, ScoresDone done) = 0;
    virtual void loadPlayers(const std::vector<std::string>& playerIds, PlayersDone done) = 0;

    // The network's own view of the player's achievements, over the game.
    virtual void showAchievements() = 0;

    // Called whenever the local player's authentication changes; the id
    // unhooks it.
    virtual int addAuthenticationObserver(std::function<void()> observer) = 0;
    virtual void removeAuthenticationObserver(int id) = 0;
};
