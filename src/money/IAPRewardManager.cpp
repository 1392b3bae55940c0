#include "money/IAPRewardManager.h"

#include "controller/ControllerSetup.h"
#include "controller/LocalTime.h"

#include "model/General.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <cmath>
#include <memory>

using platform::Value;

namespace {

std::unique_ptr<IAPRewardManager>& instance() {
    static std::unique_ptr<IAPRewardManager> manager;
    return manager;
}

std::int64_t nowSeconds() {
    return static_cast<std::int64_t>(std::floor(ControllerSetup::clock().now()));
}

std::shared_ptr<platform::UserDefaults> defaults() {
    return ControllerSetup::defaults();
}

} // namespace

IAPRewardManager& IAPRewardManager::getInstance() {
    auto& manager = instance();
    if (!manager) {
        manager.reset(new IAPRewardManager());
        manager->init();
    }
    return *manager;
}

void IAPRewardManager::resetForTests() {
    instance().reset();
}

void IAPRewardManager::init() {
    items_ = allLocalItems();
    current_.reset();
    finishTime_ = 0;
    auto store = defaults();
    if (!store) return;
    Value currentId = store->get(kCurrentKey);
    if (!currentId.isNull()) {
        for (const auto& [key, item] : items_)
            if (key == currentId.stringValue()) current_ = item;
    }
    finishTime_ = store->get(kFinishedKey).longLongValue();
}

std::vector<std::pair<std::string, IAPRewardItem>> IAPRewardManager::allLocalItems() {
    std::vector<std::pair<std::string, IAPRewardItem>> out;
    auto store = defaults();
    if (!store) return out;
    Value stored = store->get(kItemsKey);
    if (stored.isNull()) return out;
    if (!stored.isDictionary()) {
        platform::Log::error("the stored discount offers are not a dictionary; starting with none");
        return out;
    }
    for (const auto& [key, archive] : stored.dictionary()) {
        std::optional<IAPRewardItem> item = IAPRewardItem::initWithCoder(archive);
        if (!item) {
            platform::Log::error("an unreadable stored discount offer " + key + " was dropped");
            continue;
        }
        out.emplace_back(key, *item);
    }
    return out;
}

void IAPRewardManager::save() {
    auto store = defaults();
    if (!store) return;
    Value archived = Value::Dictionary{};
    for (const auto& [key, item] : items_)
        archived.set(key, item.encodeWithCoder());
    store->set(kItemsKey, archived);
    store->synchronize();
}

void IAPRewardManager::addItem(const IAPRewardItem& item) {
    std::string key = std::to_string(item.iapID);
    bool replaced = false;
    for (auto& [k, stored] : items_)
        if (k == key) {
            stored = item;
            replaced = true;
        }
    if (!replaced) {
        if (items_.size() >= kMostOffers) {
            platform::Log::error("game server: " + std::to_string(kMostOffers) +
                                 " discount offers are kept already; a new one is refused");
            return;
        }
        items_.emplace_back(key, item);
    }
    save();
    check();
}

bool IAPRewardManager::conditionsHold(const IAPRewardItem& item) const {
    int hour = LocalTime::now().tm_hour;
    float start = item.startTime, end = item.endTime;
    bool inWindow = start < end   ? start <= hour && hour <= end
                    : start > end ? hour >= start || hour <= end
                                  : false;
    if (!inWindow) return false;
    if (static_cast<unsigned>(General::floorInfoMap.size()) < static_cast<unsigned>(item.floor)) return false;
    if (totalPrice_ < static_cast<float>(item.conditionPrice)) return false;
    const UserInfo& user = General::userInfo[0];
    if (user.boxShowCount < item.boxShowCount) return false;
    std::int64_t now = nowSeconds();
    if (now / 86400 - (finishTime_ - kDuration) / 86400 < item.day) return false;
    return user.gems <= item.remainGems;
}

void IAPRewardManager::check() {
    if (isReward() || items_.empty()) return;
    for (const auto& [key, item] : items_) {
        if (!conditionsHold(item)) continue;
        startReward(kDuration, item);
        return;
    }
}

void IAPRewardManager::startReward(std::int64_t seconds, const IAPRewardItem& item) {
    if (isReward()) return;
    finishTime_ = nowSeconds() + seconds;
    current_ = item;
    auto store = defaults();
    if (!store) return;
    store->set(kFinishedKey, finishTime_);
    store->set(kCurrentKey, std::to_string(item.iapID));
    store->synchronize();
}

std::int64_t IAPRewardManager::remainTime() {
    std::int64_t now = nowSeconds();
    std::int64_t diff = finishTime_ - now;
    if (diff > kDuration) {
        finishTime_ = now + kDuration;
        if (auto store = defaults()) {
            store->set(kFinishedKey, finishTime_);
            store->synchronize();
        }
        diff = kDuration;
    }
    if (!current_) return -1;
    if (diff <= 0) finishReward();
    return diff;
}

void IAPRewardManager::finishReward() {
    if (current_) {
        std::string key = std::to_string(current_->iapID);
        std::erase_if(items_, [&](const auto& entry) { return entry.first == key; });
    }
    current_.reset();
    if (auto store = defaults()) store->remove(kCurrentKey);
    save();
}
