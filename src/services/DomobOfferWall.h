#pragma once

#include <memory>
#include <string>

namespace platform {
class RunLoop;
}

class DomobOfferWallDelegate {
  public:
    virtual ~DomobOfferWallDelegate() = default;
    virtual void loadStarted() {}
    virtual void loadFinished() {}
    virtual void loadFailed(const std::string& error) { (void)error; }
    virtual void closed() {}
    virtual void checkFinished(long long total, long long consumed) { (void)total, (void)consumed; }
    virtual void checkFailed(const std::string& error) { (void)error; }
    virtual void consumeFinished(int status, long long total, long long consumed) {
        (void)status, (void)total, (void)consumed;
    }
    virtual void consumeFailed(const std::string& error) { (void)error; }
};

// The Domob offer-wall controller, in the process: its point server is the
// "domob" account of the OfferWallLedger for the device. Answers come on the run loop.
class DomobOfferWall {
  public:
    // The account every Domob point belongs to on this device.
    static constexpr const char* kDeviceAccount = "device";

    DomobOfferWall(std::string publisherId, platform::RunLoop* loop);

    void setDelegate(DomobOfferWallDelegate* delegate) { delegate_ = delegate; }
    const std::string& publisherId() const { return publisherId_; }

    // Presents the wall: loadStarted, then loadFinished (the page shows) or loadFailed.
    void presentWall();
    // The points: checkFinished (total, consumed) or checkFailed.
    void checkOnlinePoints();
    // Spends points: consumeFinished with status 1 when they were taken
    // (another status when not), or consumeFailed.
    void consumeOnlinePoints(long long points);

  private:
    template <typename F> void answer(F call);

    std::string publisherId_;
    platform::RunLoop* loop_;
    DomobOfferWallDelegate* delegate_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
