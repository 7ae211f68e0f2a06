// The dialer's reply reader and its wait for an expected reply, over any
// bytes the modem may send, on the fake FOSSIL driver and the fake clock.
// Input layout:
//   byte 0   time-out in seconds, as a signed byte (0: no limit)
//   byte 1   low bits: the reader's maxChars (0 to 127); high bit: start the
//            clock just before midnight
//   byte 2   length n of the expected reply (0 to 15), then n bytes of it
//   rest     the modem's bytes; F0h k is an idle stretch of 4k peeks,
//            F1h hi lo one raw 16-bit character (FFFFh left out)
// The reader's buffer is allocated to its exact size, so a write past it
// is caught.  The replies the wait did not match are noted, and written out
// as the dialer's notes must be: one printable, bounded line each.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "dialer/modem_dialogue.h"
#include "dialer/port/bios_clock.h"
#include "dialer/reply_note_writer.h"
#include "dialer/testing/capturing_reply_notes.h"
#include "dialer/testing/capturing_trace_output.h"
#include "dialer/testing/fake_bios_clock.h"
#include "dialer/testing/fake_fossil_driver.h"

namespace {

constexpr std::uint8_t kGapMark = 0xF0;
constexpr std::uint8_t kRawMark = 0xF1;

void feedStream(zunkx::testing::FakeFossilDriver& driver, const std::uint8_t* data,
                std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == kGapMark && i + 1 < size) {
            driver.feedGap(4 * data[++i]);
        } else if (data[i] == kRawMark && i + 2 < size) {
            const auto raw = static_cast<std::uint16_t>(data[i + 1] << 8 | data[i + 2]);
            // FFFFh is the driver's "nothing waiting", never a character.
            if (raw != zunkx::kNothingWaiting) {
                driver.feedCharacter(raw);
            }
            i += 2;
        } else {
            driver.feed(std::string(1, static_cast<char>(data[i])));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const auto timeout = static_cast<std::int16_t>(static_cast<std::int8_t>(data[0]));
    const auto maxChars = static_cast<std::int16_t>(data[1] & 0x7F);
    const bool nearMidnight = (data[1] & 0x80) != 0;
    const std::size_t expectedLength = std::min<std::size_t>(data[2] & 0x0F, size - 3);
    std::string expected(reinterpret_cast<const char*>(data + 3), expectedLength);
    // A NUL ends the text as it would end an argument.
    expected.resize(std::strlen(expected.c_str()));
    if (data[0] == 0) {
        // Without a limit only a matching line ends the wait, and line ends
        // never reach a line: keep them out of the text that must match.
        std::erase(expected, '\r');
        std::erase(expected, '\n');
    }
    const std::uint8_t* stream = data + 3 + expectedLength;
    const std::size_t streamSize = size - 3 - expectedLength;

    zunkx::testing::FakeBiosClock clock(nearMidnight ? zunkx::kTicksPerDay - 40 : 1000);
    zunkx::testing::FakeFossilDriver driver;
    zunkx::TickTimer timer(clock);
    zunkx::SerialPort serial(driver, timer);
    zunkx::testing::CapturingTraceOutput trace;
    zunkx::testing::CapturingReplyNotes notes;
    zunkx::ModemDialogue dialogue(serial, timer, trace, notes);

    feedStream(driver, stream, streamSize);
    if (timeout == 0) {
        // Without a limit only a matching line ends the wait: send one last.
        driver.feed("\r" + expected + "\r");
    }

    auto line = std::make_unique<char[]>(static_cast<std::size_t>(maxChars) + 1);
    const bool complete = dialogue.readModemLine(0, line.get(), maxChars, timeout);
    if (std::strlen(line.get()) > static_cast<std::size_t>(maxChars)) {
        std::abort();
    }
    if (!complete && timeout == 0) {
        std::abort();  // no limit: only a carriage return ends the line
    }
    const bool matched = dialogue.waitForReply(0, expected.c_str(), timeout);
    if (timeout == 0 && !matched) {
        std::abort();
    }
    // The dialogue only reads: it never writes to the modem while waiting.
    if (!driver.written().empty() || !trace.pieces.empty()) {
        std::abort();
    }
    // Every note is a line that was read: not empty, within the reply buffer.
    // Written out, each is one line of printable ASCII, bounded.
    zunkx::testing::CapturingTraceOutput written;
    zunkx::ReplyNoteWriter writer(written);
    for (const zunkx::testing::NotedReply& reply : notes.replies) {
        if (reply.line.empty() || reply.line.size() > 79) {
            std::abort();
        }
        writer.unmatchedReply(reply.line, reply.end);
    }
    for (const std::string& note : written.pieces) {
        if (note.size() > 200 || note.back() != '\n' || note.find('\n') != note.size() - 1) {
            std::abort();
        }
        for (std::size_t i = 0; i + 1 < note.size(); ++i) {
            const auto byte = static_cast<unsigned char>(note[i]);
            if (byte < 32 || byte >= 127) {
                std::abort();
            }
        }
    }
    return 0;
}
