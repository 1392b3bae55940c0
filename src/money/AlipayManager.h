#pragma once

#include <string>

// Trade numbers of the game's orders (balance purchases and recharges).
class AlipayManager {
  public:
    static constexpr const char* kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr int kLength = 15;

    // 15 characters of the digits and capital letters, drawn from the
    // system's cryptographic random source: nobody can guess the next one,
    // and the model's dice are left alone.
    static std::string generateTradeNO();
    // seconds since 1970 -> "%.0f" of the seconds since 1 January 2001 x 10^7,
    // the stamp that follows a trade number and names an App Store order.
    static std::string timeStamp(double secondsSince1970);
};
