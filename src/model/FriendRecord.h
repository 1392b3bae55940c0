#pragma once

#include <string>

// A friend from a social network as the model keeps it.
struct FriendRecord {
    std::string name;
    int taken = 0; // 0 while free to be recruited, otherwise living in the tower
    std::string weiboName;
};
