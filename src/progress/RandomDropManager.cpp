/*
 * Rolls, prices, pays and clears the drops kept per resident in the player record. random counts
 * its calls, and on every fifth call after the guide it asks getRandomType whether each resident
 * drops and which kind, and getRandomRewardValue how much. It then stores the drop and tells the
 * scene. reward later pays and forgets the drop, and removeFloorRandom clears a floor's drops. The
 * manager holds only the call count; the table rows and each resident's per-kind times drive the
 * odds.
 */
#include "progress/RandomDropManager.h"

#include "shell/FloorBarView.h"
#include "shell/FloorView.h"
#include "shell/MainView.h"

#include "controller/AppShellInterface.h"
#include "controller/ControllerSetup.h"
#include "controller/MainViewInterface.h"
#include "controller/QYGameAnalytics.h"

#include "model/CitizenInfo.h"
#include "model/General.h"
#include "model/MenuManage.h"
#include "model/ModelClock.h"
#include "model/Random_Reward.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kGuideDone = 100;
constexpr int kRollEvery = 5;
constexpr int kKinds = 3;

std::unique_ptr<RandomDropManager>& slot() {
    static std::unique_ptr<RandomDropManager> instance;
    return instance;
}

// A value of a row's list; a short list reads the missing values as 0.
int item(const std::vector<int>& list, std::size_t index) {
    return index < list.size() ? list[index] : 0;
}

// A setting with its default when the table lacks the key.
int configOr(const char* key, int fallback) {
    const auto& configs = XMLInfo::configs();
    auto it = configs.find(key);
    return it == configs.end() ? fallback : it->second;
}

// A drop's amount: a setting times the floors plus a draw, in 64 bits, kept
// within 0 .. the int range (a drop never takes).
int dropAmount(int perFloor, int floors, int drawn) {
    // Example: a setting of 5, 12 floors and a draw of 7 give 67. A setting of 0 with a draw of
    // -100 clamps to 0.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{perFloor} * floors + drawn, 0, INT_MAX));
}

// min + a draw over [0, max - min]; a span below one pays min.
int drawBetween(const std::vector<int>& range) {
    int low = item(range, 0), high = item(range, 1);
    long long span = static_cast<long long>(high) - low + 1;
    // A range of {5, 9} gives a span of 5. A reversed {9, 5} gives -3 and pays 9. The upper bound
    // keeps the span within int for the cast.
    if (span < 1 || span > 1000000000) return low;
    return low + Utils::getRandom(static_cast<int>(span));
}

} // namespace

RandomDropManager& RandomDropManager::getInstance() {
    if (!slot()) slot().reset(new RandomDropManager());
    return *slot();
}

void RandomDropManager::resetForTests() {
    slot().reset();
}

void RandomDropManager::random() {
    // The count goes up before the guide and table checks, so calls during the guide still move
    // it. The first roll comes on whichever multiple of 5 follows the guide.
    ++randomNumber_;
    UserInfo& user = General::userInfo[0];
    if (user.guideFlag < kGuideDone) return;
    if (randomNumber_ % kRollEvery != 0) return;
    if (XMLInfo::randomDrops().empty()) return;
    for (auto& [id, citizen] : General::CitizenInfoMap) {
        // A resident with a waiting drop is skipped, so each resident has at most one.
        if (!citizen || user.randomDropMap.count(id)) continue;
        int kind = getRandomType(*citizen);
        if (kind == 0) continue;
        // A resident with a shop shows its drop over the shop floor; otherwise the drop shows over
        // its home.
        int floor = citizen->shopId >= 1 ? citizen->shopId : citizen->homeId;
        auto drop = std::make_unique<Random_Reward>();
        drop->type = kind;
        drop->floorNum = floor;
        drop->value = getRandomRewardValue(kind, *citizen);
        user.randomDropMap[id] = std::move(drop);
        ControllerSetup::scene().addRandomReward(kind, id, floor);
    }
}

