// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// Every wait for a board, a tool or the network goes through EventWait, under one rule:
//
// - A wait sleeps in the application's event loop until an event arrives (bytes on the port,
//   a tool's output or end, a network reply, a key, a paint, a timer) and then re-checks its
//   conditions. It never spins and never blocks the thread for longer than a slice (below),
//   so the window keeps painting and a silent board or tool costs no processor time.
// - A wait for one source with a descriptor (a serial port) sleeps on that descriptor
//   instead: one poll per arrival rather than a round of the event loop, so a byte-by-byte
//   dialogue runs at the line's pace. The event loop still handles what is pending at least
//   every kSliceMs, so paints, Escape, closing the window and the time-outs are seen within
//   a slice.
// - Anything the event loop delivers may run during a wait. Commands that would start a
//   second port or build command are refused by the workspace's command runner, so what a
//   user can do meanwhile is look, scroll, edit, press Escape or close the window.
// - Escape sets the workspace's cancel flag (Cancelado); closing the window sets it too and
//   closes the port. A wait that was given a cancel test checks it before every sleep and
//   after every wake-up, and ends with Cancelled. A flag that no event announces (Ctrl-C in
//   the command line, set by a signal handler) is seen through pollMs, a periodic wake-up
//   (a wait on a source sees it after every slice anyway).
// - A wait without a cancel test (a tool run with a time limit, a fixed pause) ends only by
//   its condition or its time.
namespace EventWait {

enum class Result { Ready, Cancelled, TimedOut };

// The longest a wait on a source sleeps before the event loop runs again.
inline constexpr int kSliceMs = 10;

// Sleeps up to ms for the source and takes in what arrived: 1 when something did, 0 when
// nothing came, -1 when the source cannot be waited on now (the rest of the wait is then
// made in the event loop).
using SourceSleep = std::function<int(int ms)>;

// Waits until `cancelled` (checked first; may be empty) or `ready` turns true, or timeoutMs
// passes (-1: no limit). With `source`, sleeps on it in slices as described above.
Result Until(const std::function<bool()>& ready, const std::function<bool()>& cancelled = {},
             int timeoutMs = -1, int pollMs = 0, const SourceSleep& source = {});

// Waits until the descriptor fd has room for writing (a full serial or pty queue drained a
// little), or reports a hang-up or error, or timeoutMs passes (-1: no limit). The event loop
// watches the descriptor, so bytes arriving meanwhile are still read.
Result UntilWritable(int fd, int timeoutMs);

// A fixed pause (a reset pulse, a boot loader's start-up) during which the window stays alive.
void For(int ms);

} // namespace EventWait
