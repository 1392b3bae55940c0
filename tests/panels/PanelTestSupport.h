#pragma once

#include "shell/SceneSupport.h"

#include "panels/Panels.h"

#include "shell/GuideSeam.h"
#include "shell/MainView.h"
#include "shell/PanelRegistry.h"
#include "shell/PopView.h"

#include "model/ModelClock.h"
#include "model/Utils.h"
#include "model/XMLInfo.h"

#include "ui/Button.h"
#include "ui/Compositor.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace paneltest {

// The newbie guide as a step the test sets and a list of the steps shown.
struct RecordingGuide {
    bool running = false;
    int step = 0;
    std::vector<int> shown;
    int removals = 0;

    GuideSeam::Guide seam() {
        return {[this] { return running; }, [this] { return step; },
                [this](int s, int) { shown.push_back(s); }, [this] { ++removals; }};
    }
};

// The tower scene on a 568-point screen at scale 2 (unless the test starts
// it otherwise) over the built bundle, with the bundle's text table, the
// panels registered, a recording guide, a still model clock and the scene's
// events recorded.
struct PanelTest : shelltest::SceneTest {
    static void SetUpTestSuite() { shelltest::BundleTables::load(); }
    static void TearDownTestSuite() { shelltest::BundleTables::unload(); }

    void SetUp() override { startPanels(); }
    void startPanels(double height = 568, double scale = 2) {
        start(height, scale);
        ModelClock::install(&clock);
        GuideSeam::setGuide(guide.seam());
        registerPanels();
    }
    void TearDown() override {
        ModelClock::install(nullptr);
        GuideSeam::resetForTests();
        PanelRegistry::resetForTests();
    }

    // Opens the panel of that tag as the scene does for a box; none when it did not open.
    template <typename Panel> std::shared_ptr<Panel> open(int tag, const platform::Value& info) {
        scene->showBoxWithInfo(info, tag);
        auto panel = std::dynamic_pointer_cast<Panel>(scene->getViewWithTag(tag));
        host->advance(PopView::kSlideDuration + 0.01); // slid in: touches are taken again
        return panel;
    }
    // One second of the game: the model's clock and the run loop move together.
    void second() {
        clock.advance(1);
        host->advance(1.0);
    }
    void tap(const ui::View& view) {
        ui::Point origin = view.convertPoint({0, 0}, nullptr);
        host->tap(ui::Rect(origin, view.frame().size).center());
    }
    // The button records the scene handed on, as (code, value).
    std::vector<std::pair<int, int>> sent() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& e : delegate.events)
            out.emplace_back(e->buttonIndex(), e->value());
        return out;
    }
    // The colour of a window point on the last render, as 0-255 values.
    std::array<int, 3> pixel(double x, double y) {
        ui::Compositor& compositor = host->compositor();
        cairo_surface_t* surface = compositor.surface();
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        auto px = static_cast<int>(x * compositor.scale()), py = static_cast<int>(y * compositor.scale());
        auto argb = *reinterpret_cast<const std::uint32_t*>(data + py * stride + px * 4);
        return {static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff),
                static_cast<int>(argb & 0xff)};
    }

    ManualModelClock clock{1700000000};
    RecordingGuide guide;
};

} // namespace paneltest
