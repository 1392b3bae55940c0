/*
 * Copies a DecorationHouseItem's id, name, bed count, both prices and owned count, field by field,
 * into one row.
 */
#include "controller/HouseStruct.h"

#include "model/DecorationHouseItem.h"

void HouseStruct::setValue(const DecorationHouseItem& item) {
    sysId = item.sysId;
    name = item.name;
    citizenNum = item.citizenNum;
    gems = item.gems;
    coins = item.coins;
    owned = item.owned;
}
