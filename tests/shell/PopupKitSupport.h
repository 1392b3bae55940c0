/*
 * Shared fixture for the popup tests. TestScene acts as the global host that panels register with
 * and report to: it keeps their stack, counts cleanup calls, and records closes and button events.
 * PopupKitTest starts a headless host and writes each picture the kit loads into a temporary
 * bundle. It then points QYGlobal and MusicEngine at those folders and at a recording sound
 * engine, and builds the scene last. Tests call start first, then show panels through the scene,
 * advance time and tap. The destructor undoes the global state in a set order.
 */
#pragma once

#include "ShellTestSupport.h"

#include "shell/AlertView.h"
#include "controller/EventDelegate.h"
#include "shell/ImageCache.h"
#include "shell/MusicEngine.h"
#include "shell/PopView.h"
#include "shell/PopViewDelegate.h"
#include "shell/PopViewHost.h"
#include "shell/QYGlobal.h"
#include "shell/ShellTesting.h"

#include "ui/RecordingSoundEngine.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

// Stands in for the tower scene: a root view filling the window, the panel
// stack, and the scene's answer to a closing panel (pop it, show the one
// below with its dim view, note the close).
class TestScene : public PopViewHost, public PopViewDelegate, public EventDelegate {
  public:
    // Registers itself as the global PopViewHost so panels made afterwards find this scene. The
    // root takes the window's bounds so whatever is added to it covers the screen.
    explicit TestScene(ui::Window& window) {
        root = ui::make<ui::View>(window.bounds());
        root->setBackgroundColor({0.85, 0.9, 0.95, 1}); // a plain light background
        window.addSubview(root);
        PopViewHost::setInstance(this);
    }
    // Clears the global host only if it still points here, so a scene that registered later is
    // left in place.
    ~TestScene() override {
        if (PopViewHost::getInstance() == this) PopViewHost::setInstance(nullptr);
    }

    ui::ViewPtr controllerView() override { return root; }
    // Returned by reference: the scene never pushes onto it itself, and the panel code reached
    // through show fills it.
    std::vector<std::shared_ptr<PopView>>& viewList() override { return stack; }
    // Plain counters, so tests can assert how many times a close asked for each cleanup.
    void removeTouchFrame() override { ++touchFrameRemovals; }
    void hideWaiting() override { ++waitingHidden; }

    void buttonEventDelegate(const ButtonInfoPtr& info) override { events.push_back(info); }

    // Finds the panel by identity and erases it only if present. The new top panel, if there is
    // one, is unhidden together with its dim parent view, undoing the hiding done when another
    // panel opened over it.
    void PopViewClosed(PopView& panel) override {
        closedTags.push_back(panel.tag());
        auto it = std::find_if(stack.begin(), stack.end(), [&](const auto& p) { return p.get() == &panel; });
        if (it != stack.end()) stack.erase(it);
        if (!stack.empty()) {
            stack.back()->setHidden(false);
            if (stack.back()->parentView()) stack.back()->parentView()->setHidden(false);
        }
    }

    // What -[MainView showBoxWithInfo:tag:] does for a panel class.
    template <typename Panel> std::shared_ptr<Panel> show(int tag, const platform::Value& info = {}) {
        // Panel must be constructible from a platform::Value. The delegate is set before pop so
        // the panel's close and button events reach this scene.
        auto panel = ui::make<Panel>(info);
        panel->setTag(tag);
        panel->setDelegate(this);
        panel->pop();
        return panel;
    }

    ui::ViewPtr root;
    std::vector<std::shared_ptr<PopView>> stack;
    // Tags in the order the panels closed.
    std::vector<int> closedTags;
    // Button records handed over by panels, kept by pointer so tests can compare identity.
    std::vector<ButtonInfoPtr> events;
    int touchFrameRemovals = 0;
    int waitingHidden = 0;
};

