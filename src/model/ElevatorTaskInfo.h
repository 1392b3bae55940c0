#pragma once

#include <string>

class CitizenInfo;

// The data of a new elevator task (3009 command 3): the visitor's face and
// its message. The key is the target floor's number (0 for a VIP visitor).
struct ElevatorTaskInfo {
    CitizenInfo* visitor = nullptr;
    std::string text;
};
