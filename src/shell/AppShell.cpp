#include "shell/AppShell.h"

#include "shell/AppDelegate.h"
#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/MusicEngine.h"
#include "shell/ProgressView.h"
#include "shell/QYLoadingView.h"
#include "shell/SystemInfo.h"
#include "shell/ViewController.h"

#include "ui/Application.h"
#include "ui/Window.h"

#include "platform/Log.h"

namespace {

constexpr double kLabelFade = 0.3;

ui::Window* window() {
    return ui::Application::getInstance().window().get();
}

} // namespace

AppShell::AppShell() = default;
AppShell::~AppShell() = default;

void AppShell::openURL(const std::string& url) {
    // The desktop game opens no browser on its own: the address is shown for the player to follow.
    platform::Log::info("address to open: " + url);
}

void AppShell::exitProcess(int status) {
    ui::Application::getInstance().exitProcess(status);
}

void AppShell::playAudioClip(const std::string& name) {
    MusicEngine::getInstance()->playAudioClip(name);
}

void AppShell::openBackgroundMusic() {
    MusicEngine::getInstance()->openBackgroundMusic();
}

void AppShell::stopBackgroundMusic() {
    MusicEngine::getInstance()->stopBackgroundMusic();
}

void AppShell::openSoundEffect() {
    MusicEngine::getInstance()->openSoundEffect();
}

void AppShell::stopSoundEffect() {
    MusicEngine::getInstance()->stopSoundEffect();
}

void AppShell::playBackgroundMusic() {
    MusicEngine::getInstance()->playBackgroundMusic();
}

void AppShell::pauseBackgroundMusic() {
    MusicEngine::getInstance()->pauseBackgroundMusic();
}

void AppShell::resumeBackgroundMusic() {
    MusicEngine::getInstance()->resumeBackgroundMusic();
}

std::string AppShell::formatNumber(std::int64_t value) {
    return SystemInfo::formatNumber(value);
}

AppShellInterface::Color AppShell::nameColor(int kind) {
    ui::Color c = SystemInfo::getNameColor(kind);
    return {c.r, c.g, c.b, c.a};
}

void AppShell::scheduleLocalNotification(std::int64_t fireTime, const std::string& body, const std::string& sound,
                                         int badge) {
    notifications_.push_back({fireTime, body, sound, badge});
}

void AppShell::setSplashProgress(float value) {
    AppDelegate* app = AppDelegate::app();
    if (app == nullptr || !app->progress()) return;
    // The loading's values come over the run loop; once the first appearance
    // has filled the bar, a late one does not take it back.
    if (app->viewController() && app->viewController()->isInited()) return;
    app->progress()->setProgress(value);
}

void AppShell::showWaitingOverlay() {
    ui::Window* win = window();
    if (win == nullptr || waiting_) return;
    waiting_ = ui::make<QYLoadingView>(1, true);
    waiting_->showInView(*win);
    waiting_->startLoading(true);
}

void AppShell::hideWaitingOverlay() {
    if (!waiting_) return;
    waiting_->removeFromSuperview();
    waiting_.reset();
}

void AppShell::beginIgnoringInteractionEvents() {
    ui::Application::getInstance().beginIgnoringInteractionEvents();
}

void AppShell::endIgnoringInteractionEvents() {
    ui::Application::getInstance().endIgnoringInteractionEvents();
}

void AppShell::showLoadingLabel(const std::string& text) {
    ui::Window* win = window();
    if (win == nullptr) return;
    if (!loadingLabel_) {
        ui::Size screen = ui::Application::getInstance().screenSize();
        loadingLabel_ = ui::make<ui::Label>(ui::Rect((screen.width - 160) / 2, (screen.height - 40) / 2, 160, 40));
        loadingLabel_->setBackgroundColor(ui::Color{0, 0, 0, 0.6});
        loadingLabel_->setTextColor(ui::Color::white());
        loadingLabel_->setTextAlignment(ui::TextAlignment::Center);
        loadingLabel_->setAlpha(0);
        win->addSubview(loadingLabel_);
        auto label = loadingLabel_;
        ui::View::animate(kLabelFade, [label] { label->setAlpha(1); });
    }
    loadingLabel_->setText(text);
}

void AppShell::hideLoadingLabel() {
    if (!loadingLabel_) return;
    auto label = std::move(loadingLabel_);
    loadingLabel_.reset();
    ui::View::animate(kLabelFade, [label] { label->setAlpha(0); }, [label](bool) { label->removeFromSuperview(); });
}

void AppShell::purgeImageCaches() {
    ImageCache::removeAllImages();
}

void AppShell::showSystemAlert(const std::string& title, const std::string& message, const std::string& cancel,
                               const std::vector<std::string>& others, int tag, AlertAnswer answer) {
    std::vector<std::string> buttons;
    if (!cancel.empty()) buttons.push_back(cancel);
    buttons.insert(buttons.end(), others.begin(), others.end());
    MainView::getInstance()->showAlert(title, message, buttons, tag, std::move(answer));
}
