#pragma once

#include "platform/Value.h"

#include <optional>
#include <string>

// One time-limited discount offer as the game server hands it (answer 1045):
// a pack of the product table at a lower price, with the conditions under
// which it may start.
class IAPRewardItem {
  public:
    int iapID = 0;          // "id": the offer's key in the manager's list
    float startTime = 0;    // "start_time": first local hour at which it may start
    float endTime = 0;      // "end_time": last local hour at which it may start
    int floor = 0;          // "floor": least number of floors
    int remainGems = 0;     // "remain_gems": most gems the player may hold
    int conditionPrice = 0; // "condition_price": least total the player has paid
    int boxShowCount = 0;   // "show_count": least recharge requests for lacking gems
    int price = 0;          // "price": the normal price, struck out
    int day = 0;            // "day": least whole days since the previous offer started
    int discountPrice = 0;  // "discount_price": the offer price
    std::string itemId;     // "item_id": product id of the product table
    int itemCount = 0;      // "item_count": the amount shown
    std::string rate;       // "rate": the reduction, "20%"

    // From the server's dictionary; numbers read forgivingly.
    static IAPRewardItem initWithData(const platform::Value& data);
    // The stored form, under the archive keys ("iapID", "startTime", ...);
    // the hours are kept as whole numbers.
    platform::Value encodeWithCoder() const;
    // Back from the stored form; none when it is not a dictionary with an "iapID".
    static std::optional<IAPRewardItem> initWithCoder(const platform::Value& archive);

    // The badge number of the rate: 10 - ceil(n / 10) for the leading number
    // n of "rate" ("20%" -> 8); 0 (no badge) when that is outside 1 to 9.
    int rateBadge() const;
};
