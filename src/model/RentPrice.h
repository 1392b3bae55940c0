#pragma once

// The price of one recruit button; at most one of the two is above 0.
struct RentPrice {
    int coins = 0;
    int gems = 0;
};
