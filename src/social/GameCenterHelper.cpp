/*
 * Wraps the game network service given in `Setup` as a lazily made singleton. It tracks known and
 * completed achievements, and keeps a queue of achievement reports waiting for a login. That queue
 * is persisted as a JSON dictionary of identifier to percent in the documents folder. `setSetup`
 * must come before the first `getInstance`, because the constructor reads the queue and the
 * observer needs the network. A login loads achievements when the player changed, then flushes and
 * saves the queue, then reports the floor score. Each callback checks a weak copy of `alive_` and
 * does nothing once the helper is gone.
 */
#include "social/GameCenterHelper.h"

#include "controller/FileWriteQueue.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Value.h"

#include <system_error>

namespace {

// Function-local statics keep the setup and the instance until reset, and are built on first use.
GameCenterHelper::Setup& setupSlot() {
    static GameCenterHelper::Setup setup;
    return setup;
}

std::unique_ptr<GameCenterHelper>& instanceSlot() {
    static std::unique_ptr<GameCenterHelper> instance;
    return instance;
}

GameNetworkService* network() {
    return setupSlot().network;
}

// Friend scores are requested for ranks 1 through 50.
constexpr int kScoreRangeEnd = 50;

} // namespace

void GameCenterHelper::setSetup(Setup setup) {
    setupSlot() = std::move(setup);
}

GameCenterHelper& GameCenterHelper::getInstance() {
    auto& instance = instanceSlot();
    if (!instance) {
        instance.reset(new GameCenterHelper());
        // The observer is registered once, right after construction, and only when a network is
        // configured.
        instance->registerForAuthenticationNotification();
    }
    return *instance;
}

bool GameCenterHelper::isAuthenticated() {
    // A missing network always counts as not authenticated.
    return network() != nullptr && network()->isAuthenticated();
}

void GameCenterHelper::resetForTests() {
    // The instance is destroyed before the setup is cleared, so the destructor can still reach the
    // network to remove its observer.
    instanceSlot().reset();
    setupSlot() = Setup();
}

GameCenterHelper::GameCenterHelper() {
    // The constructor loads the waiting queue, so the documents path must already be set.
    readQueue();
}

GameCenterHelper::~GameCenterHelper() {
    if (observer_ != 0 && network() != nullptr) network()->removeAuthenticationObserver(observer_);
}

std::filesystem::path GameCenterHelper::queuePath() const {
    const std::filesystem::path& documents = setupSlot().documents;
    // With no documents path there is no queue file, and both `readQueue` and `save` do nothing.
    return documents.empty() ? std::filesystem::path() : documents / kQueueFile;
}

void GameCenterHelper::readQueue() {
    std::filesystem::path path = queuePath();
    std::error_code ec;
    std::optional<std::string> text =
        path.empty() ? std::nullopt : FileWriteQueue::getInstance().coming(path);
    // With no queued write and no file on disk, the queue starts empty.
    if (!text && (path.empty() || !std::filesystem::exists(path, ec))) return;
    if (!text) text = platform::AtomicFile::readFile(path);
    // An empty file leaves the queue empty and is not treated as corrupt.
    if (text && text->empty()) return;
    std::optional<platform::Value> queue = text ? platform::Value::fromJson(*text) : std::nullopt;
    if (!queue || !queue->isDictionary()) {
        std::filesystem::path aside = path;
        aside += ".corrupt";
        // The unreadable file is renamed to "<name>.corrupt". A rename error stays in `ec`, and
        // the message is logged either way.
        std::filesystem::rename(path, aside, ec);
        platform::Log::error(
            std::string("game network: the waiting achievements file is unreadable; moved to ") +
            aside.filename().string() + ", starting with an empty queue");
        return;
    }
    // Only numbers and numeric strings are taken; other values are skipped. Strings are converted
    // through `doubleValue`.
    for (const auto& [identifier, percent] : queue->dictionary())
        if (percent.isNumber() || percent.isString()) waitAchievementDic_[identifier] = percent.doubleValue();
}

void GameCenterHelper::save() {
    std::filesystem::path path = queuePath();
    if (path.empty()) return;
    platform::Value queue = platform::Value::Dictionary{};
    // The whole waiting map is rewritten each time, not appended to.
    for (const auto& [identifier, percent] : waitAchievementDic_)
        queue.set(identifier, percent);
    // Off the main thread, and only when the queue changed; the game's end waits for it.
    FileWriteQueue::getInstance().write(path, queue.toJson(), FileWriteQueue::AtTheEnd::Written);
}

