#pragma once

#include "platform/Value.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The application shell's services as the controller calls them. The shell
// implements every call; NullAppShell (NullServices.h) is the shell that
// offers nothing.
class AppShellInterface {
  public:
    // A colour with components 0..1.
    struct Color {
        double r = 0, g = 0, b = 0, a = 0;
    };

    virtual ~AppShellInterface() = default;

    // Opens the address in the system's browser.
    virtual void openURL(const std::string& url) = 0;
    // Ends the process with that status (after the player confirmed it).
    virtual void exitProcess(int status) = 0;
    // Asks for remote notifications (badge and sound).
    virtual void registerForRemoteNotifications() = 0;

    // --- audio ------------------------------------------------------------------
    virtual void playAudioClip(const std::string& name) = 0;
    virtual void openBackgroundMusic() = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void openSoundEffect() = 0;
    virtual void stopSoundEffect() = 0;

    // --- texts and colours --------------------------------------------------------
    // The short text of a number (with 万 and 亿).
    virtual std::string formatNumber(std::int64_t value) = 0;
    // The colour of resident names of that kind.
    virtual Color nameColor(int kind) = 0;

    // --- notifications, splash and waiting overlay --------------------------------
    // One local notification at that time (seconds since 1970).
    virtual void scheduleLocalNotification(std::int64_t fireTime, const std::string& body,
                                           const std::string& sound, int badge) = 0;
    // The splash's progress bar, 0..1.
    virtual void setSplashProgress(float value) = 0;
    // The touch-blocking loading mask over the whole window.
    virtual void showWaitingOverlay() = 0;
    virtual void hideWaitingOverlay() = 0;

    // --- music across the game's life ----------------------------------------------
    virtual void playBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;

    // --- the start-up data check ------------------------------------------------------
    // The whole application stops taking touches (calls nest) and takes them again.
    virtual void beginIgnoringInteractionEvents() = 0;
    virtual void endIgnoringInteractionEvents() = 0;
    // The small loading label in the window's middle, faded in; hiding fades it
    // out and removes it.
    virtual void showLoadingLabel(const std::string& text) = 0;
    virtual void hideLoadingLabel() = 0;

    // --- phone services -----------------------------------------------------------------
    // Empties the image caches (the system is short of memory).
    virtual void purgeImageCaches() = 0;
    // The store's product table, as the store panel takes it (null: none).
    virtual platform::Value priceInfo() = 0;
    // One day (1 to 30) of the 30-day login rewards: {"count", "type"} (null: none).
    virtual platform::Value rewardInfoByDay(int day) = 0;
    // The system alert with its title, message, cancel button and other
    // buttons; `answer` gets the index of the button pressed (0 the cancel
    // button, then the others in order). The tag tells alerts apart.
    using AlertAnswer = std::function<void(int buttonIndex)>;
    virtual void showSystemAlert(const std::string& title, const std::string& message,
                                 const std::string& cancel, const std::vector<std::string>& others, int tag,
                                 AlertAnswer answer) = 0;
    // Whether this device can compose text messages.
    virtual bool canSendText() = 0;
    // The text-message composer for one recipient; `finished` gets 1 when the
    // message was sent (0 cancelled, 2 failed).
    using ComposerAnswer = std::function<void(int result)>;
    virtual void showMessageComposer(const std::string& recipient, const std::string& body,
                                     ComposerAnswer finished) = 0;
    // The in-app store page of that item.
    virtual void showStoreProduct(std::int64_t itemId) = 0;

    // --- the window's small banners (the controller decides texts and timing) ------
    // The art download's progress view with that text (added, fading in, when none is shown).
    virtual void showResourceProcess(const std::string& text) = 0;
    // Fades the progress view out and removes it.
    virtual void removeResourceProcessView() = 0;
    // The automatic upload's banner with that text, unless one is shown.
    virtual void showUploadingView(const std::string& text) = 0;
    // Puts the text into the upload banner, which fades out 0.5 s later and goes.
    virtual void removeUploadView(const std::string& text) = 0;
};
