#pragma once
// The dialer's serial port: the FOSSIL driver functions it uses, one
// operation each. Every call passes the function in AH and the 0-based port
// number in DX; the port number is not checked. Nothing here closes or
// de-initialises the port, so it stays as the last operation left it.

#include <cstdint>

#include "dialer/port/fossil_driver.h"
#include "dialer/port/tick_timer.h"

namespace zunkx {

class SerialPort {
  public:
    // How long `portWrite` waits for a driver that takes no byte at all.
    static constexpr std::int16_t kWriteStallTenths = 100;

    // The timer serves the hang-up's pause and the write's stall limit.
    SerialPort(FossilDriver& driver, TickTimer& timer) : driver_(driver), timer_(timer) {}

    // FOSSIL 04h with BX = 0000h. True only when the driver answers the
    // signature 1954h; any other answer means no driver (or no port).
    bool portInit(std::int16_t port);

    // FOSSIL 00h: sets 8 data bits, no parity, one stop bit and the speed
    // code for `bps` (300, 1200, 2400, 4800, 9600, 19200; any other value is
    // set as 2400). The status the driver answers is ignored.
    void portSetSpeed(std::int16_t port, std::int16_t bps);

    // FOSSIL 08h: returns once the driver has sent its whole transmit buffer.
    void portFlushOutput(std::int16_t port);

    // FOSSIL 06h: AL = 01h raises DTR, 00h lowers it.
    void portSetDtr(std::int16_t port, bool raise);

    // FOSSIL 19h, repeated with CX = bytes still to go and the buffer at the
    // first byte not yet taken, until the driver has taken every byte of the
    // NUL-terminated text into its transmit buffer (it does not wait for them
    // to go out). An empty text makes no call. An answer above CX counts as
    // CX. Returns false, with the rest untaken, when the driver has taken no
    // byte for `kWriteStallTenths`; the caller then meets the silence that
    // follows as an ordinary missing reply.
    bool portWrite(std::int16_t port, const char* text);

    // FOSSIL 0Ch: FFFFh when nothing is waiting; otherwise the character that
    // is waiting, which stays in the driver's buffer.
    std::uint16_t portPeek(std::int16_t port);

    // FOSSIL 02h: the next character (AH = 00h), waiting for it if need be.
    std::uint16_t portReceive(std::int16_t port);

    // Drops the line: DTR low, a pause of 1 s, DTR high again.
    void portHangUp(std::int16_t port);

  private:
    std::uint16_t callDriver(FossilFunction function, std::int16_t port, FossilRegisters regs);

    FossilDriver& driver_;
    TickTimer& timer_;
};

// The AL byte that FOSSIL 00h gets for `bps`: its speed code OR 03h (8N1).
std::uint8_t lineControlFor(std::int16_t bps);

}  // namespace zunkx