int RandomDropManager::getRandomType(CitizenInfo& citizen) {
    const RandomDropRule* rule = XMLInfo::getRandomDrop(citizen.getCitizenType());
    if (rule == nullptr) return 0;
    const std::int64_t now = ModelClock::get().now();
    std::vector<int> candidates;
    for (int kind = 1; kind <= kKinds; ++kind) {
        int cooldown = item(rule->time, static_cast<std::size_t>(kind - 1));
        auto last = citizen.randomTime.find(kind);
        if (last == citizen.randomTime.end() || last->second == 0 || last->second > now) {
            citizen.randomTime[kind] = static_cast<int>(now);
            continue;
        }
        // A cooldown of 10 minutes needs 600 seconds since the last stamp. A missing or 0
        // cooldown, which item reads as 0, never qualifies.
        if (cooldown > 0 && now - last->second >= static_cast<std::int64_t>(cooldown) * 60)
            candidates.push_back(kind);
    }
    if (candidates.empty()) return 0;
    int picked = candidates[static_cast<std::size_t>(Utils::getRandom(static_cast<int>(candidates.size())))];
    // The pick is stamped before the draw, so its cooldown restarts even when the draw below
    // returns 0.
    citizen.randomTime[picked] = static_cast<int>(now);
    int r = Utils::getRandom(1000);
    // The first kind whose threshold exceeds r decides. With thresholds {100, 150, 200} and kind 2
    // picked, r = 120 drops kind 2; r = 50 falls in kind 1's band and gives 0; r of 200 or more
    // gives 0.
    for (int kind = 1; kind <= kKinds; ++kind)
        if (r < item(rule->random, static_cast<std::size_t>(kind - 1))) return kind == picked ? picked : 0;
    return 0;
}

int RandomDropManager::getRandomRewardValue(int type, const CitizenInfo& citizen) {
    const RandomDropRule* rule = XMLInfo::getRandomDrop(citizen.getCitizenType());
    if (rule == nullptr) return 0;
    // The amount scales with the number of floors in the tower now, not with the resident's own
    // floor.
    const int floors = static_cast<int>(General::floorInfoMap.size());
    AppShellInterface& shell = ControllerSetup::shell();
    switch (type) {
    case 1:
        shell.playAudioClip("orderFinished.wav");
        return dropAmount(configOr("RANDOM_COINS", 5), floors, drawBetween(rule->coins));
    case 2:
        shell.playAudioClip("congrats.wav");
        return dropAmount(0, floors, drawBetween(rule->gems));
    case 3:
        shell.playAudioClip("congrats.wav");
        return dropAmount(configOr("RANDOM_GOODS", 10), floors, drawBetween(rule->goods));
    default:
        return 0;
    }
}

void RandomDropManager::reward(int citizenId) {
    UserInfo& user = General::userInfo[0];
    auto it = user.randomDropMap.find(citizenId);
    if (it == user.randomDropMap.end()) return;
    std::unique_ptr<Random_Reward> drop = std::move(it->second);
    user.randomDropMap.erase(it);
    // A kind outside coins, gems and goods (only a damaged save has one) pays
    // and shows nothing; the drop is dropped all the same.
    if (!drop || drop->type < 1 || drop->type > kKinds) return;
    MenuManage* menu = MenuManage::getInstance();
    switch (drop->type) {
    case 1:
        // Coins are set through the setter as a new total; gems are added; goods are also set as a
        // new total.
        menu->setUserCoins(drop->value + user.coins);
        break;
    case 2:
        menu->addUserGems(drop->value);
        break;
    default:
        menu->setUserGoods(user.goods + drop->value, 0);
        break;
    }
    // The burst shows only when the scene exists and still has a view for the drop's floor;
    // payment has already happened either way.
    if (MainView* scene = MainView::instanceIfMade())
        if (FloorView* floor = scene->floorView(drop->floorNum))
            if (floor->floorBar()) floor->floorBar()->addCelectionAnimation(drop->value, drop->type);
    // A resident who left meanwhile has nothing to stamp.
    auto citizen = General::CitizenInfoMap.find(citizenId);
    // The collected kind's clock restarts at the tap, so its cooldown counts from collection.
    if (citizen != General::CitizenInfoMap.end() && citizen->second)
        citizen->second->randomTime[drop->type] = static_cast<int>(ModelClock::get().now());
    QYGameAnalytics::getInstance().event(1, platform::Value::Dictionary{{"count", 1},
                                                                        {"type", std::to_string(drop->type)},
                                                                        {"value", drop->value}});
}

void RandomDropManager::removeFloorRandom(int floorNum) {
    auto& drops = General::userInfo[0].randomDropMap;
    // erase returns the next iterator, which keeps the walk valid; null entries are kept.
    for (auto it = drops.begin(); it != drops.end();) {
        if (it->second && it->second->floorNum == floorNum)
            it = drops.erase(it);
        else
            ++it;
    }
}
