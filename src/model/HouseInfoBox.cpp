#include "model/HouseInfoBox.h"

// Waiting for the house panel's rules: opens nothing yet.
void HouseInfoBox::showBox(int) {}
