#pragma once

class FloorInfo;

// The house floor a box works on. The box keeps its id and record and asks
// again before each use: the floor may be rebuilt while the panel is open.
class HouseRef {
  public:
    // Takes the house with that id; false (with an error line) when the
    // floor is missing or not a house.
    bool set(int floorId);
    // The house, while the floor map still holds that record; else nullptr.
    FloorInfo* get() const;
    int id() const { return floorId; }
    void reset();

  private:
    FloorInfo* info = nullptr;
    int floorId = 0;
};
