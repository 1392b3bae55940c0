#pragma once

#include "platform/RecentRecords.h"
#include "platform/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

// The view controller an outside component presents its screens from: the
// application's root. Held weakly; the component never keeps it alive.
using PresentingController = std::weak_ptr<ui::ViewController>;

// The UnionPay mobile payment plug-in: started with a transaction number and
// the merchant codes from the application's root view controller, it shows its own screens and reports one result text
// ("success", "fail", "cancel") to the delegate it was started with.
class UnionPayPlugin {
  public:
    struct Start {
        std::string tradeNumber;
        std::string spCode;
        std::string providerId;
        std::string mode;
        PresentingController from;
    };
    using Result = std::function<void(const std::string& result)>;
    virtual ~UnionPayPlugin() = default;
    virtual void start(const Start& start, Result result) = 0;
};

// The Brask publisher platform: a project description given at launch, a
// login view and a recharge-centre view (presented from the view controller
// handed in) and two notifications. It runs on phones only.
class BraskPlatform {
  public:
    static constexpr const char* kLoginSuccess = "BraskLoginSuccess";
    static constexpr const char* kPayFinished = "BraskPayFinished";
    struct Project {
        std::string projectId;
        std::string gameId;
        bool online = false;
    };
    struct RechargeParams {
        std::string serverId;
        std::string roleName;
        int amount = 0;
    };
    virtual ~BraskPlatform() = default;
    // Whether the platform runs on this device: false, its views cannot be shown.
    virtual bool isAvailable() const = 0;
    virtual void setProject(const Project& project) = 0;
    virtual void showLogin(const PresentingController& from) = 0;
    virtual void showRechargeCenter(const RechargeParams& params, const PresentingController& from) = 0;
    // `handler` runs on the main thread whenever the notification of that name is posted.
    virtual void observe(const std::string& name, std::function<void()> handler) = 0;
};

// Stand-ins for tests and the desktop build: they record what the game hands
// them (the most recent platform::kMostRecords of each kind); tests script
// the plug-in's result and post the platform's notifications.
class ScriptedUnionPayPlugin : public UnionPayPlugin {
  public:
    void start(const Start& start, Result result) override;
    // Answers the last start with that result (as the plug-in's screens would).
    void finish(const std::string& result);

    std::vector<Start> starts;

  private:
    Result pending_;
};

class ScriptedBraskPlatform : public BraskPlatform {
  public:
    bool isAvailable() const override { return available; }
    void setProject(const Project& project) override { platform::noteRecent(projects, project); }
    void showLogin(const PresentingController& from) override {
        ++logins;
        platform::noteRecent(presentedFrom, from);
    }
    void showRechargeCenter(const RechargeParams& params, const PresentingController& from) override {
        platform::noteRecent(centres, params);
        platform::noteRecent(presentedFrom, from);
    }
    void observe(const std::string& name, std::function<void()> handler) override;
    void post(const std::string& name);

    // False: the platform of a device it does not run on (the desktop's).
    bool available = true;
    std::vector<Project> projects;
    std::vector<RechargeParams> centres;
    int logins = 0;
    // What each login view and recharge centre was presented from, in order.
    std::vector<PresentingController> presentedFrom;

  private:
    std::vector<std::pair<std::string, std::function<void()>>> observers_;
};
