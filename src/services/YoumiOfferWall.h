#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {
class RunLoop;
}

class YoumiOfferWallDelegate {
  public:
    virtual ~YoumiOfferWallDelegate() = default;
    virtual void offersReceived() {}
    virtual void offersNotReceived(const std::string& error) { (void)error; }
};

// The YouMi client and wall, in the process: its points manager reads and
// spends the "youmi" account of the OfferWallLedger for the device at once;
// the wall's answers come on the run loop.
class YoumiOfferWall {
  public:
    static constexpr const char* kDeviceAccount = "device";

    YoumiOfferWall(std::string appId, std::string appSecret, platform::RunLoop* loop);

    void enablePointsManager() { pointsManager_ = true; }
    // Points left to spend (0 without the points manager, never below 0).
    long long pointsRemaining() const;
    // Spends points; false when fewer are left.
    bool spendPoints(long long points);

    void setDelegate(YoumiOfferWallDelegate* delegate) { delegate_ = delegate; }
    // Loads the offers: offersReceived or offersNotReceived.
    void requestOffers();
    // Shows the loaded offers.
    void showOffers();

    // The points-received notification: the observer runs on each one.
    void observePointsReceived(std::function<void()> observer) { pointsObserver_ = std::move(observer); }
    // New points arrived (the stand-in's push).
    void postPointsReceived();

    const std::string& appId() const { return appId_; }

  private:
    std::string appId_;
    std::string appSecret_;
    platform::RunLoop* loop_;
    bool pointsManager_ = false;
    YoumiOfferWallDelegate* delegate_ = nullptr;
    std::function<void()> pointsObserver_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
