/*
 * Picks the splash art by screen height, loads it at the screen's scale and lays it over the whole
 * window.
 */
#include "shell/SplashScreen.h"

#include "ui/Application.h"

#include "platform/Log.h"

namespace {

constexpr double kTallScreenHeight = 568;

} // namespace

std::filesystem::path SplashScreen::artFile(const std::filesystem::path& bundleDir, double screenHeight) {
    // A 480-point screen gets "Loading.png"; 568 points or more gets "Loading-568h.png".
    return bundleDir / "art" / (screenHeight >= kTallScreenHeight ? "Loading-568h.png" : "Loading.png");
}

std::shared_ptr<ui::ImageView> SplashScreen::show(ui::Window& window,
                                                  const std::filesystem::path& bundleDir) {
    const ui::Application& app = ui::Application::getInstance();
    const std::filesystem::path file = artFile(bundleDir, app.screenSize().height);
    // Passing the screen scale makes the image's size come out in points rather than pixels.
    ui::ImagePtr image = ui::Image::fromFile(file.string(), app.screenScale());
    if (!image) {
        platform::Log::error("Splash: cannot read " + file.string());
        // The caller gets no view, and nothing is added to the window.
        return nullptr;
    }
    ui::Image::decodeAhead({image}); // a whole screen of pixels, decoded while the game starts
    auto splash = ui::make<ui::ImageView>(image);
    splash->setFrame(window.bounds());
    splash->setUserInteractionEnabled(true); // the tower below takes no touches yet
    window.addSubview(splash);
    return splash;
}
