#pragma once

#include <array>
#include <string>
#include <vector>

// What the shop panel (2006) shows. Per position (0 manager, 1 buyer, 2
// seller): the staff member's looks, value and dream-job mark.
struct OrderBoxInfo {
    std::string name; // the floor's name
    int shopStatus = 0;
    int sellTime = 0;    // while selling: seconds left; else 0
    int sellOutTime = 0; // end of the sale, seconds since 1970
    // The staff member's appearance ids (hat, head, eyes, mouth, body, arm,
    // leg, decoration), or null for an empty position; valid during the post.
    std::array<const std::vector<int>*, 3> decorations{nullptr, nullptr, nullptr};
    // The staff member's value for the position (doubled in the dream job); -1 when empty.
    std::array<int, 3> staffValues{-1, -1, -1};
    // Sale length in seconds, goods of a restock, income (with the current staff).
    std::array<int, 3> totals{0, 0, 0};
    // The manager's extra minutes; the buyer's and the seller's bonus in thousandths.
    std::array<int, 3> additions{0, 0, 0};
    std::array<bool, 3> dreamJob{false, false, false};
};
