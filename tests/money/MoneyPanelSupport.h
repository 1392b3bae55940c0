#pragma once

#include "panels/GameBridge.h"
#include "panels/PanelTestSupport.h"

#include "money/MoneyManager.h"

#include "controller/EventDelegate.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace moneytest {

// Keeps every ButtonInfo the scene hands on, then passes it to the next delegate.
struct Recorder : EventDelegate {
    explicit Recorder(EventDelegate& next) : next(next) {}
    void buttonEventDelegate(const ButtonInfoPtr& info) override {
        infos.push_back(info);
        next.buttonEventDelegate(info);
    }
    EventDelegate& next;
    std::vector<ButtonInfoPtr> infos;
};

// Renders the window; with TOWER_SCREENSHOT_DIR set also keeps it as a PNG.
inline void shoot(ui::HeadlessHost& host, const std::string& name) {
    host.advance(0.5);
    host.render();
    if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
        host.compositor().writePng(std::string(dir) + "/" + name + ".png");
}

// The scene with the money panels registered, the model and controller
// bridged to it (a player with 100,000 coins and goods).
struct MoneyPanelTest : paneltest::PanelTest {
    void SetUp() override {
        PanelTest::SetUp();
        registerMoney();
        resetMoneyForTests();
        game = std::make_unique<paneltest::GameBridge>(*scene, host->runLoop(), dirs.home());
    }
    void TearDown() override {
        game.reset();
        resetMoneyForTests();
        PanelTest::TearDown();
    }
    void shoot(const std::string& name) { moneytest::shoot(*host, name); }

    std::unique_ptr<paneltest::GameBridge> game;
};

} // namespace moneytest
