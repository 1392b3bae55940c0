/*
 * Carries out the controller's shell calls on this platform. Audio, text and colour, price and
 * reward calls are forwarded to MusicEngine, SystemInfo and QYGlobal, and window-level calls to
 * ui::Application. Phone-only services are kept as records the application can read back: opened
 * addresses, scheduled notifications, the badge and store items. Addresses pass isOpenableURL and
 * then go to the browser given with setBrowser, or only to the log. The waiting overlay and the
 * loading label are each made at most once and held until hidden. The browser and composer
 * pointers are not owned, so they must outlive their use.
 */
#include "shell/AppShell.h"

#include "shell/ImageCache.h"
#include "shell/MainView.h"
#include "shell/MusicEngine.h"
#include "shell/QYGlobal.h"
#include "shell/QYLoadingView.h"
#include "shell/SystemInfo.h"
#include "shell/UILabelCreate.h"

#include "services/MessageComposer.h"
#include "services/UrlOpener.h"

#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Window.h"

#include "platform/Log.h"
#include "platform/RecentRecords.h"
#include "platform/Utf8Text.h"

#include <string_view>

namespace {

// Seconds for the loading label's fade in and its fade out.
constexpr double kLabelFade = 0.3;

// The label's view tag, and its spinner's.
constexpr int kSpinnerTag = 2;

// An address as a log line names it: a long one by its start and its length.
std::string shownAddress(std::string_view url) {
    // A 500-byte address is logged as its start, cut by Utf8Text::cut to 200 bytes, then "… (500
    // bytes)"; one of exactly 200 bytes is logged whole.
    constexpr std::size_t kShown = 200;
    if (url.size() <= kShown) return std::string(url);
    return platform::Utf8Text::cut(url, kShown) + "… (" + std::to_string(url.size()) + " bytes)";
}

} // namespace

AppShell::AppShell() = default;
AppShell::~AppShell() = default;

bool AppShell::isOpenableURL(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "itms-apps://"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::string(scheme).size()) return true;
    return false;
}

void AppShell::openURL(const std::string& url) {
    if (!isOpenableURL(url)) {
        platform::Log::error("an address of an unknown kind is not opened");
        return;
    }
    // The address is noted before the browser is tried, so addresses the browser refuses are
    // recorded too, keeping the latest kMostOpenedURLs (8).
    platform::noteRecent(openedURLs_, url, kMostOpenedURLs);
    if (browser_ != nullptr) {
        // The store's own addresses open as the store's web page of the same
        // host and path, which a desktop browser shows.
        constexpr std::string_view kStore = "itms-apps://";
        std::string page = url.rfind(kStore, 0) == 0 ? "https://" + url.substr(kStore.size()) : url;
        if (browser_->openURL(page)) {
            platform::Log::info("opened in the browser: " + shownAddress(page));
            return;
        }
        // A refusal is only logged as a warning; nothing else is tried.
        platform::Log::warning("the browser did not open " + shownAddress(page));
        return;
    }
    // No browser (a headless run): the address is only noted.
    platform::Log::info("open address: " + shownAddress(url));
}

void AppShell::exitProcess(int status) {
    ui::Application::getInstance().exitProcess(status);
}

void AppShell::registerForRemoteNotifications() {
    // Nothing is registered here, so no device token comes from this call.
    platform::Log::info("remote notifications: no push service on this platform");
}

// --- audio -----------------------------------------------------------------------------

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

// --- texts and colours -------------------------------------------------------------------

std::string AppShell::formatNumber(std::int64_t value) {
    return SystemInfo::formatNumber(value);
}

// Names in the model's messages stand on the alerts' cream.
AppShellInterface::Color AppShell::nameColor(int kind) {
    ui::Color colour = SystemInfo::getNameColorOnLight(kind);
    // The colour's four channels are copied one by one into the interface's own type.
    return {colour.r, colour.g, colour.b, colour.a};
}

// --- notifications, splash and overlays ------------------------------------------------------

void AppShell::scheduleLocalNotification(std::int64_t fireTime, const std::string& body, const std::string& sound,
                                         int badge) {
    // Appended unsorted and with duplicates kept; nothing shown here fires them.
    notifications_.push_back({fireTime, body, sound, badge});
}

void AppShell::cancelAllLocalNotifications() {
    notifications_.clear();
    badge_ = 0;
}

void AppShell::setSplashProgress(float value) {
    // Progress sent before a handler is set is dropped.
    if (splashProgress_) splashProgress_(value);
}

