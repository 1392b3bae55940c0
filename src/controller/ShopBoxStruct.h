#pragma once

#include "platform/Value.h"

#include <string>

struct OrderBoxInfo;

// What the shop panel (2006) shows. The three arrays hold one element per
// staff position, manager, buyer, seller; null marks an empty position (or a
// value or addition of 0 or less).
struct ShopBoxStruct {
    // Fills every field from the shop box's record; a position's looks become
    // an OCCitizenInfo carrying only its parts and its dream-job mark.
    void setValue(const OrderBoxInfo& info);

    std::string name; // the floor's name
    platform::Value decorationArray = platform::Value::Array{};
    platform::Value citizenArray = platform::Value::Array{}; // skill values
    platform::Value totalArray = platform::Value::Array{};   // sale seconds, goods used, coins earned
    platform::Value additionArray =
        platform::Value::Array{}; // manager minutes, buyer and seller tenths of a percent
    int shopStatus = 0;           // 0 no staff, 1 ready, 2 selling, 3 sold out
    int sellTime = 0;             // seconds left while selling
    int sellOutTime = 0;          // end of the sale, seconds since 1970
};
