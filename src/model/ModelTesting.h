#pragma once

// Clears every process-wide table of the model (listener tables, the tick
// counter, the random pool, ...) so that one test does not see another's.
// For tests and headless replays only.
void resetModelForTests();
