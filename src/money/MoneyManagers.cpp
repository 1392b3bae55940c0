/*
 * Maps the controller's offer-wall indices to the money library's managers, looked up by name on
 * every call, and forwards each wall call to them. An unknown index makes every call do nothing
 * and makes cost answer 0. A purchase answer arrives as an optional error and a point count and is
 * turned into a success flag and an int.
 */
#include "money/MoneyManagers.h"

#include "money/AdBaseManager.h"

#include <climits>

AdBaseManager* MoneyManagers::wall(int wallType) {
    switch (wallType) {
    case 0:
        return AdBaseManager::getInstance("LiMeiManager");
    case 1:
        return AdBaseManager::getInstance("DomobManager");
    case 2:
        return AdBaseManager::getInstance("YoumiManager");
    default:
        return nullptr;
    }
}

int MoneyManagers::cost(int wallType) {
    AdBaseManager* manager = wall(wallType);
    // The unsigned cost is capped at INT_MAX before the cast, so a cost of 3000000000 comes back
    // as 2147483647, not as a negative int.
    return manager != nullptr ? static_cast<int>(std::min<unsigned>(manager->cost(), INT_MAX)) : 0;
}

void MoneyManagers::loadPoints(int wallType) {
    // The manager's answer carries the points, but it is dropped here.
    if (AdBaseManager* manager = wall(wallType)) manager->loadPoints([](std::optional<std::string>, unsigned) {});
}

void MoneyManagers::enterWall(int wallType) {
    if (AdBaseManager* manager = wall(wallType)) manager->enterWall();
}

void MoneyManagers::purcharse(int wallType, SpendAnswer done) {
    AdBaseManager* manager = wall(wallType);
    if (manager == nullptr) return;
    // done is moved into the answer. Success means no error string, and an empty done is skipped.
    manager->purcharse([done = std::move(done)](std::optional<std::string> error, unsigned points) {
        if (done) done(!error.has_value(), static_cast<int>(points));
    });
}
