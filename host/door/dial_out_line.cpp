/*
 * Opens the device as a SerialCallerLine, passes on only the message of a failure, and hands the
 * owning pointer over as the base type.
 */
#include "host/door/dial_out_line.h"

#include "host/lines/serial_caller_line.h"

namespace bbshost::door {

std::unique_ptr<CallerLine> openDialOutLine(const std::string& device, std::string& error) {
    SerialLineError failure;
    std::unique_ptr<SerialCallerLine> line =
        SerialCallerLine::open(device, processSerialLineSettings(), failure);
    if (!line) {
        error = failure.message;
        return nullptr;
    }
    return line;
}

}  // namespace bbshost::door
