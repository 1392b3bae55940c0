#pragma once

#include "controller/OCCitizenInfo.h"

struct EventHouseInfoType;

// One bed of the house panel (2004). state: 1 a resident lives there, 2
// empty, 3 advertised (time: seconds left), 4 applicants waiting (result:
// their number).
struct HouseBoxStruct {
    // Keeps state, time and result; the resident's copy only in state 1.
    void setValue(const EventHouseInfoType& bed);

    int state = 0;
    int time = 0;
    int result = 0;
    OCCitizenInfoPtr citizen; // state 1 with a resident only
};
