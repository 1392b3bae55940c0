#pragma once

#include "RunOptions.h"

#include <iosfwd>
#include <string>

// The window side of the program (SDL, its window and its sound) lives in
// a module beside the program, loaded only for a window run: a headless
// run never loads SDL and the libraries behind it.
//
// Runs the game in a window and returns the exit status; -1 with the reason
// in `why` when there is no window (the module does not load, or the
// display refuses the window).
int runInWindow(const RunOptions& options, std::ostream& out, std::string* why);
