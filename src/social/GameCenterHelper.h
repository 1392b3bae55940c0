#pragma once

#include "services/GameNetworkService.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

// The game network for this game: the tower height on the leaderboard
// "floor_count" and the achievements "ach_1" to "ach_14", "ach_17" and
// "ach_18". Progress that cannot go out (nobody authenticated, or a failed
// report) waits in a queue kept in Documents "wait_upload_achievements.data"
// and goes out after the next authentication that loads the player's
// achievements. An achievement the network already holds, or one reported
// here at 100 percent, is never reported again. Scores are only reported
// for an authenticated player; nothing queues them.
//
// Only the ranking's game-network operation starts an authentication, so in
// play every achievement waits in the queue until then. The queue file is
// written by `save` (the game's exit) and after each load, whole or not at
// all. Main thread.
class GameCenterHelper {
  public:
    using Error = GameNetworkService::Error;
    using MaybeError = GameNetworkService::MaybeError;
    using Achievement = GameNetworkService::Achievement;
    using AchievementDescription = GameNetworkService::AchievementDescription;
    using Player = GameNetworkService::Player;
    using LoginBlock = std::function<void(const MaybeError&)>;
    // Player id -> score and player id -> player, or an error; all empty
    // when nobody has a score.
    using FriendsBlock = std::function<void(const std::optional<std::map<std::string, std::int64_t>>& scores,
                                            const std::optional<std::map<std::string, Player>>& players,
                                            const MaybeError& error)>;

    static constexpr const char* kQueueFile = "wait_upload_achievements.data";
    static constexpr const char* kLeaderboard = "floor_count";

    struct Setup {
        // The game network, not owned; none: nobody ever authenticates.
        GameNetworkService* network = nullptr;
        // Where the queue file lives; none: the queue is kept in memory only.
        std::filesystem::path documents;
        // The tower scene's floor count, reported after an authentication; none: 0.
        std::function<int()> floorCount;
        // Shows an earned achievement's text; none: nothing is shown.
        std::function<void(const std::string&)> systemNotificationShow;
    };
    // Hands the services over before the first getInstance (later: the next reset takes them).
    static void setSetup(Setup setup);

    // Made on first use: reads the queue file and observes authentication changes.
    static GameCenterHelper& getInstance();
    static bool isAuthenticated();
    // Forgets the instance and the setup (tests only).
    static void resetForTests();

    void authenticate(LoginBlock completion);
    void reportScoreWithCategory(const std::string& category, std::int64_t value);
    void reportAchievementWithId(const std::string& identifier, double percent) {
        reportAchievementWithId(identifier, percent, false);
    }
    void reportAchievementWithId(const std::string& identifier, double percent, bool note);
    // The player's achievements become the known set and the queue goes out;
    // the descriptions are loaded once per process.
    void loadAchievementInfo();
    // Writes the queue to its file.
    void save();
    const Achievement* achievementWithidentifier(const std::string& identifier) const;
    const AchievementDescription* achievementDescriptionWithidentifier(const std::string& identifier) const;
    // The friends' scores of "floor_count", ranks 1 to 50, with their players.
    void loaderLeadboard(FriendsBlock completion);
    void setFriendsBlock(FriendsBlock block) { friendsBlock = std::move(block); }
    // The game network's achievement view (nothing without a network).
    void showAchievements();
    void registerForAuthenticationNotification();
    // Reads the authentication flag and changes nothing.
    void authenticationChanged();
    // Every error of the game network ends here, unseen by the player.
    void testAlertError(const Error& error);

    // Fields.
    const std::map<std::string, Achievement>& achievementDic() const { return achievementDic_; }
    const std::map<std::string, double>& waitAchievementDic() const { return waitAchievementDic_; }
    const std::map<std::string, AchievementDescription>& achievementDescriptions() const {
        return achievementDescriptions_;
    }
    const std::optional<std::string>& userGameCenterId() const { return userGameCenterId_; }

    GameCenterHelper(const GameCenterHelper&) = delete;
    GameCenterHelper& operator=(const GameCenterHelper&) = delete;
    ~GameCenterHelper();

  private:
    GameCenterHelper();
    void readQueue();
    std::filesystem::path queuePath() const;

    std::map<std::string, Achievement> achievementDic_;
    std::map<std::string, double> waitAchievementDic_;
    std::map<std::string, AchievementDescription> achievementDescriptions_;
    std::optional<std::string> userGameCenterId_;
    LoginBlock loginblock;
    FriendsBlock friendsBlock;
    int observer_ = 0;
    bool loadingDescriptions_ = false;
    // Completions of the network reach this instance only while it lives.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
