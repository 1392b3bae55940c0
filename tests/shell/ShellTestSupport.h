#pragma once

#include "ui/Application.h"
#include "ui/Canvas.h"
#include "ui/HeadlessHost.h"
#include "ui/Image.h"
#include "ui/UiTestSupport.h" // the ui library's test helpers (tests/ui)

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace shelltest {

// A temporary bundle and home (with Documents) removed at the end.
class TempDirs {
  public:
    TempDirs() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tower-shell-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        root_ = pattern;
        std::filesystem::create_directories(bundle());
        std::filesystem::create_directories(documents());
    }
    ~TempDirs() {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    TempDirs(const TempDirs&) = delete;
    TempDirs& operator=(const TempDirs&) = delete;

    std::filesystem::path bundle() const { return root_ / "bundle"; }
    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path documents() const { return root_ / "home" / "Documents"; }

  private:
    std::filesystem::path root_;
};

// A PNG of one colour, `width` × `height` pixels.
inline ui::ImagePtr solidImage(int width, int height, ui::Color color) {
    return ui::Image::draw({static_cast<double>(width), static_cast<double>(height)}, 1,
                           [&](ui::Canvas& c) { c.fillRect(ui::Rect(0, 0, width, height), color); });
}

inline void writePng(const std::filesystem::path& path, int width, int height,
                     ui::Color color = {1, 0, 0, 1}) {
    if (!solidImage(width, height, color)->writePng(path.string()))
        throw std::runtime_error("cannot write " + path.string());
}

inline std::string pngBytes(int width, int height, ui::Color color = {1, 0, 0, 1}) {
    return uitest::pngBytesOf(solidImage(width, height, color)->surface());
}

// A decompression bomb: `width` × `height` pixels of one bit, all clear, a
// few kilobytes as a file (4096 × 4096: about 10 KB) that a reader unpacks
// into four bytes a pixel (64 MiB).
inline std::string sparsePngBytes(int width, int height) {
    cairo_surface_t* bits = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
    std::string bytes = uitest::pngBytesOf(bits);
    cairo_surface_destroy(bits);
    return bytes;
}

// A headless window on a virtual clock, fresh for every test, whose screen
// the test chooses.
struct HeadlessTest : uitest::UiTest {
    void startHost(ui::HeadlessHost::Options options = {}) {
        host.reset();
        ui::Application::resetForTesting();
        host = std::make_unique<ui::HeadlessHost>(options);
    }
};

} // namespace shelltest
