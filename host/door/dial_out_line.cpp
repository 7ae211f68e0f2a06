#include "host/door/dial_out_line.h"

#include <cstring>

#include "dialer/platform/posix/port_name.h"
#include "dialer/platform/posix/serial_line.h"
#include "host/lines/serial_caller_line.h"

namespace bbshost::door {

std::unique_ptr<CallerLine> openDialOutLine(const std::string& entry, std::string& error) {
    const zunkx::PortName name = zunkx::parsePortName(entry);
    SerialLineError failure;
    std::unique_ptr<SerialCallerLine> line =
        SerialCallerLine::open(name.device, processSerialLineSettings(), failure);
    if (!line) {
        error = failure.message;
        return nullptr;
    }
    // The dialer locks the port at this rate: a line that cannot run at it
    // is found now, before anything is dialled.
    if (name.lockedRate != 0) {
        const speed_t speed = zunkx::serial_line::speedOfRate(name.lockedRate);
        const int e = speed == B0 ? EINVAL : zunkx::serial_line::setSpeed(line->fd(), speed);
        if (e != 0 || zunkx::serial_line::outputSpeed(line->fd()) != speed) {
            error = name.device + ": cannot run at " + std::to_string(name.lockedRate) +
                    " bps: " + std::strerror(e != 0 ? e : EINVAL);
            return nullptr;
        }
    }
    return line;
}

}  // namespace bbshost::door
