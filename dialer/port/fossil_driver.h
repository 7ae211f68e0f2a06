#pragma once
// The FOSSIL serial driver (software interrupt 14h) as the dialer's port
// layer reaches it: one call with the registers loaded, answering AX.
// Two drivers stand behind it: a scripted fake for unit tests and the real
// one on POSIX termios.

#include <cstdint>

namespace zunkx {

// The FOSSIL functions that the port layer uses.
enum class FossilFunction : std::uint8_t {
    kSetSpeed = 0x00,     // AL = line control byte
    kReceiveWait = 0x02,  // AX = character, AH = 00h
    kInitialise = 0x04,   // BX = 0000h; AX = 1954h when present
    kSetDtr = 0x06,       // AL = 00h lower, 01h raise
    kFlushOutput = 0x08,  // returns when the transmit buffer has gone out
    kPeek = 0x0C,         // AX = FFFFh when nothing waits
    kWriteBlock = 0x19,   // CX bytes at ES:DI; AX = bytes taken
};

inline constexpr std::uint16_t kFossilSignature = 0x1954;
inline constexpr std::uint16_t kNothingWaiting = 0xFFFF;

struct FossilRegisters {
    std::uint8_t ah = 0;
    std::uint8_t al = 0;
    std::uint16_t bx = 0;
    std::uint16_t cx = 0;
    std::uint16_t dx = 0;  // port number, 0-based
    // ES:DI for function 19h; null otherwise.
    const std::uint8_t* buffer = nullptr;
};

class FossilDriver {
  public:
    virtual ~FossilDriver() = default;
    // Performs the function in AH and answers AX.
    virtual std::uint16_t call(const FossilRegisters& regs) = 0;
};

}  // namespace zunkx
