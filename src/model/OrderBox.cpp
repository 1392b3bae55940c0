#include "model/OrderBox.h"

// Waiting for the shop panel's rules: opens nothing yet.
void OrderBox::showBox(FloorInfo*) {}
