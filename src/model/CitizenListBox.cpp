#include "model/CitizenListBox.h"

// Waiting for the resident list's rules: opens nothing yet.
void CitizenListBox::showBox(int, int) {}
