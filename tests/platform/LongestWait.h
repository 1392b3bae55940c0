#pragma once

#include <chrono>

// The longest a test waits in real time for what another thread, a server
// or a process does: a bound against a hang only, far beyond what a slow
// machine takes (a sanitized build beside other builds, with several times
// as many busy processes as cores). A test waits for the event it checks
// and is judged by it, never by how soon it came; timing is the
// benchmarks'.
inline constexpr std::chrono::seconds kLongestWait{180};

// The time-out of requests to the tests' servers where a test does not try
// the time-out itself: beyond what a slow machine takes to answer the
// largest of them (several MB, read by a sanitized client), and below
// kLongestWait, so that a request's own failure shows before a wait gives up.
inline constexpr double kTestRequestTimeoutSeconds = 90;
