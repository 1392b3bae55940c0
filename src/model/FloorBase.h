#pragma once

#include "model/EventBase.h"

class FloorInfo;

// The object that drives one floor of the shown tower. Made by FloorManage
// for the floor's kind; it adds its floor to the view when made and removes
// it when destroyed. Its FloorInfo belongs to the floor map.
class FloorBase : public EventBase {
  public:
    explicit FloorBase(FloorInfo* floorInfo);
    virtual ~FloorBase();
    FloorBase(const FloorBase&) = delete;
    FloorBase& operator=(const FloorBase&) = delete;

    FloorInfo* getFloorInfo() const { return floorInfo; }

  protected:
    // The one-second timer (not while visiting); removed by the destructor.
    void registerTimer();
    // While an elevator visitor waits, the tap goes to it: true when taken.
    bool handTapToVisitor();
    // Posts a floor event keyed by this floor's number.
    void post(int command, void* data);
    void postInt(int command, int value);
    void postPair(int command, int first, int second);

    FloorInfo* floorInfo;
    int floorNum; // kept so the destructor never reads a freed record
    // False for the floors of a visited tower: they change nothing of the
    // player's own game (no registrations, no to-do entries, no production).
    const bool own;

  private:
    bool tapRegistered = false;
    bool timerRegistered = false;
};
