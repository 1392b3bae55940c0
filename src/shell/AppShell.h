#pragma once

#include "controller/AppShellInterface.h"

#include "shell/WindowBanners.h"

#include "ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MessageComposer;
class QYLoadingView;
class UrlOpener;

// The application shell as the controller calls it: audio through
// MusicEngine, texts and colours through SystemInfo, the product table
// through QYGlobal, the waiting overlay and the loading label over the
// application's window, the touch lock and the exit through ui::Application.
// The phone services nobody has here are honest stand-ins: local
// notifications and the icon badge are kept in a list, web addresses go to
// the browser the application gives (the window's desktop browser; none in a
// headless run: they are logged, as are "itms-apps" ones), text messages go
// to the composer the application gives (none: none can be sent), and the
// store page logs its item. Main thread only.
class AppShell : public AppShellInterface {
  public:
    // One scheduled local notification.
    struct Notification {
        std::int64_t fireTime = 0;
        std::string body;
        std::string sound;
        int badge = 0;
    };

    AppShell();
    ~AppShell() override;

    // Where the splash's progress goes (set by the application's start-up).
    void setSplashProgressHandler(std::function<void(float)> handler) {
        splashProgress_ = std::move(handler);
    }

    void openURL(const std::string& url) override;
    void exitProcess(int status) override;
    void registerForRemoteNotifications() override;

    void playAudioClip(const std::string& name) override;
    void openBackgroundMusic() override;
    void stopBackgroundMusic() override;
    void openSoundEffect() override;
    void stopSoundEffect() override;
    void playBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;

    std::string formatNumber(std::int64_t value) override;
    Color nameColor(int kind) override;

    void scheduleLocalNotification(std::int64_t fireTime, const std::string& body, const std::string& sound,
                                   int badge) override;
    void setSplashProgress(float value) override;
    void showWaitingOverlay() override;
    void hideWaitingOverlay() override;

    void beginIgnoringInteractionEvents() override;
    void endIgnoringInteractionEvents() override;
    void showLoadingLabel(const std::string& text) override;
    void hideLoadingLabel() override;

    void purgeImageCaches() override;
    platform::Value priceInfo() override;
    platform::Value rewardInfoByDay(int day) override;
    void showSystemAlert(const std::string& title, const std::string& message, const std::string& cancel,
                         const std::vector<std::string>& others, int tag, AlertAnswer answer) override;
    // The browser of "http" and "https" addresses and of the store's
    // "itms-apps" ones, as "https" (not owned); none: they are only noted.
    void setBrowser(UrlOpener* browser) { browser_ = browser; }
    // The text-message composer (not owned); none: messages cannot be sent.
    void setMessageComposer(MessageComposer* composer) { composer_ = composer; }
    bool canSendText() override;
    void showMessageComposer(const std::string& recipient, const std::string& body,
                             ComposerAnswer finished) override;
    void showStoreProduct(std::int64_t itemId) override;

    void showResourceProcess(const std::string& text) override { banners_.showResourceProcess(text); }
    void removeResourceProcessView() override { banners_.removeResourceProcessView(); }
    void showUploadingView(const std::string& text) override { banners_.showUploadingView(text); }
    void removeUploadView(const std::string& text) override { banners_.removeUploadView(text); }

    // --- the stand-ins' records ---------------------------------------------------------
    // Whether an address may be handed on: "http", "https" and "itms-apps" only.
    static bool isOpenableURL(const std::string& url);
    // The addresses opened, the most recent kMostOpenedURLs.
    static constexpr std::size_t kMostOpenedURLs = 8;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    const std::vector<Notification>& notifications() const { return notifications_; }
    int applicationIconBadgeNumber() const { return badge_; }
    // The badge as a fired notification sets it.
    void setApplicationIconBadgeNumber(int badge) { badge_ = badge; }
    // Becoming active: every notification is cancelled and the badge cleared.
    void cancelAllLocalNotifications();
    // The store products shown, the most recent platform::kMostRecords.
    const std::vector<std::int64_t>& storeItems() const { return storeItems_; }
    const std::shared_ptr<QYLoadingView>& waitingOverlay() const { return waiting_; }
    const ui::ViewPtr& loadingLabel() const { return loadingLabel_; }

  private:
    MessageComposer* composer_ = nullptr;
    UrlOpener* browser_ = nullptr;
    std::function<void(float)> splashProgress_;
    std::vector<std::string> openedURLs_;
    std::vector<Notification> notifications_;
    int badge_ = 0;
    std::vector<std::int64_t> storeItems_;
    std::shared_ptr<QYLoadingView> waiting_;
    ui::ViewPtr loadingLabel_;
    WindowBanners banners_;
};
