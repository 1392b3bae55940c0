#include "controller/ServerGrants.h"

#include "controller/AnswerLists.h"
#include "controller/ControllerSetup.h"
#include "controller/JsonData.h"

#include "platform/UserDefaults.h"

using platform::Value;

namespace {

Value listOf(const Value& ids) {
    Value list = Value::Array{};
    for (const auto& [id, ignored] : ids.dictionary())
        list.append(id);
    return list;
}

} // namespace

ServerGrants& ServerGrants::getInstance() {
    static ServerGrants grants;
    return grants;
}

void ServerGrants::resetForTests() {
    getInstance() = ServerGrants();
}

void ServerGrants::add(Value& ids, const std::string& id) {
    ids.set(id, "1");
    while (ids.count() > kMostIds)
        ids.remove(std::string(ids.dictionary().front().first));
}

void ServerGrants::addTo(Value& save) const {
    if (rewards_.count() > 0) save.set(kRewardsKey, listOf(rewards_));
    if (orders_.count() > 0) save.set(kOrdersKey, listOf(orders_));
}

void ServerGrants::readFrom(const Value& save) {
    *this = ServerGrants();
    auto take = [](Value& ids, const Value& list) {
        if (!list.isArray()) return;
        for (std::size_t i = 0; i < list.count(); ++i)
            if (AnswerLists::isIdentifier(list.at(i))) add(ids, list.at(i).stringValue());
    };
    take(rewards_, save[kRewardsKey]);
    take(orders_, save[kOrdersKey]);

    std::shared_ptr<platform::UserDefaults> defaults = ControllerSetup::defaults();
    if (!defaults) return;
    Value old = defaults->get(kOldRewardIdsKey);
    if (old.isNull()) return;
    if (old.isDictionary())
        for (const auto& [id, ignored] : old.dictionary())
            if (!rewards_.contains(id)) add(rewards_, id);
    // Out of the defaults once a save holds them.
    JsonData::getInstance().afterNextSave([] {
        if (std::shared_ptr<platform::UserDefaults> store = ControllerSetup::defaults())
            store->remove(kOldRewardIdsKey);
    });
}
