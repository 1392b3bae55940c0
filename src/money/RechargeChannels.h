#pragma once

#include <string>

class BraskPlatform;
class UnionPayPlugin;

// Payment with a prepaid phone card ("神州行"), registered directly with the
// game server (1016). The card number and password go only into that request.
class SZPayManager {
  public:
    static SZPayManager& getInstance();
    void payWithAccount(const std::string& account, const std::string& secret, const std::string& price);
};

// Payment through the UnionPay plug-in, with a transaction number the game
// server hands out (1020).
class UnionPayManager {
  public:
    static UnionPayManager& getInstance();
    // The plug-in the payments start (not owned; none: nothing starts).
    static void setPlugin(UnionPayPlugin* plugin);

    void pay(const std::string& amount);
    // The plug-in's answer: "success" asks the balance 3 s later; others are silent.
    void paymentResult(const std::string& result);
    void delaySend1019();
};

// The Brask publisher platform's recharge centre: the store's only channel.
// Where it cannot open (a system of version 7 or later, or a device the
// platform does not run on) the player is told so at once.
class QYBraskManager {
  public:
    static constexpr const char* kProjectId = "H03962";
    static constexpr const char* kGameId = "B93936";
    static constexpr const char* kServerId = "Z5137";

    static QYBraskManager& getInstance();
    // Hands the manager its platform (not owned) and the device's system
    // version, then describes the project and observes the notifications.
    // Called once at launch.
    struct Ids {
        std::string projectId = kProjectId;
        std::string gameId = kGameId;
        std::string serverId = kServerId;
    };
    static void install(BraskPlatform* platform, double systemVersion, Ids ids);
    static void install(BraskPlatform* platform, double systemVersion);
    static void resetForTests();

    // The centre runs on systems before 7 only.
    bool canPay() const;
    void login();
    void enterRechargeCenterWithItemID(const std::string& itemId = {});
    void sendRequest();
    void loginSuccessNotify();
    void paySuccessNotify();

  private:
    BraskPlatform* platform_ = nullptr;
    double systemVersion_ = 6.0;
    Ids ids_;
    // The player asked for the centre and it waits for a login.
    bool centreAwaitsLogin_ = false;
};
