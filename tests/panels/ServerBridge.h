#pragma once

#include "GameBridge.h"

#include "../controller/LoopWait.h"

#include "controller/ControllerSetup.h"
#include "controller/FileWriteQueue.h"
#include "controller/JsonData.h"
#include "controller/NetManager.h"

#include "platform/Reachability.h"
#include "platform/RunLoop.h"
#include "platform/Settings.h"

#include "testserver/GameServer.h"

#include <fstream>

namespace paneltest {

// The game bridge with the controller's server link talking to a local game
// server (the game host of the settings, also the web host), on a 568-point
// screen at scale 2, always reachable. Made after the scene, dropped before it.
class ServerBridge {
  public:
    ServerBridge(MainView& scene, platform::RunLoop& loop, const std::filesystem::path& home)
        : game(scene, loop, home), loop_(loop) {
        server.start();
        NetManager::resetForTests();
        std::filesystem::path file = home / "panel-net-settings.json";
        {
            platform::Value settings = platform::Value::Dictionary{};
            settings.set("gameHost", server.gameHost());
            settings.set("requestTimeoutSeconds", kTestRequestTimeoutSeconds);
            std::ofstream out(file, std::ios::binary);
            out << settings.toJson();
        }
        ControllerSetup setup = ControllerSetup::current();
        setup.settings = platform::Settings::load(file);
        setup.reachability = &reachability;
        setup.device.keychainUuid = "PANEL-UUID-1";
        setup.device.screenWidth = 320;
        setup.device.screenHeight = 568;
        setup.device.screenScale = 2;
        ControllerSetup::install(std::move(setup));
    }
    ~ServerBridge() {
        NetManager::resetForTests();
        server.stop();
    }

    // Runs the loop until done() holds; false when kLongestWait of real time passed first.
    bool waitUntil(const std::function<bool()>& done) { return waitOnLoop(loop_, done); }
    // Until nothing the game set off is under way (nothingUnderWay).
    bool settle() { return waitUntil(nothingUnderWay); }
    bool login() {
        NetManager::getInstance().login();
        bool ok = settle() && !NetManager::getInstance().token().empty();
        server.clearRequests();
        return ok;
    }
    // The requests that carried that action.
    std::vector<testserver::GameRequest> requestsOf(const std::string& code) const {
        std::vector<testserver::GameRequest> out;
        for (auto& request : server.requests())
            for (const auto& action : request.actions)
                if (action == code) out.push_back(request);
        return out;
    }

    testserver::GameServer server;
    platform::ScriptedReachability reachability;
    GameBridge game;

  private:
    platform::RunLoop& loop_;
};

} // namespace paneltest
