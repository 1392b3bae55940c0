#pragma once

#include "../platform/LogCapture.h"
#include "../platform/TempDir.h"

#include "controller/FileWriteQueue.h"

#include "shell/QYGlobal.h"
#include "shell/ShellTesting.h"
#include "ui/Application.h"
#include "ui/Canvas.h"
#include "ui/Image.h"

#include "platform/ManualClock.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The global helpers over a fresh bundle and home in a temporary folder, a
// manual clock and a 320 × 480 screen at scale 1; log lines are collected.
class GlobalTest : public ::testing::Test {
  protected:
    GlobalTest() {
        resetShellForTests();
        ui::Application::resetForTesting();
        setScreen(480, 1);
        std::filesystem::create_directories(bundle());
        setup({});
    }
    ~GlobalTest() override {
        // What a test left on its way to its files (the keychain's) lands
        // before its folder goes, not in a later test's folder or log.
        FileWriteQueue::getInstance().waitForQueue();
        resetShellForTests();
        ui::Application::resetForTesting();
    }

    std::filesystem::path bundle() const { return root_ / "bundle"; }
    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path documents() const { return home() / "Documents"; }

    void setScreen(double height, double scale) {
        ui::Application::getInstance().setScreen({320, height}, scale);
    }

    // Sets the helpers up over this test's folders and clock, with the given device model.
    void setup(const std::string& deviceModel) {
        QYGlobal::setSetup({platform::Paths(bundle(), home()), &clock_, nullptr, deviceModel});
    }

    // A solid PNG of `width` × `height` pixels in the bundle's art folder.
    void writeArt(const std::string& name, int width, int height) {
        std::filesystem::create_directories(bundle() / QYGlobal::kArtFolder);
        auto image = ui::Image::draw({double(width), double(height)}, 1, [&](ui::Canvas& c) {
            c.fillRect({0, 0, double(width), double(height)}, {0.2, 0.4, 0.6, 1});
        });
        ASSERT_TRUE(image->writePng((bundle() / QYGlobal::kArtFolder / name).string()));
    }

    TempDir root_;
    platform::ManualClock clock_;
    LogCapture log_; // keeps refusals and write failures out of the test output
};
