#pragma once

#include <functional>

// The signals that end the program from outside: SIGTERM (the desktop logs
// out, a service manager stops the game), SIGINT (Ctrl+C) and SIGHUP (the
// terminal closes). Caught from the start of main, so that the game ends as
// when the player quits it: the run stops after its turn, the game goes to
// the background (and is saved) and what is pending is written; the program
// then ends with status 128 + the signal's number. A second signal of the
// same kind ends the program at once, as it would have without the catch.
// (SDL leaves a caught signal to its catcher: it makes no quit event of it.)
class EndSignals {
  public:
    // Installs the catch and the thread that passes a caught signal on; once.
    static void install();
    // The first signal caught, or 0.
    static int received();
    // "SIGTERM", "SIGINT" or "SIGHUP".
    static const char* name(int signal);
    // `handler` is called on the catch's thread when a signal comes, and at
    // once (here) when one came before; none: no more calls. A call under
    // way ends before this returns.
    static void onReceived(std::function<void()> handler);
};
