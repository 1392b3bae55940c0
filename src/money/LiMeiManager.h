/*
 * Declares the LiMei offer wall, which callers reach through AdBaseManager's registry under
 * "LiMeiManager" and which takes the wall view's callbacks privately as its delegate.
 */
#pragma once

#include "money/AdBaseManager.h"

#include "services/LiMeiWallView.h"

// The LiMei wall (index 0). Its points belong to the device key.
class LiMeiManager : public AdBaseManager, private LiMeiWallDelegate {
  public:
    LiMeiManager();
    // The cast relies on the instance registered under that name being a LiMeiManager.
    static LiMeiManager& shared() { return static_cast<LiMeiManager&>(*getInstance("LiMeiManager")); }

    void enterWall() override;
    void loadPoints(Completion done) override;
    void purcharse(Completion done) override;

    const LiMeiWallView& wallView() const { return adView_wall; }

  private:
    void wallReceived() override;
    void wallFailed(const std::string& error) override;
    void scoreQueried(long long score, const std::string& message) override;
    void scoreReduced(bool success, const std::string& message) override;
    void queryScore();

    std::string account_;
    LiMeiWallView adView_wall;
};
