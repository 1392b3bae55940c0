#include "model/WareHouseBox.h"

// Waiting for the storage panel's rules: opens nothing yet.
void WareHouseBox::showBox(FloorInfo*) {}
