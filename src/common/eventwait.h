#pragma once

#include <functional>

// Every wait for a board, a tool or the network goes through EventWait, under one rule:
//
// - A wait sleeps in the application's event loop until an event arrives (bytes on the port,
//   a tool's output or end, a network reply, a key, a paint, a timer) and then re-checks its
//   conditions. It never spins and never blocks the thread, so the window keeps painting and
//   a silent board or tool costs no processor time.
// - Anything the event loop delivers may run during a wait. Commands that would start a
//   second port or build command are refused by the workspace's command runner, so what a
//   user can do meanwhile is look, scroll, edit, press Escape or close the window.
// - Escape sets the workspace's cancel flag (Cancelado); closing the window sets it too and
//   closes the port. A wait that was given a cancel test checks it before every sleep and
//   after every wake-up, and ends with Cancelled. A flag that no event announces (Ctrl-C in
//   the command line, set by a signal handler) is seen through pollMs, a periodic wake-up.
// - A wait without a cancel test (a tool run with a time limit, a fixed pause) ends only by
//   its condition or its time.
namespace EventWait {

enum class Result { Ready, Cancelled, TimedOut };

// Waits until `cancelled` (checked first; may be empty) or `ready` turns true, or timeoutMs
// passes (-1: no limit).
Result Until(const std::function<bool()>& ready, const std::function<bool()>& cancelled = {},
             int timeoutMs = -1, int pollMs = 0);

// A fixed pause (a reset pulse, a boot loader's start-up) during which the window stays alive.
void For(int ms);

} // namespace EventWait
