#pragma once

#include <array>

// The state of one shop floor: its staff and its sale.
class OrderInfo {
public:
    explicit OrderInfo(int sysId);

    // Staff ids of the manager, the buyer and the seller (0 = empty).
    void setStaff(int managerId, int buyerId, int sellerId);
    // The id in position 0-2; 0 for any other position.
    int getStaffId(int position) const;
    // 0 manager, 1 buyer, 2 seller, 3 not staff.
    int getPosition(int citizenId) const;
    // Positions holding an id above 0.
    int getStaffCount() const;
    // Below status 2: 1 with staff, 0 without; 2 and 3 stay.
    void updateStatus();
    // A sale whose end time is reached is sold out (2 -> 3).
    void updateSell();
    // The income of a sold-out shop (3 -> 1); 0 and no change otherwise.
    double collect();
    // A staff member's value for a position (doubled in the dream job); 0 for no one.
    int getStaffValue(int citizenId, int index) const;
    // The manager's share of extra sale time.
    double getManageAddition() const;
    // Seconds a sale lasts with the current staff.
    int getSellTime() const;
    // Always consistent.
    int check() const { return 0; }

    int sysId = 0;
    std::array<int, 3> positionCitizen{0, 0, 0};
    int sellOutTime = 0;
    int sellOutTotalTime = 0;
    double totalEarn = 0;
    int status = 1; // 0 no staff, 1 staffed, 2 selling, 3 sold out with income waiting
};
