#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

// One offer wall of an ad network: open the wall, ask for the points waiting
// there, spend them all as gems (one point, one gems). The managers are made
// by class name on first use and live for the process.
class AdBaseManager {
  public:
    // A finished request: an error, or the points.
    using Completion = std::function<void(std::optional<std::string> error, unsigned points)>;

    virtual ~AdBaseManager() = default;

    // The one manager of that class ("LiMeiManager", "DomobManager",
    // "YoumiManager"); nullptr for any other name.
    static AdBaseManager* getInstance(const std::string& className);
    // Forgets every manager (tests).
    static void resetForTests();

    virtual void enterWall() {}
    // Refreshes the cost; the completion gets it.
    virtual void loadPoints(Completion done) { (void)done; }
    // Spends every waiting point and credits them as gems; the completion gets the number.
    virtual void purcharse(Completion done) { (void)done; }

    // The points waiting on the wall as the network last told them.
    unsigned cost() const { return cost_; }
    void setCost(unsigned cost) { cost_ = cost; }

  protected:
    // A network's count as points: never below 0, never beyond the int range.
    static unsigned clampPoints(long long points);
    // A spend of that many points worked: cost 0, the completion, the gems.
    void credit(unsigned points);
    // Calls the pending completion once and forgets it.
    void finishLoad(std::optional<std::string> error, unsigned points);
    void finishSpend(std::optional<std::string> error, unsigned points);

    Completion loadPointsBlock;
    Completion costScoreBlock;

  private:
    unsigned cost_ = 0;
};
