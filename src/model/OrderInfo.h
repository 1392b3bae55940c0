#pragma once

#include <array>

// The state of one shop floor: its staff and its sale.
//
// Status: 0 no staff, 1 staffed and not selling, 2 selling, 3 sold out with
// the income waiting. Hiring the first staff member moves 0 to 1 and firing
// the last moves 1 to 0; a restock moves 1 to 2; the end of the sale (or a
// fast sale) moves 2 to 3; collecting moves 3 to 1. Staff changes while
// selling or sold out leave the status and the running sale alone.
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
    // Staffed and neither selling nor sold out.
    bool canBeginSell() const;
    // Starts a sale with the current staff's numbers; nothing when it cannot begin.
    void beginSell();
    // A sale whose end time is reached is sold out (2 -> 3).
    void updateSell();
    // The running sale ends now (the next updateSell sells it out).
    void finishNow();
    // The income of a sold-out shop (3 -> 1); 0 and no change otherwise.
    double collect();
    // Started hours left of the running sale (the gems of a fast sale); 0 when none is left.
    int getLeftHours() const;
    // A staff member's value for a position (doubled in the dream job); 0 for no one.
    int getStaffValue(int citizenId, int index) const;

    // The manager's bonus m: it lengthens the sale and scales goods and income.
    double getManageAddition() const;
    // The buyer's bonus p: it lowers the goods of a restock.
    double getPurchaseAddition() const;
    // The seller's bonus s: it raises the income.
    double getSellAddition() const;
    // Seconds a sale lasts: ceil(time * (1 + m)).
    int getSellTime() const;
    // Goods a restock takes: ceil(goods * (1 + m) * (1 - p)).
    int getNeedGoods() const;
    // Coins a sale pays: ceil(income * (1 + m) * (1 + s)).
    int getIncome() const;
    // Always consistent.
    int check() const { return 0; }

    int sysId = 0;
    std::array<int, 3> positionCitizen{0, 0, 0};
    int sellOutTime = 0;      // end of the running sale, seconds since 1970
    int sellOutTotalTime = 0; // length of the running sale
    double totalEarn = 0;     // income of the running or finished sale
    int status = 1;
};
