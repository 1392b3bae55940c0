/*
 * Declares the YouMi manager: one instance registered by name with the ad base, owning the wall
 * client and answering its offer callbacks privately.
 */
#pragma once

#include "money/AdBaseManager.h"

#include "services/YoumiOfferWall.h"

// The YouMi wall (index 2): its points are read and spent at once.
class YoumiManager : public AdBaseManager, private YoumiOfferWallDelegate {
  public:
    YoumiManager();
    // This cast assumes the instance registered under that name is a YoumiManager.
    static YoumiManager& shared() { return static_cast<YoumiManager&>(*getInstance("YoumiManager")); }

    void enterWall() override;
    void loadPoints(Completion done) override;
    void purcharse(Completion done) override;

    YoumiOfferWall& client() { return wall; }

  private:
    void offersReceived() override;
    void offersNotReceived(const std::string& error) override;
    void pointsGotted();

    YoumiOfferWall wall;
};
