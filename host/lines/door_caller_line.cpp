/*
 * Passes a caller line's calls to a borrowed standard line or an owned modem line, sending pending
 * output off before a line is left.
 */
#include "host/lines/door_caller_line.h"

namespace bbshost {

DoorCallerLine::DoorCallerLine(CallerLine& standardIo) : standardIo_(standardIo) {}

void DoorCallerLine::handOver(std::unique_ptr<CallerLine> modem) {
    standardIo_.flush();
    modem_ = std::move(modem);
}

void DoorCallerLine::hangUp() {
    current().hangUp();
    modemHungUp_ = modem_ != nullptr;
}

const char* DoorCallerLine::goneReason() const {
    reason_ = modem_ ? std::string("the modem line: ") + modem_->goneReason()
                     : std::string("the telnet side: ") + standardIo_.goneReason();
    // The pointer aims into reason_, so it holds only until the next goneReason() call.
    return reason_.c_str();
}

void DoorCallerLine::dropModemLine() {
    if (!modem_) {
        return;
    }
    if (!modemHungUp_) {
        modem_->flush();
        modem_->hangUp();
    }
    modem_.reset();
}

}  // namespace bbshost
