/*
 * Gives every test a headless host with its own window, compositor and virtual clock, plus helpers
 * to read rendered pixels and build images. The fixture resets the application singleton before
 * making the host and again after dropping it, so no state carries between tests.
 */
#pragma once

#include "ui/Application.h"
#include "ui/CairoCanvas.h"
#include "ui/HeadlessHost.h"
#include "ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace uitest {

// A headless window on a virtual clock, fresh for every test.
struct UiTest : ::testing::Test {
    explicit UiTest(ui::HeadlessHost::Options options = {}) {
        // Reset first so the new host starts from fresh application state.
        ui::Application::resetForTesting();
        host = std::make_unique<ui::HeadlessHost>(options);
    }
    ~UiTest() override {
        // The host goes before the application is reset, while that state still exists.
        host.reset();
        ui::Application::resetForTesting();
    }

    ui::Window& window() { return host->window(); }
    ui::Compositor& compositor() { return host->compositor(); }
    void advance(double seconds) { host->advance(seconds); }
    // Reads the application's media time, which advance moves forward instead of the wall clock.
    double now() { return ui::Application::getInstance().mediaTime(); }

    // The colour of a pixel of a fresh render, as 0-255 values.
    struct Rgb {
        int r, g, b;
    };
    // Pass render = false to read the last picture without drawing again.
    Rgb pixel(int x, int y, bool render = true) {
        if (render) host->render();
        ui::Color c = compositor().pixel(x, y);
        // Channels run 0..1 and are scaled and rounded, so 0.5 gives lround(127.5) = 128.
        return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                static_cast<int>(std::lround(c.b * 255))};
    }

    std::unique_ptr<ui::HeadlessHost> host;
};

// An image of `size` points drawn by `draw` (over transparency).
inline ui::ImagePtr makeImage(ui::Size size, double scale, const std::function<void(ui::Canvas&)>& draw) {
    return ui::Image::draw(size, scale, draw);
}

inline ui::ImagePtr solidImage(ui::Size size, ui::Color color, double scale = 1) {
    return makeImage(size, scale, [&](ui::Canvas& c) { c.fillRect(ui::Rect({0, 0}, size), color); });
}

// The PNG bytes cairo writes for a surface.
inline std::string pngBytesOf(cairo_surface_t* surface) {
    // The added reference leaves the caller's own reference intact; value_or turns absent PNG data
    // into an empty string.
    return ui::Image::fromSurface(cairo_surface_reference(surface))->pngData().value_or("");
}

} // namespace uitest

// px is evaluated once into p_, so a pixel(...) argument renders only once.
#define EXPECT_RGB(px, R, G, B, tol)                                                                         \
    do {                                                                                                     \
        auto p_ = (px);                                                                                      \
        EXPECT_NEAR(p_.r, R, tol);                                                                           \
        EXPECT_NEAR(p_.g, G, tol);                                                                           \
        EXPECT_NEAR(p_.b, B, tol);                                                                           \
    } while (0)
