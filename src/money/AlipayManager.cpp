#include "money/AlipayManager.h"

#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace {

// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr double kAbsoluteTimeStart = 978307200.0;

} // namespace

std::string AlipayManager::generateTradeNO() {
    // 252 = 7 x 36: bytes from 252 up are thrown away so that every
    // character is equally likely.
    constexpr unsigned kLimit = 252;
    std::string out;
    while (out.size() < static_cast<std::size_t>(kLength)) {
        std::array<unsigned char, 32> bytes{};
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
            throw std::runtime_error("the system's random source failed");
        for (unsigned char b : bytes) {
            if (b >= kLimit) continue;
            out += kAlphabet[b % 36];
            if (out.size() == static_cast<std::size_t>(kLength)) break;
        }
    }
    return out;
}

std::string AlipayManager::timeStamp(double secondsSince1970) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", (secondsSince1970 - kAbsoluteTimeStart) * 10000000.0);
    return text;
}
