#include "model/DecorationFloorBox.h"

// Waiting for the renovation rules: opens nothing yet.
void DecorationFloorBox::showBox(FloorInfo*, int, int) {}