void GameCenterHelper::authenticate(LoginBlock completion) {
    // The completion is parked in `loginblock` for the async reply. Each path moves it out and
    // clears the slot before calling it, so a call made from inside the completion starts fresh.
    loginblock = std::move(completion);
    if (isAuthenticated()) {
        LoginBlock done = std::move(loginblock);
        loginblock = nullptr;
        if (done) done(std::nullopt);
        return;
    }
    if (network() == nullptr) {
        LoginBlock done = std::move(loginblock);
        loginblock = nullptr;
        // With no network configured, the completion fails at once with code 100.
        if (done) done(Error{"GCHelperError", 100, "user is not authenticated."});
        return;
    }
    network()->authenticate([this, alive = std::weak_ptr<int>(alive_)](const MaybeError& error) {
        if (alive.expired()) return;
        LoginBlock done = std::move(loginblock);
        loginblock = nullptr;
        if (done) done(error);
        if (error) {
            testAlertError(*error);
            return;
        }
        std::string player = network()->playerId();
        // Achievements are reloaded only on the first login or when the player id changes.
        if (!userGameCenterId_ || *userGameCenterId_ != player) {
            userGameCenterId_ = player;
            loadAchievementInfo();
        }
        // Without a floor-count callback, a score of 0 is reported.
        int floors = setupSlot().floorCount ? setupSlot().floorCount() : 0;
        reportScoreWithCategory(kLeaderboard, floors);
    });
}

void GameCenterHelper::reportScoreWithCategory(const std::string& category, std::int64_t value) {
    if (!isAuthenticated()) return; // scores are not kept for later
    network()->reportScore(category, value,
                           [this, alive = std::weak_ptr<int>(alive_)](const MaybeError& error) {
                               if (!alive.expired() && error) testAlertError(*error);
                           });
}

void GameCenterHelper::reportAchievementWithId(const std::string& identifier, double percent, bool note) {
    if (!isAuthenticated()) {
        // While logged out, the report is queued; a later report for the same identifier replaces
        // the earlier percent.
        waitAchievementDic_[identifier] = percent;
        return;
    }
    // Any identifier already known, including one loaded from the network at less than 100, is not
    // reported again.
    if (achievementDic_.count(identifier) > 0) return;
    Achievement achievement{identifier, percent};
    // A full achievement is recorded before the reply, so repeated reports are skipped while one
    // is in flight. On failure it is removed and queued again.
    if (percent == 100) achievementDic_[identifier] = achievement;
    network()->reportAchievement(
        identifier, percent,
        [this, alive = std::weak_ptr<int>(alive_), achievement, note](const MaybeError& error) {
            if (alive.expired()) return;
            if (error) {
                testAlertError(*error);
                achievementDic_.erase(achievement.identifier);
                waitAchievementDic_[achievement.identifier] = achievement.percentComplete;
                return;
            }
            // The notification is shown only for completed achievements reported with `note`;
            // flushed queue entries pass false.
            if (achievement.percentComplete == 100 && note) {
                const AchievementDescription* description =
                    achievementDescriptionWithidentifier(achievement.identifier);
                if (description != nullptr && setupSlot().systemNotificationShow)
                    setupSlot().systemNotificationShow(description->achievedDescription);
            }
        });
}

void GameCenterHelper::loadAchievementInfo() {
    if (network() == nullptr) return;
    network()->loadAchievements([this, alive = std::weak_ptr<int>(alive_)](
                                    const std::vector<Achievement>& loaded, const MaybeError& error) {
        if (alive.expired()) return;
        if (error) {
            testAlertError(*error);
            return;
        }
        // The known achievements are replaced wholesale by the loaded list.
        achievementDic_.clear();
        for (const Achievement& achievement : loaded)
            achievementDic_[achievement.identifier] = achievement;
        if (waitAchievementDic_.empty()) return;
        std::map<std::string, double> waiting;
        // Swapping empties the queue before re-reporting, since `reportAchievementWithId` may put
        // entries back.
        waiting.swap(waitAchievementDic_);
        for (const auto& [identifier, percent] : waiting)
            reportAchievementWithId(identifier, percent, false);
        // Reports that fail come back into the queue and wait for the next save.
        save();
    });
    // Descriptions load once. The flag blocks duplicate requests and is cleared on error, so a
    // later login retries.
    if (!achievementDescriptions_.empty() || loadingDescriptions_) return;
    loadingDescriptions_ = true;
    network()->loadAchievementDescriptions(
        [this, alive = std::weak_ptr<int>(alive_)](const std::vector<AchievementDescription>& loaded,
                                                   const MaybeError& error) {
            if (alive.expired()) return;
            loadingDescriptions_ = false;
            if (error) {
                testAlertError(*error);
                return;
            }
            achievementDescriptions_.clear();
            for (const AchievementDescription& description : loaded)
                achievementDescriptions_[description.identifier] = description;
        });
}

