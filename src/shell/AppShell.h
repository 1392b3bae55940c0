#pragma once

#include "shell/WindowBanners.h"

#include "controller/AppShellInterface.h"

#include "ui/Label.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QYLoadingView;

// The application shell's services as the controller asks for them: the
// process exit through the application, the sound through MusicEngine, the
// splash bar of the application delegate, the touch lock, the waiting
// overlay and the loading label on the window, the window's banners, and
// texts and colours of the interface. A desktop has no local notifications
// and no icon badge: they are kept here as the phone would show them.
// Main thread.
class AppShell : public AppShellInterface {
  public:
    // A local notification as it waits to fire.
    struct Notification {
        std::int64_t fireTime = 0;
        std::string body;
        std::string sound;
        int badge = 0;
    };

    AppShell();
    ~AppShell() override;

    void openURL(const std::string& url) override;
    void exitProcess(int status) override;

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
    void showSystemAlert(const std::string& title, const std::string& message, const std::string& cancel,
                         const std::vector<std::string>& others, int tag, AlertAnswer answer) override;

    void showResourceProcess(const std::string& text) override { banners_.showResourceProcess(text); }
    void removeResourceProcessView() override { banners_.removeResourceProcessView(); }
    void showUploadingView(const std::string& text) override { banners_.showUploadingView(text); }
    void removeUploadView(const std::string& text) override { banners_.removeUploadView(text); }

    // The phone's side of notifications: every scheduled one is cancelled, the badge set.
    void cancelAllLocalNotifications() { notifications_.clear(); }
    const std::vector<Notification>& scheduledNotifications() const { return notifications_; }
    void setBadgeNumber(int badge) { badge_ = badge; }
    int badgeNumber() const { return badge_; }

    const std::shared_ptr<QYLoadingView>& waitingOverlay() const { return waiting_; }
    const std::shared_ptr<ui::Label>& loadingLabel() const { return loadingLabel_; }
    WindowBanners& banners() { return banners_; }

  private:
    WindowBanners banners_;
    std::vector<Notification> notifications_;
    int badge_ = 0;
    std::shared_ptr<QYLoadingView> waiting_;
    std::shared_ptr<ui::Label> loadingLabel_;
};
