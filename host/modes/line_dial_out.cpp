/*
 * Follows one session's events: it logs the caller ID at the start and beside a dialled number,
 * and claims the dial-out device before a program runs if that is not the caller's own line. The
 * claim stays in held_ across later programs until the session ends.
 */
#include "host/modes/line_dial_out.h"

#include "host/dialout/dial_out.h"
#include "host/dialout/dial_out_claim.h"
#include "host/lines/fossil_port.h"
#include "host/lines/line_claim.h"
#include "host/modes/line_caller_id.h"
#include "host/programs/program_command.h"
#include "host/session/not_available_line.h"

namespace bbshost {

LineDialOut::LineDialOut(const Parts& parts, std::string lineDevice, int port, int waitSeconds)
    : parts_(parts), lineDevice_(std::move(lineDevice)), port_(port), waitSeconds_(waitSeconds) {}

void LineDialOut::moduleStarting(ringcheck::HostServices&) {
    parts_.log.write(0, "bbs-host: " + callerIdStartNote(parts_.callerId));
}

void LineDialOut::programCommand(const std::vector<std::string>& words) {
    const std::string* number = dialledNumber(words);
    if (number == nullptr) {
        return;
    }
    if (std::optional<std::string> note = callerIdDialNote(parts_.callerId, *number)) {
        parts_.log.write(0, "bbs-host: " + *note);
    }
}

Status LineDialOut::programStarting(const ringcheck::UserRecord&) {
    // A claim from an earlier program still stands, so a second start must not claim again; a port
    // below 1 names no entry to look up.
    if (held_ || port_ < 1) {
        return {};
    }
    const std::string entry = portEntry(port_, parts_.environment);
    // The dialer would take a rate typo for part of the device's name.
    if (Status rate = dialout::deviceRateProblem(fossilVariable(port_), entry); !rate) {
        // The claim below has its own way to tell the caller, but this return comes before it.
        dialout::tellCallerOnLine(parts_.line, kNotAvailableLine, parts_.cp437);
        return rate;
    }
    const std::string device = dialout::deviceWithoutRate(entry);
    // Resolved paths are compared, not the names as written. Without this return the session would
    // try to claim a line it already holds.
    if (resolvedDevicePath(device) == resolvedDevicePath(lineDevice_)) {
        return {};  // the caller's own line, held since the start
    }
    auto log = [this](const std::string& text) { parts_.log.write(0, "bbs-host: " + text); };
    auto claim = dialout::claimDialOutLine(
        {device}, waitSeconds_,
        dialout::DialOutClaimParts{parts_.locks, parts_.clock,
                                   [this](const std::string& text) {
                                       dialout::tellCallerOnLine(parts_.line, text, parts_.cp437);
                                   },
                                   log});
    // held_ stays empty on a failed claim, so the next program start tries again.
    if (!claim) {
        return Fault{claim.fault().why};
    }
    held_ = std::move(claim->held);
    return {};
}

void LineDialOut::sessionEnding(const ringcheck::UserRecord&, int, bool) {
    // Does nothing when no line was claimed, as when the dialer used the caller's own.
    held_.reset();
}

}  // namespace bbshost
