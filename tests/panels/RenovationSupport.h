#pragma once

#include "GameBridge.h"
#include "PanelTestSupport.h"

#include "panels/FloorNotifyView.h"
#include "panels/RenovationView.h"

#include "controller/HouseStruct.h"
#include "controller/ShopStruct.h"
#include "controller/WarehouseStruct.h"

#include "shell/ImageCache.h"

#include "model/EventManage.h"
#include "model/FloorInfo.h"
#include "model/FloorManage.h"
#include "model/General.h"

#include "testserver/TestServer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace paneltest {

// The game bridge with the renovation codes of the controller's switch: 43
// is a kind chosen on the renovation list (event 2005), 78 a kind chosen on
// the chooser (event 2029); both point the data at the value.
class RenovationBridge : public GameBridge {
  public:
    RenovationBridge(MainView& scene, platform::RunLoop& loop, const std::filesystem::path& home)
        : GameBridge(scene, loop, home), scene_(scene) {}
    void showFloorNotifyWith(const platform::Value& list) override { scene_.showFloorNotifyWith(list); }
    void buttonEventDelegate(const ButtonInfoPtr& info) override {
        int value = info->value();
        int event = info->buttonIndex() == 43 ? 2005 : info->buttonIndex() == 78 ? 2029 : 0;
        if (event == 0) return GameBridge::buttonEventDelegate(info);
        events.emplace_back(info->buttonIndex(), value);
        EventManage::receiverEvent(event, 1, nullptr, &value);
    }

  private:
    MainView& scene_;
};

// Rows of the renovation panel and its data, as the controller's builder makes them.
struct RenovationRows {
    static platform::Value shop(int sysId, int lockType, int need = 0, int money = 0,
                                const std::string& name = "便利店") {
        auto row = std::make_shared<ShopStruct>();
        row->sysId = sysId;
        row->name = name;
        row->goods = 1200;
        row->time = 5400;
        row->income = 15000;
        row->need = need;
        row->money = money;
        row->original = money;
        row->lockType = lockType;
        return platform::Value::object(row);
    }
    // A limited-time kind ending `left` seconds after `now`.
    static platform::Value active(int sysId, int original, int sale, int left, std::int64_t now,
                                  platform::Value icons, bool isFree = false) {
        auto row = std::make_shared<ShopStruct>();
        row->sysId = sysId;
        row->name = "限时店";
        row->lockType = 5;
        row->money = original;
        row->original = original;
        row->isActive = true;
        row->sale = sale;
        row->endTime = static_cast<int>(now + left);
        row->isFree = isFree;
        row->iconPositions = std::move(icons);
        return platform::Value::object(row);
    }
    static platform::Value house(int sysId, int gems, int coins, int beds = 4, int owned = 2) {
        auto row = std::make_shared<HouseStruct>();
        row->sysId = sysId;
        row->name = "公寓";
        row->citizenNum = beds;
        row->gems = gems;
        row->coins = coins;
        row->owned = owned;
        return platform::Value::object(row);
    }
    static platform::Value warehouse(int coins, int good = 15000) {
        auto row = std::make_shared<WarehouseStruct>();
        row->sysId = 4001;
        row->name = "仓库";
        row->good = good;
        row->coins = coins;
        return platform::Value::object(row);
    }
    static platform::Value data(int type, platform::Value shops,
                                platform::Value houses = platform::Value::Array{},
                                platform::Value storage = platform::Value::Array{},
                                platform::Value active = platform::Value::Array{}) {
        return platform::Value::Dictionary{{"shop", std::move(shops)},
                                           {"house", std::move(houses)},
                                           {"storage", std::move(storage)},
                                           {"activeShop", std::move(active)},
                                           {"type", type}};
    }
};

// The panel tests of the renovation screens: the previews' queue is let
// finish before the scene goes. On request the art host is a local server
// (scale-2 art), or the model and controller stand under the scene with a
// tower of a hall and a rough floor 2.
struct RenovationTest : PanelTest, RenovationRows {
    void TearDown() override {
        drain();
        game.reset();
        PanelTest::TearDown();
    }
    void useArtServer() {
        ASSERT_TRUE(server.start());
        ImageCache::setSetup({std::filesystem::path(TOWER_BUNDLE_DIR) / "art",
                              dirs.documents(),
                              server.baseUrl() + "/res/",
                              [] { return 2.0; },
                              {},
                              {}});
    }
    static std::string artPath(int sysId) { return "/res//hd/Floors/" + std::to_string(sysId) + "_f@2x.png"; }
    void startGame() {
        game = std::make_unique<RenovationBridge>(*scene, host->runLoop(), dirs.home());
        General::floorInfoMap[1].reset(FloorInfo::getFinishFloorInfo(1, 1001, 1));
        General::floorInfoMap[2].reset(FloorInfo::getNewFloorInfo(2, 2));
        FloorManage::getInstance()->createFloor(General::floorInfoMap[2].get());
    }
    void tapRoughFloor() {
        FloorManage::getInstance()->getFloorObject(2)->onEventHandle(1, nullptr, nullptr);
    }
    // The preview and picture queues finish and their results arrive.
    void drain() {
        RenovationView::downloadQueue().waitIdle();
        FloorNotifyView::pictureQueue().waitIdle();
        host->runLoop().runReady();
    }
    std::shared_ptr<RenovationView> openRenovation(const platform::Value& info) {
        auto panel = open<RenovationView>(RenovationView::kTag, info);
        drain();
        return panel;
    }
    template <typename Cell = RenovationCell>
    std::shared_ptr<Cell> cell(const RenovationView& panel, int row) {
        return std::dynamic_pointer_cast<Cell>(panel.tableView()->cellForRowAtIndexPath({0, row}));
    }
    // Renders the screen; with TOWER_SCREENSHOT_DIR set the picture is kept there.
    void shoot(const std::string& name) {
        host->advance(0.5);
        host->render();
        if (const char* dir = std::getenv("TOWER_SCREENSHOT_DIR"))
            host->compositor().writePng(std::string(dir) + "/" + name + ".png");
    }
    long plays(const std::string& clip) const {
        auto effects = sound->effects();
        return std::count(effects.begin(), effects.end(), clip);
    }

    testserver::TestServer server;
    std::unique_ptr<RenovationBridge> game;
};

} // namespace paneltest
