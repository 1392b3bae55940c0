#pragma once

#include <map>
#include <memory>
#include <string>

namespace platform {
class RunLoop;
}

class LiMeiWallDelegate {
  public:
    virtual ~LiMeiWallDelegate() = default;
    virtual void wallReceived() {}
    virtual void wallFailed(const std::string& error) { (void)error; }
    virtual void scoreQueried(long long score, const std::string& message) { (void)score, (void)message; }
    virtual void scoreReduced(bool success, const std::string& message) { (void)success, (void)message; }
};

// The LiMei offer-wall client, in the process: its score server is the
// "limei" account of the OfferWallLedger. Every answer comes on the run loop.
class LiMeiWallView {
  public:
    LiMeiWallView(std::string adUnitId, platform::RunLoop* loop);

    void setDelegate(LiMeiWallDelegate* delegate) { delegate_ = delegate; }
    void setUserAttributes(std::map<std::string, std::string> attributes) { attributes_ = std::move(attributes); }
    const std::map<std::string, std::string>& userAttributes() const { return attributes_; }
    const std::string& adUnitId() const { return adUnitId_; }

    // Loads the wall page: wallReceived or wallFailed.
    void requestWall();
    // Shows the loaded page.
    void display();
    // The account's points: scoreQueried (0 when the server cannot be reached).
    void queryScore(const std::string& adUnitId, const std::string& accountId);
    // Spends points: scoreReduced, failing when fewer are left or the server cannot be reached.
    void reduceScore(long long points, const std::string& adUnitId, const std::string& accountId);

  private:
    template <typename F> void answer(F call);

    std::string adUnitId_;
    platform::RunLoop* loop_;
    LiMeiWallDelegate* delegate_ = nullptr;
    std::map<std::string, std::string> attributes_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
