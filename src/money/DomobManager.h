/*
 * Declares the Domob offer wall manager: the public AdBaseManager entry points, and the privately
 * inherited delegate callbacks through which the wall reports loading, point checks and
 * consumption.
 */
#pragma once

#include "money/AdBaseManager.h"

#include "services/DomobOfferWall.h"

// The Domob wall (index 1).
class DomobManager : public AdBaseManager, private DomobOfferWallDelegate {
  public:
    DomobManager();
    // Casts the registry entry named "DomobManager", so that entry must be a DomobManager.
    static DomobManager& shared() { return static_cast<DomobManager&>(*getInstance("DomobManager")); }

    void enterWall() override;
    void loadPoints(Completion done) override;
    void purcharse(Completion done) override;

  private:
    void loadStarted() override;
    void loadFinished() override;
    void loadFailed(const std::string& error) override;
    void checkFinished(long long total, long long consumed) override;
    void checkFailed(const std::string& error) override;
    void consumeFinished(int status, long long total, long long consumed) override;
    void consumeFailed(const std::string& error) override;

    DomobOfferWall offerWallViewController;
};
