#include "dialer/dialer_main.h"

#include <cstdio>

#include "dialer/arguments.h"
#include "dialer/exit_code.h"
#include "dialer/modem_dialogue.h"
#include "dialer/port/serial_port.h"
#include "dialer/port/tick_timer.h"
#include "dialer/reply_note_writer.h"

namespace zunkx {

namespace {

constexpr const char* kBanner = "Ringcheck 1.00\n\n";
constexpr const char* kConnect = "CONNECT";

// Reset and init share three attempts.
constexpr std::int16_t kModemAttempts = 3;
// Seconds each reply line of the reset and init steps may take.
constexpr std::int16_t kModemReplySeconds = 4;

// A dial time-out of 0 or less would wait for ever on a silent modem; give it
// about the longest a Hayes modem waits for carrier (S7).  The rule for DELAY
// with its tests: docs/behaviour-dialer.md.
constexpr std::int16_t kUnboundedDialSeconds = 60;
// Ten times this still fits the signed 16 bits of a duration in tenths.
constexpr std::int16_t kLongestDialSeconds = 3276;

std::int16_t boundedDialTimeout(std::int16_t seconds) {
    if (seconds <= 0) {
        return kUnboundedDialSeconds;
    }
    if (seconds > kLongestDialSeconds) {
        return kLongestDialSeconds;
    }
    return seconds;
}

int code(ExitCode exit) {
    return static_cast<int>(exit);
}

}  // namespace

int dialerMain(int argc, const char* const* argv, FossilDriver& fossil, BiosClock& clock,
               TraceOutput& trace, TraceOutput& diagnostics) {
    DialerSettings settings;
    const ArgumentRefusal refusal = readArguments(argc, argv, settings);
    if (refusal.error != ArgumentError::kNone) {
        diagnostics.emit(argumentErrorMessage(refusal));
        return code(ExitCode::kBadCommandLine);
    }
    trace.emit(kBanner);

    const auto port = static_cast<std::int16_t>(settings.portNumber - 1);
    if (settings.lineSpeed == 0) {
        return code(ExitCode::kLocalCaller);
    }
    const std::int16_t dialTimeout = boundedDialTimeout(settings.dialTimeout);

    TickTimer timer(clock);
    SerialPort serial(fossil, timer);
    // What the modem said besides the awaited replies goes to diagnostics,
    // beside the trace, which stays as it is.
    ReplyNoteWriter notes(diagnostics);
    ModemDialogue modem(serial, timer, trace, notes);
    modem.setAttemptsLeft(settings.dialAttempts < 0 ? 0 : settings.dialAttempts);

    // Port: open it, set the line, and drop whatever call is up.
    if (!serial.portInit(port)) {
        return code(ExitCode::kNoFossilDriver);
    }
    serial.portSetSpeed(port, settings.lineSpeed);
    serial.portFlushOutput(port);
    serial.portHangUp(port);
    timer.pauseTenths(20);

    // Modem reset and init: three attempts between the two of them.
    const std::int16_t dialAttempts = modem.attemptsLeft();
    modem.setAttemptsLeft(kModemAttempts);
    if (!modem.sendAndWait(port, settings.resetCommand, settings.okResponse, kModemReplySeconds)) {
        return code(ExitCode::kModemNotReady);
    }
    timer.pauseTenths(10);
    if (!modem.sendAndWait(port, settings.initCommand, settings.okResponse, kModemReplySeconds)) {
        return code(ExitCode::kModemNotReady);
    }

    // Dialling.
    serial.portSetSpeed(port, settings.lineSpeed);
    char dialLine[160];
    std::snprintf(dialLine, sizeof dialLine, "%s%s\r", settings.dialPrefix, settings.phoneNumber);
    char expected[80];
    std::snprintf(expected, sizeof expected, "%s", kConnect);
    modem.setAttemptsLeft(dialAttempts);
    timer.pauseTenths(10);
    if (modem.sendAndWait(port, dialLine, expected, dialTimeout)) {
        // The call stays up: no hang-up, DTR raised, port left initialised.
        timer.pauseTenths(10);
        return code(ExitCode::kConnected);
    }
    serial.portHangUp(port);
    timer.pauseTenths(10);
    return code(ExitCode::kDialFailed);
}

}  // namespace zunkx
