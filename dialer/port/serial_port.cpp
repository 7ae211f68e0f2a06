#include "dialer/port/serial_port.h"

#include <cstring>

namespace zunkx {

namespace {

// Line-control bits 1-0 = 11 (8 data bits); parity and stop bits left 0.
constexpr std::uint8_t kEightNoneOne = 0x03;

struct SpeedCode {
    std::int16_t bps;
    std::uint8_t code;  // bits 7-5 of the line-control byte
};

constexpr SpeedCode kSpeedCodes[] = {
    {300, 0x40}, {1200, 0x80}, {2400, 0xA0}, {4800, 0xC0}, {9600, 0xE0}, {19200, 0x00},
};

constexpr std::uint8_t kUnlistedSpeedCode = 0xA0;  // 2400 bps

}  // namespace

std::uint8_t lineControlFor(std::int16_t bps) {
    std::uint8_t code = kUnlistedSpeedCode;
    for (const SpeedCode& entry : kSpeedCodes) {
        if (entry.bps == bps) {
            code = entry.code;
        }
    }
    return static_cast<std::uint8_t>(code | kEightNoneOne);
}

std::uint16_t SerialPort::callDriver(FossilFunction function, std::int16_t port,
                                     FossilRegisters regs) {
    regs.ah = static_cast<std::uint8_t>(function);
    regs.dx = static_cast<std::uint16_t>(port);
    return driver_.call(regs);
}

bool SerialPort::portInit(std::int16_t port) {
    FossilRegisters regs;
    regs.bx = 0x0000;
    return callDriver(FossilFunction::kInitialise, port, regs) == kFossilSignature;
}

void SerialPort::portSetSpeed(std::int16_t port, std::int16_t bps) {
    FossilRegisters regs;
    regs.al = lineControlFor(bps);
    callDriver(FossilFunction::kSetSpeed, port, regs);
}

void SerialPort::portFlushOutput(std::int16_t port) {
    callDriver(FossilFunction::kFlushOutput, port, FossilRegisters{});
}

void SerialPort::portSetDtr(std::int16_t port, bool raise) {
    FossilRegisters regs;
    regs.al = raise ? 0x01 : 0x00;
    callDriver(FossilFunction::kSetDtr, port, regs);
}

bool SerialPort::portWrite(std::int16_t port, const char* text) {
    std::size_t remaining = std::strlen(text);
    const auto* next = reinterpret_cast<const std::uint8_t*>(text);
    bool stalled = false;
    std::uint32_t giveUpAt = 0;
    while (remaining > 0) {
        FossilRegisters regs;
        // CX is 16 bits; a longer text goes in several blocks.
        regs.cx = remaining > 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(remaining);
        regs.buffer = next;
        std::uint16_t taken = callDriver(FossilFunction::kWriteBlock, port, regs);
        // A driver claiming more than it was offered must not move us past
        // the end of the text (docs/behaviour-dialer.md).
        if (taken > regs.cx) {
            taken = regs.cx;
        }
        if (taken == 0) {
            // A driver that never takes a byte would hold the dialer for ever
            // (docs/behaviour-dialer.md).
            if (!stalled) {
                stalled = true;
                giveUpAt = timer_.deadlineAfter(kWriteStallTenths);
            } else if (timer_.deadlinePassed(giveUpAt)) {
                return false;
            }
            continue;
        }
        stalled = false;
        remaining -= taken;
        next += taken;
    }
    return true;
}

std::uint16_t SerialPort::portPeek(std::int16_t port) {
    return callDriver(FossilFunction::kPeek, port, FossilRegisters{});
}

std::uint16_t SerialPort::portReceive(std::int16_t port) {
    return callDriver(FossilFunction::kReceiveWait, port, FossilRegisters{});
}

void SerialPort::portHangUp(std::int16_t port) {
    portSetDtr(port, false);
    timer_.pauseTenths(10);
    portSetDtr(port, true);
}

}  // namespace zunkx
