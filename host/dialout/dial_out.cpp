/*
 * Settles which modem a call-back goes out on by merging command line, board settings and
 * environment into one DialOutLine. Port and speed are chosen first, since without a speed no
 * device is looked up at all.
 */
#include "host/dialout/dial_out.h"

#include "dialer/platform/posix/port_name.h"
#include "host/lines/fossil_port.h"

namespace bbshost::dialout {

namespace {

// The command line's value, else the board's; a fault when the command
// line's is out of range (the board's was judged when it was read).
Result<std::optional<long>> pick(std::optional<long> given, const std::optional<long>& board,
                                 const char* what, long low, long high) {
    // Also passes on an empty board value, so the caller can tell "not given" from a number.
    if (!given) {
        return board;
    }
    if (*given < low || *given > high) {
        return Fault{std::string("the dial-out ") + what + " wants a whole number from " +
                     std::to_string(low) + " to " + std::to_string(high) + ", not " +
                     std::to_string(*given)};
    }
    return given;
}

}  // namespace

std::string deviceWithoutRate(const std::string& value) {
    return zunkx::parsePortName(value).device;
}

Status deviceRateProblem(const std::string& origin, const std::string& entry) {
    if (auto problem = zunkx::portRateProblem(entry)) {
        return Fault{origin + " names \"" + entry + "\": " + *problem};
    }
    return {};
}

Result<DialOutLine> chooseDialOutLine(std::optional<long> port, std::optional<long> speed,
                                      const HostSettings& board,
                                      const std::function<const char*(const char*)>& environment) {
    auto chosenPort = pick(port, board.dialOutPort.value, "port", 1, 255);
    if (!chosenPort) {
        return chosenPort.fault();
    }
    auto chosenSpeed = pick(speed, board.dialOutSpeed.value, "speed", 0, kFastestDialerSpeed);
    if (!chosenSpeed) {
        return chosenSpeed.fault();
    }
    DialOutLine chosen;
    chosen.waitSeconds = board.dialOutWait.value;
    chosen.port = *chosenPort ? static_cast<int>(**chosenPort) : 1;
    chosen.speed = *chosenSpeed ? **chosenSpeed : 0;
    // Only a missing speed is a fault; an explicit 0 beside a port is taken as no dial-out line.
    // The reverse, a speed with no port, uses port 1.
    if (*chosenPort && !*chosenSpeed) {
        // Half a line is a mistake, not a wish for the local console.
        return Fault{"the dial-out modem on port " + std::to_string(chosen.port) +
                     " has no speed: give --speed BPS or [" + kHostSettingsName + "] DIALOUTSPEED"};
    }
    // Leaves before the device lookup, so a bad rate in the environment does not matter to a board
    // that never dials out.
    if (!chosen.configured()) {
        return chosen;
    }
    if (!board.dialOutDevices.value.empty()) {
        chosen.devices = board.dialOutDevices.value;
        chosen.fromSetting = true;
    } else {
        // Only this entry needs its rate judged here: those of DIALOUTDEVICE passed the same rule
        // when the settings were read.
        const std::string entry = portEntry(chosen.port, environment);
        if (Status rate = deviceRateProblem(fossilVariable(chosen.port), entry); !rate) {
            return rate.fault();
        }
        chosen.devices = {entry};
    }
    // `devices` has at least one entry on both paths above, so front() is valid.
    chosen.device = deviceWithoutRate(chosen.devices.front());
    return chosen;
}

}  // namespace bbshost::dialout
