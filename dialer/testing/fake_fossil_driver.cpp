/*
 * Answers each driver call from the script, records it, and then hands the bytes it took to the
 * modem, whose reply joins the end of the input queue that feed and feedGap also fill. Peek looks
 * at the front of that queue and receive removes from it, so input is met in the order it was
 * queued. The recorded calls are the source for written, countCalls and transcript, which leave
 * the script as it is.
 */
#include "dialer/testing/fake_fossil_driver.h"

#include <algorithm>
#include <cstdio>

namespace zunkx::testing {

std::string escapeBytes(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        // Unsigned, because a negative char would fail the range test as intended for 8-bit bytes
        // and print 9Bh as FFFFFF9B.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\\' || c == '"') {
            // Keeps quoted steps unambiguous: a typed backslash and r show as two backslashes and
            // r, a carriage return as one backslash and r.
            out += '\\';
            out += c;
        } else if (byte < 32 || byte > 126) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

void FakeFossilDriver::queueWriteAnswers(std::initializer_list<std::uint16_t> answers) {
    writeAnswers_.insert(writeAnswers_.end(), answers.begin(), answers.end());
}

void FakeFossilDriver::feed(std::string_view bytes) {
    for (const char c : bytes) {
        feedCharacter(static_cast<unsigned char>(c));
    }
}

void FakeFossilDriver::feedCharacter(std::uint16_t ax) {
    InputItem item;
    item.value = ax;
    input_.push_back(item);
}

void FakeFossilDriver::feedGap(int peeks) {
    InputItem item;
    item.gap = true;
    item.peeks = peeks;
    input_.push_back(item);
}

std::uint16_t FakeFossilDriver::call(const FossilRegisters& regs) {
    FossilCall record;
    record.regs = regs;
    record.tick = clock_ != nullptr ? clock_->elapsed() : 0;
    switch (static_cast<FossilFunction>(regs.ah)) {
        case FossilFunction::kInitialise:
            record.answer = initAnswer_;
            break;
        case FossilFunction::kWriteBlock:
            record.answer = write(regs, record.taken);
            break;
        case FossilFunction::kPeek:
            record.answer = peek();
            break;
        case FossilFunction::kReceiveWait:
            record.answer = receive();
            break;
        case FossilFunction::kSetSpeed:
            // Port status: DCD and the transmit-buffer bits, as a driver gives.
            record.answer = 0x6080;
            break;
        default:
            record.answer = 0;
            break;
    }
    calls_.push_back(record);
    // The modem hears a line once its carriage return has been taken.
    if (!record.taken.empty()) {
        // The line is gathered across calls: "AT" taken by one write and "Z\r" by the next reach
        // the modem as "ATZ\r". Bytes after the last carriage return wait for a later write.
        for (const char c : record.taken) {
            pendingLine_ += c;
            if (c == '\r') {
                // The modem gets a view, so the text needs its own copy before pendingLine_ is
                // cleared for the next line.
                const std::string line = pendingLine_;
                pendingLine_.clear();
                if (modem_) {
                    feed(modem_(line));
                }
            }
        }
    }
    return record.answer;
}

std::uint16_t FakeFossilDriver::write(const FossilRegisters& regs, std::string& taken) {
    std::uint16_t answer;
    if (!writeAnswers_.empty()) {
        answer = writeAnswers_.front();
        writeAnswers_.pop_front();
    } else {
        answer = static_cast<std::uint16_t>(std::min<std::size_t>(regs.cx, writeChunk_));
    }
    // A queued answer may exceed the offer: with CX 4 and an answer of 10, four bytes are copied
    // but 10 is still returned.
    const std::size_t copied = std::min<std::size_t>(answer, regs.cx);
    if (copied > 0 && regs.buffer != nullptr) {
        taken.assign(reinterpret_cast<const char*>(regs.buffer), copied);
    }
    return answer;
}

std::uint16_t FakeFossilDriver::peek() {
    // Used-up gaps go first. After feedGap(2) and "O", two peeks find nothing and count the gap
    // down to 0; the third drops it and shows "O", which stays queued for receive.
    while (!input_.empty() && input_.front().gap && input_.front().peeks <= 0) {
        input_.pop_front();
    }
    if (input_.empty()) {
        return kNothingWaiting;
    }
    if (input_.front().gap) {
        --input_.front().peeks;
        return kNothingWaiting;
    }
    return input_.front().value;
}

std::uint16_t FakeFossilDriver::receive() {
    // A receive waits out any idle stretch.
    while (!input_.empty() && input_.front().gap) {
        input_.pop_front();
    }
    if (input_.empty()) {
        // Returns instead of blocking, so a test cannot hang here. A fed zero byte also gives 0;
        // this count tells the two apart.
        ++receivesWhileEmpty_;
        return 0;
    }
    const std::uint16_t value = input_.front().value;
    input_.pop_front();
    return value;
}

std::string FakeFossilDriver::written() const {
    std::string out;
    for (const FossilCall& c : calls_) {
        out += c.taken;
    }
    return out;
}

int FakeFossilDriver::countCalls(FossilFunction function) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const FossilCall& c) {
        return c.regs.ah == static_cast<std::uint8_t>(function);
    }));
}

