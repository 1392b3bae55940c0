/*
 * Keeps one offer-wall manager per class name in a process-wide map, made on the first getInstance
 * and handed out as the same pointer afterwards, and gives subclasses the shared last steps of
 * their requests. A pending completion is moved out and cleared before it runs, so it runs at most
 * once and may start a new request that stores its own. A credited spend sets the cost to 0, calls
 * the spend completion, then adds the points as gems.
 */
#include "money/AdBaseManager.h"

#include "money/DomobManager.h"
#include "money/LiMeiManager.h"
#include "money/YoumiManager.h"

#include "model/MenuManage.h"

#include <algorithm>
#include <climits>
#include <map>

namespace {

// A function-local static, so the map exists on first use; it owns every manager until
// resetForTests or process exit.
std::map<std::string, std::unique_ptr<AdBaseManager>>& registry() {
    static std::map<std::string, std::unique_ptr<AdBaseManager>> managers;
    return managers;
}

std::unique_ptr<AdBaseManager> make(const std::string& className) {
    if (className == "LiMeiManager") return std::make_unique<LiMeiManager>();
    if (className == "DomobManager") return std::make_unique<DomobManager>();
    if (className == "YoumiManager") return std::make_unique<YoumiManager>();
    return nullptr;
}

} // namespace

// A name make does not know gives nullptr and stores nothing, so each later call with it tries
// again.
AdBaseManager* AdBaseManager::getInstance(const std::string& className) {
    auto& managers = registry();
    auto found = managers.find(className);
    if (found != managers.end()) return found->second.get();
    std::unique_ptr<AdBaseManager> manager = make(className);
    if (!manager) return nullptr;
    return managers.emplace(className, std::move(manager)).first->second.get();
}

// Every pointer getInstance handed out dangles after this.
void AdBaseManager::resetForTests() {
    registry().clear();
}

// For example -5 gives 0 and 3000000000 gives 2147483647.
unsigned AdBaseManager::clampPoints(long long points) {
    return static_cast<unsigned>(std::clamp<long long>(points, 0, INT_MAX));
}

void AdBaseManager::credit(unsigned points) {
    cost_ = 0;
    finishSpend(std::nullopt, points);
    MenuManage::getInstance()->addUserGems(points);
}

void AdBaseManager::finishLoad(std::optional<std::string> error, unsigned points) {
    // Cleared before the call, so a completion that asks for new points does not have its own
    // completion wiped afterwards.
    Completion done = std::move(loadPointsBlock);
    loadPointsBlock = nullptr;
    if (done) done(std::move(error), points);
}

void AdBaseManager::finishSpend(std::optional<std::string> error, unsigned points) {
    Completion done = std::move(costScoreBlock);
    costScoreBlock = nullptr;
    if (done) done(std::move(error), points);
}
