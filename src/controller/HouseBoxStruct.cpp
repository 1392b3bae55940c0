/*
 * Fills a bed from an EventHouseInfoType, dropping any earlier resident first so a reused bed
 * never keeps a stale one.
 */
#include "controller/HouseBoxStruct.h"

#include "model/EventHouseInfoType.h"

#include <memory>

void HouseBoxStruct::setValue(const EventHouseInfoType& bed) {
    state = bed.state;
    time = bed.time;
    result = bed.result;
    citizen.reset();
    if (bed.state == 1 && bed.citizen != nullptr) {
        citizen = std::make_shared<OCCitizenInfo>();
        citizen->setValue(*bed.citizen);
    }
}
