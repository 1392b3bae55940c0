#pragma once

// What the store, the discount offers and the offer walls offer the
// controller. Every call of this base does nothing (and answers 0); their
// managers override it.
class MoneyServices {
  public:
    virtual ~MoneyServices() = default;

    // Checks whether a time-limited discount offer is due.
    virtual void check() {}
    // The points waiting on an offer wall (0 LiMei, 1 Domob, 2 YouMi).
    virtual int cost(int wallType) {
        (void)wallType;
        return 0;
    }
};
