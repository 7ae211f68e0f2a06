#pragma once
// A scripted FOSSIL driver for tests. It records every call with its
// registers (and, for 19h, the bytes it took) and answers from its script:
// the bytes that arrive, idle stretches in which peeks find nothing, how many
// bytes each write call takes, the answer to initialisation, and a modem
// that answers each line written to it.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dialer/port/fossil_driver.h"
#include "dialer/testing/fake_bios_clock.h"

namespace zunkx::testing {

struct FossilCall {
    FossilRegisters regs;  // as passed; `buffer` must not be read afterwards
    std::uint16_t answer = 0;
    std::string taken;       // 19h only: the bytes taken by this call
    std::uint64_t tick = 0;  // the clock's elapsed ticks at the call, when one is set
};

class FakeFossilDriver : public FossilDriver {
  public:
    // Given each line written (up to and including its carriage return); what
    // it returns arrives as input at once. An empty answer is a silent modem.
    using Modem = std::function<std::string(std::string_view line)>;

    std::uint16_t call(const FossilRegisters& regs) override;

    // What 04h answers; the signature 1954h unless set.
    void setInitAnswer(std::uint16_t ax) { initAnswer_ = ax; }
    // The most bytes each 19h call takes; all that is offered unless set.
    void setWriteChunk(std::size_t bytes) { writeChunk_ = bytes; }
    // Exact AX answers for the next 19h calls, taken before the chunk rule.
    // The fake copies no more than CX, whatever it answers.
    void queueWriteAnswers(std::initializer_list<std::uint16_t> answers);
    // Bytes that arrive, each received as 00xxh.
    void feed(std::string_view bytes);
    // One raw 16-bit answer for peek and receive.
    void feedCharacter(std::uint16_t ax);
    // The next `peeks` peeks find nothing, even with input queued behind.
    void feedGap(int peeks);
    void setModem(Modem modem) { modem_ = std::move(modem); }
    // Stamps each call with the clock's elapsed ticks.
    void setClock(const FakeBiosClock* clock) { clock_ = clock; }

    const std::vector<FossilCall>& calls() const { return calls_; }
    // The calls as readable steps: "init", "speed A3", "flush", "dtr low",
    // "dtr high", "write \"ATZ\\r\"" (one step for one text: a 19h call that
    // takes less than its CX is continued by the next),
    // "read \"OK\\r\\n\"" (one step for consecutive 02h calls). Peeks are
    // left out: they change nothing. Any other function shows as "call XXh".
    std::vector<std::string> transcript() const;
    // Every byte taken by 19h, in order.
    std::string written() const;
    // Counts of calls with a given AH, and receives made with nothing queued.
    int countCalls(FossilFunction function) const;
    int receivesWhileEmpty() const { return receivesWhileEmpty_; }
    // True when no input is queued any more.
    bool inputDrained() const { return input_.empty(); }

  private:
    struct InputItem {
        bool gap = false;
        int peeks = 0;            // gap only
        std::uint16_t value = 0;  // character only
    };

    std::uint16_t write(const FossilRegisters& regs, std::string& taken);
    std::uint16_t peek();
    std::uint16_t receive();

    std::uint16_t initAnswer_ = kFossilSignature;
    std::size_t writeChunk_ = SIZE_MAX;
    std::deque<std::uint16_t> writeAnswers_;
    std::deque<InputItem> input_;
    Modem modem_;
    const FakeBiosClock* clock_ = nullptr;
    std::string pendingLine_;
    std::vector<FossilCall> calls_;
    int receivesWhileEmpty_ = 0;
};

// Escapes CR, LF and other bytes outside 32-126 as \r, \n, \xHH.
std::string escapeBytes(std::string_view bytes);

}  // namespace zunkx::testing
