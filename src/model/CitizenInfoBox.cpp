#include "model/CitizenInfoBox.h"

// Waiting for the resident card's rules: opens nothing yet.
void CitizenInfoBox::showBox(int, int, int) {}
