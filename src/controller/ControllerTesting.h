#pragma once

// Forgets the controller's setup and the state of every controller singleton
// (after waiting for the save queue). For tests only.
void resetControllerForTests();
