#pragma once

#include "ShellTestSupport.h"

#include "shell/FloorBarView.h"
#include "shell/FloorView.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/MusicEngine.h"
#include "shell/QYGlobal.h"
#include "shell/SceneRandom.h"
#include "shell/ShellTesting.h"

#include "controller/EventDelegate.h"
#include "controller/OCCitizenInfo.h"
#include "controller/OCFloorInfo.h"

#include "model/Utils.h"
#include "model/XMLInfo.h"

#include "ui/RecordingSoundEngine.h"
#include "ui/Window.h"

#include "platform/Paths.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

// The colour of one pixel of an image (opaque art), as 0-255 values.
inline std::array<int, 3> imagePixel(const ui::Image& image, int x, int y) {
    cairo_surface_t* surface = image.surface();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    auto argb = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    return {static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff),
            static_cast<int>(argb & 0xff)};
}

// Stands in for the controller: keeps every event the scene hands on.
struct RecordingDelegate : EventDelegate {
    void buttonEventDelegate(const ButtonInfoPtr& info) override { events.push_back(info); }
    std::vector<int> codes() const {
        std::vector<int> list;
        for (const auto& e : events)
            list.push_back(e->buttonIndex());
        return list;
    }
    std::vector<ButtonInfoPtr> events;
};

// The bundle's tables in Chinese over a throw-away home, read once for a
// whole suite (from SetUpTestSuite, let go in TearDownTestSuite).
struct BundleTables {
    static void load() {
        dirs = new TempDirs;
        Utils::setPaths(TOWER_BUNDLE_DIR, dirs->home().string());
        XMLInfo::setKey("");
        XMLInfo::setLanguage("zh-Hans");
        XMLInfo::loadAllXml();
    }
    static void unload() {
        XMLInfo::clearAllXml();
        Utils::setPaths("", "");
        delete dirs;
        dirs = nullptr;
    }
    static inline TempDirs* dirs = nullptr;
};

// The tower scene on a headless screen over the built bundle's art, with a
// recording delegate and sound engine. The setup's answers are the fixture's
// flags: not initialised, floors with their own art, no visit.
struct SceneTest : HeadlessTest {
    void start(double height = 480, double scale = 1) {
        startHost({{320, height}, scale});
        QYGlobal::Setup global;
        global.paths = platform::Paths(TOWER_BUNDLE_DIR, dirs.home());
        QYGlobal::setSetup(global);
        MusicEngine::setSetup({sound, {}, {}, [] { return true; }});
        root = ui::make<ui::View>(host->window().bounds());
        host->window().addSubview(root);
        MainView::Setup setup;
        setup.controllerView = [this] { return root; };
        setup.isInited = [this] { return inited; };
        setup.isFloorImageLoadFromDefaultImage = [this] { return defaultArt; };
        setup.isOtherScenseCreating = [this] { return visiting; };
        MainView::setSetup(setup);
        scene = MainView::getInstance();
        root->addSubview(scene);
        scene->setDelegate(&delegate);
    }
    ~SceneTest() override { resetShellForTests(); }

    static OCFloorInfoPtr floorInfo(int number, int sysId, int type, const std::string& name = "",
                                    int isActive = 1) {
        auto info = std::make_shared<OCFloorInfo>();
        info->setFloorId(number);
        info->setFloorNum(number);
        info->setSysId(sysId);
        info->setType(type);
        info->setName(name);
        info->setIsActive(isActive);
        return info;
    }
    // A resident with the bundle's parts of the first look.
    static OCCitizenInfoPtr resident(int id) {
        auto info = std::make_shared<OCCitizenInfo>();
        info->setCitizenId(id);
        info->setHat(101);
        info->setHead(201);
        info->setEyes(301);
        info->setMouth(401);
        info->setBody(501);
        info->setArm(601);
        info->setLeg(701);
        info->setDecorate(803);
        return info;
    }
    // The hall on 1, a warehouse on 2, a house on 3, a shop on 4, a rough floor on 5.
    void addFiveFloors() {
        scene->addFloor(floorInfo(1, 1001, 1, "大堂"));
        scene->addFloor(floorInfo(2, 4001, 4, "仓库"));
        scene->addFloor(floorInfo(3, 5001, 5, "公寓"));
        scene->addFloor(floorInfo(4, 6001, 6, "便利店"));
        scene->addFloor(floorInfo(5, 2001, 2, "毛坯"));
    }
    // Lets the art queues finish and their results arrive.
    void drainQueues() {
        FloorView::floorQueue().waitIdle();
        scene->citizenDownloadQueue().waitIdle();
        host->runLoop().runReady();
    }

    TempDirs dirs;
    std::shared_ptr<ui::RecordingSoundEngine> sound = std::make_shared<ui::RecordingSoundEngine>();
    ui::ViewPtr root;
    std::shared_ptr<MainView> scene;
    RecordingDelegate delegate;
    bool inited = false;
    bool defaultArt = false;
    bool visiting = false;
};

} // namespace shelltest
