#include "model/DecorationTypeBox.h"

// Waiting for the renovation rules: opens nothing yet.
void DecorationTypeBox::showBox(FloorInfo*) {}
