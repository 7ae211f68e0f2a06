#pragma once
// The dialer's entry: from the nine arguments to the exit code.

#include "dialer/port/bios_clock.h"
#include "dialer/port/fossil_driver.h"
#include "dialer/trace_output.h"

namespace zunkx {

// Runs the dialer once: refuses a bad command line (exit 99, with one line
// on `diagnostics` and nothing on `trace`), prints the banner, returns 98 for
// a local caller before touching the port, then opens the port (96 without
// a driver), drops the line, resets and initialises the modem with three
// attempts shared by both commands (95), and dials up to `dialAttempts`
// times (97, after a hang-up). Returns 0 once a reply line begins with
// "CONNECT", leaving the call up with DTR raised. `trace` gets the banner and
// one "TX : " line per command sent and one "RX : " line per reply matched;
// `diagnostics` gets one note per other reply line the modem sent
// (reply_note_writer.h).
int dialerMain(int argc, const char* const* argv, FossilDriver& fossil, BiosClock& clock,
               TraceOutput& trace, TraceOutput& diagnostics);

}  // namespace zunkx
