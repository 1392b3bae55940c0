/*
 * Converts a discount offer between the server's dictionary and the stored dictionary, which use
 * different keys, and derives the badge number shown for its rate. initWithData reads every key
 * whether present or not, so a missing one gives what intValue or stringValue return for it.
 * initWithCoder refuses anything that is not a dictionary with a numeric "iapID", which is how a
 * damaged stored record is told apart. The hours pass through int in both directions, so a
 * fractional hour is not kept.
 */
#include "money/IAPRewardItem.h"

#include <cmath>

using platform::Value;

// A server dictionary handed to initWithCoder is refused, since it carries "id" and not "iapID";
// each form is read only by its own reader.
IAPRewardItem IAPRewardItem::initWithData(const Value& data) {
    IAPRewardItem item;
    item.iapID = data["id"].intValue();
    // The hours come in and go out as whole numbers but are held as float; conditionsHold compares
    // them with the integer local hour.
    item.startTime = static_cast<float>(data["start_time"].intValue());
    item.endTime = static_cast<float>(data["end_time"].intValue());
    item.floor = data["floor"].intValue();
    item.remainGems = data["remain_gems"].intValue();
    item.conditionPrice = data["condition_price"].intValue();
    item.boxShowCount = data["show_count"].intValue();
    item.price = data["price"].intValue();
    item.day = data["day"].intValue();
    item.discountPrice = data["discount_price"].intValue();
    item.itemId = data["item_id"].stringValue();
    item.itemCount = data["item_count"].intValue();
    item.rate = data["rate"].stringValue();
    return item;
}

Value IAPRewardItem::encodeWithCoder() const {
    return Value::Dictionary{{"iapID", iapID},
                             {"startTime", static_cast<int>(startTime)},
                             {"endTime", static_cast<int>(endTime)},
                             {"floor", floor},
                             {"remainGems", remainGems},
                             {"conditionPrice", conditionPrice},
                             {"boxShowCount", boxShowCount},
                             {"price", price},
                             {"day", day},
                             {"discountPrice", discountPrice},
                             {"itemId", itemId},
                             {"itemCount", itemCount},
                             {"rate", rate}};
}

std::optional<IAPRewardItem> IAPRewardItem::initWithCoder(const Value& archive) {
    // Only the dictionary and "iapID" are checked; any other missing key reads as 0 or an empty
    // string, as in initWithData.
    if (!archive.isDictionary() || !archive["iapID"].isNumber()) return std::nullopt;
    IAPRewardItem item;
    item.iapID = archive["iapID"].intValue();
    item.startTime = static_cast<float>(archive["startTime"].intValue());
    item.endTime = static_cast<float>(archive["endTime"].intValue());
    item.floor = archive["floor"].intValue();
    item.remainGems = archive["remainGems"].intValue();
    item.conditionPrice = archive["conditionPrice"].intValue();
    item.boxShowCount = archive["boxShowCount"].intValue();
    item.price = archive["price"].intValue();
    item.day = archive["day"].intValue();
    item.discountPrice = archive["discountPrice"].intValue();
    item.itemId = archive["itemId"].stringValue();
    item.itemCount = archive["itemCount"].intValue();
    item.rate = archive["rate"].stringValue();
    return item;
}

int IAPRewardItem::rateBadge() const {
    int n = Value(rate).intValue();
    // For "25%", n is 25, ceil(2.5) is 3 and the badge is 7; for "20%", ceil(2.0) is 2 and the
    // badge is 8.
    int badge = 10 - static_cast<int>(std::ceil(n / 10.0));
    // "0%" gives 10, and "95%" or "100%" give 0 or less; each of these shows no badge.
    return badge >= 1 && badge <= 9 ? badge : 0;
}
