#pragma once

#include "ui/ImageView.h"
#include "ui/Window.h"

#include <filesystem>
#include <memory>

// The picture the game opens with, over the whole window, until the tower
// is ready: the bundle's "Loading-568h.png" on the tall screen, else
// "Loading.png" (their "@2x" files on scale 2).
class SplashScreen {
  public:
    // Adds the splash to the window; none (and an error line) when the art is missing.
    static std::shared_ptr<ui::ImageView> show(ui::Window& window, const std::filesystem::path& bundleDir);
    // The art file for a screen `screenHeight` points high.
    static std::filesystem::path artFile(const std::filesystem::path& bundleDir, double screenHeight);
};
