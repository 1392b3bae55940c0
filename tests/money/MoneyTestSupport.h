#pragma once

#include "controller/NetTestSupport.h"

#include "money/IAPManager.h"
#include "money/IAPRewardManager.h"
#include "money/MoneyManager.h"

#include "services/ScriptedPurchaseLayer.h"

#include <string>
#include <vector>

namespace moneytest {

inline platform::Value parse(const std::string& json) {
    return platform::Value::fromJson(json).value_or(platform::Value());
}

inline bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The controller against a GameServer with the money library's own
// services: the receipt queue, the discount offers and the trade numbers,
// and a scripted purchase layer connected to the queue.
class MoneyNetTest : public NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        resetMoneyForTests();
        ControllerSetup setup = ControllerSetup::current();
        setup.money = &manager;
        ControllerSetup::install(std::move(setup));
        connectPurchaseLayer(layer);
    }
    void TearDown() override {
        resetMoneyForTests();
        NetTest::TearDown();
    }

    // The requests of that action sent since loginNow(), their data only.
    std::vector<platform::Value> sentData(int action) const {
        std::vector<platform::Value> out;
        for (const auto& sent : sentSince())
            for (int a : sent.actions)
                if (a == action) out.push_back(sent.data[std::to_string(action)]);
        return out;
    }
    platform::Value queue() { return IAPManager::getInstance().allOrders(); }

    MoneyManager manager;
    ScriptedPurchaseLayer layer;
};

} // namespace moneytest

namespace moneytest {

// The controller with the money library's services, no server.
class MoneyTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        resetMoneyForTests();
        ControllerSetup setup = ControllerSetup::current();
        setup.money = &manager;
        ControllerSetup::install(std::move(setup));
    }
    void TearDown() override {
        resetMoneyForTests();
        ControllerTest::TearDown();
    }

    MoneyManager manager;
};

} // namespace moneytest
