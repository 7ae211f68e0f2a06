#include "dialer/modem_dialogue.h"

#include <cstdio>
#include <cstring>

namespace zunkx {

namespace {

constexpr std::uint16_t kLineFeed = 0x000A;
constexpr std::uint16_t kCarriageReturn = 0x000D;

// Reply lines are read into 80 bytes: 79 characters and the NUL.
constexpr std::int16_t kReplyChars = 79;

// "TX : " or "RX : ", a command of up to 159 characters, "\n" and the NUL.
constexpr std::size_t kTraceLineBytes = 176;

char foldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool replyMatches(const char* line, const char* expected) {
    for (std::size_t i = 0; expected[i] != '\0'; ++i) {
        if (line[i] == '\0' || foldCase(line[i]) != foldCase(expected[i])) {
            return false;
        }
    }
    return true;
}

bool isEchoOf(const char* line, const char* command) {
    std::size_t length = std::strlen(command);
    if (length > 0 && command[length - 1] == '\r') {
        --length;
    }
    // A long command's echo is cut where every reply line is.
    if (length > static_cast<std::size_t>(kReplyChars)) {
        length = kReplyChars;
    }
    return std::strlen(line) == length && std::strncmp(line, command, length) == 0;
}

bool ModemDialogue::readModemLine(std::int16_t port, char* buffer, std::int16_t maxChars,
                                  std::int16_t timeoutSeconds) {
    std::int16_t stored = 0;
    buffer[0] = '\0';
    std::uint32_t deadline = 0;
    if (timeoutSeconds != 0) {
        deadline = timer_.deadlineAfter(static_cast<std::int16_t>(timeoutSeconds * 10));
    }
    for (;;) {
        if (timeoutSeconds != 0 && timer_.deadlinePassed(deadline)) {
            buffer[stored] = '\0';
            return false;
        }
        if (serial_.portPeek(port) == kNothingWaiting) {
            continue;
        }
        const std::uint16_t character = serial_.portReceive(port);
        if (character == kLineFeed) {
            continue;
        }
        if (character == kCarriageReturn) {
            buffer[stored] = '\0';
            return true;
        }
        if (stored < maxChars) {
            buffer[stored++] = static_cast<char>(character & 0xFF);
        }
    }
}

bool ModemDialogue::waitForReply(std::int16_t port, const char* expected,
                                 std::int16_t timeoutSeconds) {
    return awaitReply(port, expected, timeoutSeconds, nullptr);
}

bool ModemDialogue::awaitReply(std::int16_t port, const char* expected, std::int16_t timeoutSeconds,
                               const char* command) {
    char line[kReplyChars + 1];
    for (;;) {
        if (!readModemLine(port, line, kReplyChars, timeoutSeconds)) {
            // Bytes without a line end tell something too (a modem that
            // ends its lines with LF only, a wrong speed).
            if (line[0] != '\0') {
                notes_.unmatchedReply(line, ReplyEnd::kTimedOut);
            }
            return false;
        }
        if (replyMatches(line, expected)) {
            return true;
        }
        // The blank lines around verbose replies, and the echo, say nothing.
        if (line[0] != '\0' && (command == nullptr || !isEchoOf(line, command))) {
            notes_.unmatchedReply(line, ReplyEnd::kCarriageReturn);
        }
    }
}

void ModemDialogue::traceLine(const char* prefix, const char* text) {
    char line[kTraceLineBytes];
    const int length = std::snprintf(line, sizeof line, "%s%s\n", prefix, text);
    if (length < 0) {
        return;
    }
    const std::size_t size =
        static_cast<std::size_t>(length) < sizeof line ? length : sizeof line - 1;
    trace_.emit(std::string_view(line, size));
}

bool ModemDialogue::sendAndWait(std::int16_t port, const char* command, const char* expected,
                                std::int16_t timeoutSeconds) {
    // A negative count is no attempts at all, not 65535 of them.
    while (attemptsLeft_ > 0) {
        // A write that gives up leaves the modem silent; the wait below then
        // fails like any other missing reply.
        serial_.portWrite(port, command);
        traceLine("TX : ", command);
        if (awaitReply(port, expected, timeoutSeconds, command)) {
            traceLine("RX : ", expected);
            return true;
        }
        notes_.attemptTimedOut(expected, timeoutSeconds);
        serial_.portWrite(port, "\r");
        timer_.pauseTenths(10);
        --attemptsLeft_;
    }
    return false;
}

}  // namespace zunkx
