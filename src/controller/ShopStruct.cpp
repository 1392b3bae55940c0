/*
 * Copies one offered shop kind into a renovation panel row.
 */
#include "controller/ShopStruct.h"

#include "model/DecorationShopItem.h"

void ShopStruct::setValue(const DecorationShopItem& item) {
    sysId = item.sysId;
    name = item.name;
    goods = item.goods;
    time = item.time;
    income = item.income;
    need = item.need;
    money = item.money;
    original = item.original;
    lockType = item.lockType;
    isActive = item.isActive;
    endTime = item.endTime;
    sale = item.sale;
    isFree = item.isFree;
    // Emptied first so a repeated call keeps no old corners; corner 2 with mark 5 is stored as "2"
    // -> "5".
    iconPositions = platform::Value::Dictionary{};
    for (const auto& [corner, mark] : item.iconPositions)
        iconPositions.set(std::to_string(corner), std::to_string(mark));
}
