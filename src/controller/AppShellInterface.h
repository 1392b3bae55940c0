#pragma once

#include <cstdint>
#include <string>

// The application shell's services as the controller calls them. Every call
// of this base does nothing (and answers 0 or empty); the shell overrides
// what it offers.
class AppShellInterface {
  public:
    // A colour with components 0..1.
    struct Color {
        double r = 0, g = 0, b = 0, a = 0;
    };

    virtual ~AppShellInterface() = default;

    // Opens the address in the system's browser.
    virtual void openURL(const std::string& url) { (void)url; }
    // Ends the process with that status (after the player confirmed it).
    virtual void exitProcess(int status) { (void)status; }
    // Asks for remote notifications (badge and sound).
    virtual void registerForRemoteNotifications() {}

    // --- audio ------------------------------------------------------------------
    virtual void playAudioClip(const std::string& name) { (void)name; }
    virtual void openBackgroundMusic() {}
    virtual void stopBackgroundMusic() {}
    virtual void openSoundEffect() {}
    virtual void stopSoundEffect() {}

    // --- texts and colours --------------------------------------------------------
    // The short text of a number (with 万 and 亿).
    virtual std::string formatNumber(std::int64_t value) {
        (void)value;
        return {};
    }
    // The colour of resident names of that kind.
    virtual Color nameColor(int kind) {
        (void)kind;
        return {};
    }

    // --- notifications, splash and waiting overlay --------------------------------
    // One local notification at that time (seconds since 1970).
    virtual void scheduleLocalNotification(std::int64_t fireTime, const std::string& body,
                                           const std::string& sound, int badge) {
        (void)fireTime, (void)body, (void)sound, (void)badge;
    }
    // The splash's progress bar, 0..1.
    virtual void setSplashProgress(float value) { (void)value; }
    // The touch-blocking loading mask over the whole window.
    virtual void showWaitingOverlay() {}
    virtual void hideWaitingOverlay() {}

    // --- the window's small banners (the controller decides texts and timing) ------
    // The art download's progress view with that text (added, fading in, when none is shown).
    virtual void showResourceProcess(const std::string& text) { (void)text; }
    // Fades the progress view out and removes it.
    virtual void removeResourceProcessView() {}
    // The automatic upload's banner with that text, unless one is shown.
    virtual void showUploadingView(const std::string& text) { (void)text; }
    // Puts the text into the upload banner, which fades out 0.5 s later and goes.
    virtual void removeUploadView(const std::string& text) { (void)text; }
};