// A headless host with the kit's art in a temporary bundle, the global
// helpers pointed at it and a recording sound engine.
struct PopupKitTest : HeadlessTest {
    // One picture to write: file name, pixel size and a flat fill colour.
    struct Art {
        const char* name;
        int width, height;
        ui::Color color;
    };
    // Every picture the kit names, in colours that tell them apart on a screenshot.
    static constexpr Art kArt[] = {
        {"qy_btn_close1.png", 40, 30, {0.8, 0.1, 0.1, 1}},
        {"qy_btn_close2.png", 40, 30, {0.5, 0.0, 0.0, 1}},
        {"qy_box_show_board.png", 60, 60, {0.95, 0.85, 0.6, 1}},
        {"qy_box_shadow_floor.png", 314, 20, {0.3, 0.3, 0.3, 1}},
        {"qy_box_coment_title.png", 60, 30, {0.6, 0.3, 0.1, 1}},
        {"qy_box_coment_bottom1.png", 60, 30, {0.6, 0.3, 0.1, 1}},
        {"qy_box_coment_bkg.png", 20, 20, {0.9, 0.7, 0.4, 1}},
        {"qy_alert_bkg_title.png", 60, 60, {1, 1, 1, 1}},
        {"qy_alert_bkg_bottom.png", 60, 22, {0.85, 0.85, 0.85, 1}},
        {"qy_seperateLine.png", 20, 2, {0.5, 0.5, 0.5, 1}},
        {"qy_btn_blue1.png", 100, 40, {0.1, 0.4, 0.9, 1}},
        {"qy_btn_blue2.png", 100, 40, {0.0, 0.2, 0.6, 1}},
        {"qy_btn_disabled1.png", 100, 40, {0.6, 0.6, 0.6, 1}},
        {"qy_btn_disabled2.png", 100, 40, {0.4, 0.4, 0.4, 1}},
        {"qy_show_gems.png", 20, 20, {0.1, 0.8, 0.3, 1}},
    };

    // screenHeight picks the short (480) or tall (568) screen, always 320 wide at scale 1. The art
    // is written and the globals are set up before the scene, so anything that loads images or
    // plays sounds finds them. MusicEngine gets empty music and sound queries, which read as on,
    // and a started game, so clips play.
    void start(double screenHeight = 480) {
        startHost({{320, screenHeight}, 1});
        std::filesystem::create_directories(dirs.bundle() / QYGlobal::kArtFolder);
        for (const Art& art : kArt)
            writePng(dirs.bundle() / QYGlobal::kArtFolder / art.name, art.width, art.height, art.color);
        QYGlobal::Setup setup;
        setup.paths = platform::Paths(dirs.bundle(), dirs.home());
        QYGlobal::setSetup(setup);
        MusicEngine::setSetup({sound, {}, {}, [] { return true; }});
        scene = std::make_unique<TestScene>(host->window());
    }
    // The scene goes first so it unregisters as host while the shell is still set up. The guide
    // query, the image cache and the shell globals are then cleared so the next test starts clean.
    ~PopupKitTest() override {
        scene.reset();
        AlertView::setNeedGuide({});
        ImageCache::resetForTests();
        resetShellForTests();
    }

    // Converts the view's origin into window coordinates and keeps the view's own size, so the
    // result matches the screen only while nothing scales the view.
    ui::Rect frameInWindow(const ui::View& view) {
        ui::Point origin = view.convertPoint({0, 0}, nullptr);
        return ui::Rect(origin, view.frame().size);
    }
    // Taps through the host at that window point, so the tap goes through hit testing and touch
    // locking like a real touch.
    void tapCenterOf(const ui::View& view) { host->tap(frameInWindow(view).center()); }

    TempDirs dirs;
    std::shared_ptr<ui::RecordingSoundEngine> sound = std::make_shared<ui::RecordingSoundEngine>();
    std::unique_ptr<TestScene> scene;
};

} // namespace shelltest