const GameCenterHelper::Achievement*
GameCenterHelper::achievementWithidentifier(const std::string& identifier) const {
    auto found = achievementDic_.find(identifier);
    // The pointer stays valid only until the map changes, for instance when the next achievement
    // load clears it.
    return found == achievementDic_.end() ? nullptr : &found->second;
}

const GameCenterHelper::AchievementDescription*
GameCenterHelper::achievementDescriptionWithidentifier(const std::string& identifier) const {
    auto found = achievementDescriptions_.find(identifier);
    return found == achievementDescriptions_.end() ? nullptr : &found->second;
}

void GameCenterHelper::loaderLeadboard(FriendsBlock completion) {
    if (!isAuthenticated()) {
        // Without a login, the completion gets code 100 at once and nothing is stored.
        if (completion)
            completion(std::nullopt, std::nullopt, Error{"GCHelperError", 100, "user is not authenticated."});
        return;
    }
    // A second call before the reply replaces the earlier completion, which is then never called.
    friendsBlock = std::move(completion);
    network()->loadFriendScores(
        kLeaderboard, 1, kScoreRangeEnd,
        [this, alive = std::weak_ptr<int>(alive_)](const std::optional<GameNetworkService::Score>& local,
                                                   const std::vector<GameNetworkService::Score>& scores,
                                                   const MaybeError& error) {
            if (alive.expired()) return;
            auto finish = [this](const std::optional<std::map<std::string, std::int64_t>>& byPlayer,
                                 const std::optional<std::map<std::string, Player>>& players,
                                 const MaybeError& failure) {
                FriendsBlock done = std::move(friendsBlock);
                friendsBlock = nullptr;
                if (done) done(byPlayer, players, failure);
            };
            if (error) {
                testAlertError(*error);
                finish(std::nullopt, std::nullopt, error);
                return;
            }
            std::map<std::string, std::int64_t> byPlayer;
            // The local player's score is included; an entry with the same id from the friend list
            // overwrites it.
            if (local) byPlayer[local->playerId] = local->value;
            for (const GameNetworkService::Score& score : scores)
                byPlayer[score.playerId] = score.value;
            // With no scores at all, the completion gets three empty optionals.
            if (byPlayer.empty()) {
                finish(std::nullopt, std::nullopt, std::nullopt);
                return;
            }
            std::vector<std::string> ids;
            // The ids come out of a map, so they are unique and sorted.
            for (const auto& [id, value] : byPlayer)
                ids.push_back(id);
            network()->loadPlayers(ids, [this, alive = std::weak_ptr<int>(alive_), byPlayer](
                                            const std::vector<Player>& players, const MaybeError& failure) {
                if (alive.expired()) return;
                if (failure) { // nothing is called back
                    testAlertError(*failure);
                    friendsBlock = nullptr;
                    return;
                }
                // Players are keyed by id so the caller can match them against the scores.
                std::map<std::string, Player> byId;
                for (const Player& player : players)
                    byId[player.playerId] = player;
                FriendsBlock done = std::move(friendsBlock);
                friendsBlock = nullptr;
                if (done) done(byPlayer, byId, std::nullopt);
            });
        });
}

void GameCenterHelper::showAchievements() {
    if (network() != nullptr) network()->showAchievements();
}

void GameCenterHelper::registerForAuthenticationNotification() {
    if (network() == nullptr || observer_ != 0) return;
    // The observer goes through `getInstance`, and the weak check keeps it from re-creating a
    // helper that was reset.
    observer_ = network()->addAuthenticationObserver([alive = std::weak_ptr<int>(alive_)] {
        if (!alive.expired()) GameCenterHelper::getInstance().authenticationChanged();
    });
}

void GameCenterHelper::authenticationChanged() {
    (void)isAuthenticated();
}

void GameCenterHelper::testAlertError(const Error& error) {
    (void)error;
}
