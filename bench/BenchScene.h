// The player's scene on a 320 × 568 headless screen at scale 2, over a
// throw-away home folder, for the benchmarks that measure the scene or a
// panel on it.
#pragma once

#include "shell/MainView.h"
#include "shell/QYGlobal.h"
#include "shell/ShellTesting.h"

#include "ui/HeadlessHost.h"
#include "ui/Window.h"

#include "platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// Builds the scene in a fresh home made by mkdtemp. The global setup points the paths at the
// bundle and that home, and MainView's setup is set before getInstance builds the shared scene and
// adds it under a root view that fills the window. The setup's controllerView lambda captures
// this, so copying is deleted. The destructor resets the shell, then removes the home, ignoring
// any error.
struct BenchScene {
    ui::HeadlessHost host{{{320, 568}, 2}};
    std::filesystem::path home;
    ui::ViewPtr root;
    std::shared_ptr<MainView> scene;

    BenchScene() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tower-bench-XXXXXX").string();
        home =
            mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::temp_directory_path();
        QYGlobal::Setup global;
        global.paths = platform::Paths(TOWER_BUNDLE_DIR, home);
        QYGlobal::setSetup(global);
        root = ui::make<ui::View>(host.window().bounds());
        host.window().addSubview(root);
        MainView::Setup setup;
        setup.controllerView = [this] { return root; };
        setup.isInited = [] { return false; };
        setup.isFloorImageLoadFromDefaultImage = [] { return false; };
        MainView::setSetup(setup);
        scene = MainView::getInstance();
        root->addSubview(scene);
    }
    ~BenchScene() {
        resetShellForTests();
        std::error_code error;
        std::filesystem::remove_all(home, error);
    }
    BenchScene(const BenchScene&) = delete;
    BenchScene& operator=(const BenchScene&) = delete;
};