void AppShell::showWaitingOverlay() {
    const auto& window = ui::Application::getInstance().window();
    // A second call while the overlay is shown, or a call with no window, does nothing.
    if (waiting_ || !window) return;
    waiting_ = ui::make<QYLoadingView>(1, true);
    waiting_->showInView(*window);
    waiting_->startLoading(true);
}

void AppShell::hideWaitingOverlay() {
    if (!waiting_) return;
    waiting_->stopLoading(true);
    waiting_.reset();
}

void AppShell::beginIgnoringInteractionEvents() {
    ui::Application::getInstance().beginIgnoringInteractionEvents();
}

void AppShell::endIgnoringInteractionEvents() {
    ui::Application::getInstance().endIgnoringInteractionEvents();
}

void AppShell::showLoadingLabel(const std::string& text) {
    ui::Application& app = ui::Application::getInstance();
    const auto& window = app.window();
    // At most one label at a time; without a window none is shown.
    if (!window || loadingLabel_) return;
    // On a 480-point-high screen y is 230, so the 20-point label spans 230 to 250, centred on 240.
    double y = app.screenSize().height / 2 - 10;
    auto label = UILabelCreate::labelWithFrame(ui::Rect(117, y, 84, 20), ui::Font{"ArialRoundedMTBold", 14},
                                               ui::Color{255 / 255.0, 253 / 255.0, 108 / 255.0, 1},
                                               ui::TextAlignment::Right);
    label->setText(text);
    label->setBackgroundColor(ui::Color::black());
    label->layer().setCornerRadius(5);
    label->layer().setMasksToBounds(true);
    // The label starts invisible and fades in over kLabelFade at the end.
    label->setAlpha(0);
    auto spinner = ui::make<QYLoadingView>(0);
    spinner->setTag(kSpinnerTag);
    ui::Rect frame = spinner->frame();
    // The spinner keeps its own size but moves to (7, 2) at the left, while the text is
    // right-aligned.
    spinner->setFrame(ui::Rect(7, 2, frame.size.width, frame.size.height));
    label->addSubview(spinner);
    spinner->startLoading();
    window->addSubview(label);
    loadingLabel_ = label;
    ui::View::animate(kLabelFade, [label] { label->setAlpha(1); });
}

void AppShell::hideLoadingLabel() {
    if (!loadingLabel_) return;
    // The pointer is cleared at once, so a new label can be shown while this one fades. The
    // lambdas hold the view until it is removed.
    ui::ViewPtr label = std::move(loadingLabel_);
    ui::View::animate(kLabelFade, [label] { label->setAlpha(0); }, [label](bool) { label->removeFromSuperview(); });
}

// --- phone services -----------------------------------------------------------------------------

void AppShell::purgeImageCaches() {
    ImageCache::removeAllImages();
}

platform::Value AppShell::priceInfo() {
    return QYGlobal::priceInfo();
}

platform::Value AppShell::rewardInfoByDay(int day) {
    return QYGlobal::rewardInfoByDay(day);
}

void AppShell::showSystemAlert(const std::string& title, const std::string& message, const std::string& cancel,
                               const std::vector<std::string>& others, int tag, AlertAnswer answer) {
    // The desktop has no system alerts: the scene's own alert stands in,
    // with the cancel button first.
    MainView* scene = MainView::instanceIfMade();
    if (scene == nullptr) {
        // With no scene the alert is only logged and the answer is not called.
        platform::Log::info("system alert " + std::to_string(tag) + ": " + title + " / " + message);
        return;
    }
    std::vector<std::string> buttons;
    // An empty cancel title adds no button, so the other buttons then start at the first place.
    if (!cancel.empty()) buttons.push_back(cancel);
    buttons.insert(buttons.end(), others.begin(), others.end());
    scene->showAlert(title, message, buttons, tag, std::move(answer));
}

bool AppShell::canSendText() { return composer_ != nullptr && composer_->canSendText(); }

void AppShell::showMessageComposer(const std::string& recipient, const std::string& body, ComposerAnswer finished) {
    if (composer_ != nullptr) {
        composer_->present(recipient, body, std::move(finished));
        return;
    }
    platform::Log::info("text messages cannot be sent here");
    // With no composer, a given callback is answered Failed at once.
    if (finished) finished(MessageComposer::Failed);
}

void AppShell::showStoreProduct(std::int64_t itemId) {
    platform::Log::info("store page of item " + std::to_string(itemId));
    // The item is logged and noted; no page is opened.
    platform::noteRecent(storeItems_, itemId);
}