std::vector<std::string> FakeFossilDriver::transcript() const {
    std::vector<std::string> steps;
    std::string run;         // bytes of the current write or read run
    std::uint8_t runAh = 0;  // 19h or 02h while a run is open
    bool writeDone = false;  // the last 19h call took all it was offered
    // Write bytes are kept raw and escaped here. Read bytes were escaped as they were added, since
    // a 16-bit answer has its own form such as \x{1954}, whose backslash a second pass would
    // double.
    auto closeRun = [&] {
        if (runAh == static_cast<std::uint8_t>(FossilFunction::kWriteBlock)) {
            steps.push_back("write \"" + escapeBytes(run) + "\"");
        } else if (runAh == static_cast<std::uint8_t>(FossilFunction::kReceiveWait)) {
            steps.push_back("read \"" + run + "\"");
        }
        run.clear();
        runAh = 0;
    };
    for (const FossilCall& c : calls_) {
        const auto function = static_cast<FossilFunction>(c.regs.ah);
        // Skipped before the run check, so peeks between two receives do not split one read step.
        if (function == FossilFunction::kPeek) {
            continue;
        }
        // A write run goes on only while the text is not all taken.
        if (c.regs.ah != runAh || (function == FossilFunction::kWriteBlock && writeDone)) {
            closeRun();
        }
        char text[32];
        switch (function) {
            case FossilFunction::kInitialise:
                steps.push_back("init");
                break;
            case FossilFunction::kSetSpeed:
                std::snprintf(text, sizeof text, "speed %02X", c.regs.al);
                steps.push_back(text);
                break;
            case FossilFunction::kFlushOutput:
                steps.push_back("flush");
                break;
            case FossilFunction::kSetDtr:
                steps.push_back(c.regs.al == 0 ? "dtr low" : "dtr high");
                break;
            case FossilFunction::kWriteBlock:
                runAh = c.regs.ah;
                run += c.taken;
                // With CX 5 and 3 taken the run stays open, and a following write of the other 2
                // joins the same step. An answer above CX also counts as done.
                writeDone = c.answer >= c.regs.cx;
                break;
            case FossilFunction::kReceiveWait:
                runAh = c.regs.ah;
                if ((c.answer & 0xFF00) != 0) {
                    std::snprintf(text, sizeof text, "\\x{%04X}", c.answer);
                    run += text;
                } else {
                    run += escapeBytes(std::string(1, static_cast<char>(c.answer)));
                }
                break;
            default:
                std::snprintf(text, sizeof text, "call %02Xh", c.regs.ah);
                steps.push_back(text);
                break;
        }
    }
    // A run is otherwise closed by the call after it, so one that ends the recording would be
    // missing without this.
    closeRun();
    return steps;
}

}  // namespace zunkx::testing
