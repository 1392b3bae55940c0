/*
 * Copies a warehouse item's id, name, goods and coins into a panel row.
 */
#include "controller/WarehouseStruct.h"

#include "model/DecorationWarehouseItem.h"

void WarehouseStruct::setValue(const DecorationWarehouseItem& item) {
    sysId = item.sysId;
    name = item.name;
    good = item.good;
    coins = item.coins;
}
