#pragma once

class CitizenInfo;

// One bed of the house panel (2004), in bed order.
struct EventHouseInfoType {
    int state = 0;                  // the bed state (1 occupied, 2 empty, 3 advertised, 4 applicants ready)
    CitizenInfo* citizen = nullptr; // the resident, in state 1 only
    int time = 0;                   // seconds left of the advertisement, in state 3 only
    int result = 0;                 // the number of applicants, in state 4 only
};
