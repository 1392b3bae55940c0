#pragma once

#include "model/BoxBase.h"
#include "model/HouseRef.h"

// The applicants of an ended advertisement (2010). Buttons (type 1, key ->
// number): 1 takes the applicant whose 1-based number data points to, 2
// clears the advertisement.
class EmployResultBox : public BoxBase<EmployResultBox> {
  public:
    void showBox(int floorId);
    void onEventHandle(int type, void* key, void* data) override;

    void resetForTests();

  private:
    void take();
    void clear();
    void close();

    HouseRef floorInfo; // the house
    int selectedIndex = 0;
};
