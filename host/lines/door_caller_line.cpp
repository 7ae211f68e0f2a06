/*
 * Switches the session between standard input and output and the modem line: while modem_ is set,
 * current() sends each operation there, and dropModemLine() clears it.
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
    // Set only for a modem hang-up, so that dropModemLine() does not hang up twice.
    modemHungUp_ = modem_ != nullptr;
}

const char* DoorCallerLine::goneReason() const {
    if (modem_) {
        reason_ = std::string("the modem line: ") + modem_->goneReason();
    } else if (!droppedReason_.empty()) {
        reason_ = droppedReason_;
    } else {
        reason_ = std::string("the telnet side: ") + standardIo_.goneReason();
    }
    // The pointer is into reason_, so the next call may invalidate it.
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
    // Copied before the reset destroys the line that gives the reason.
    droppedReason_ = std::string("the modem line: ") + modem_->goneReason();
    modem_.reset();
}

}  // namespace bbshost
