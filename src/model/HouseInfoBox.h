#pragma once

#include "model/BoxBase.h"

// The house panel (2004): its beds, residents and rent advertisement.
class HouseInfoBox : public BoxBase<HouseInfoBox> {
  public:
    void showBox(int floorId);

    // "vip.wav" has been played for the applicants now waiting; set by the
    // house floor and this box, cleared after a hire.
    static inline bool applicantsSoundPlayed = false;
};
