#pragma once

// Forgets every process-wide object of the shell (the music engine, the
// global helpers' setup, caches and tables, the device-identifier keeper) so
// that one test does not see another's. For tests only.
void resetShellForTests();
