#include "dialer/modem_dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialer/testing/capturing_reply_notes.h"
#include "dialer/testing/capturing_trace_output.h"
#include "dialer/testing/fake_bios_clock.h"
#include "dialer/testing/fake_fossil_driver.h"

namespace zunkx {
namespace {

using testing::CapturingReplyNotes;
using testing::CapturingTraceOutput;
using testing::FakeBiosClock;
using testing::FakeFossilDriver;
using testing::NotedReply;

class ModemDialogueTest : public ::testing::Test {
  protected:
    ModemDialogueTest() { driver.setClock(&clock); }

    bool readLine(std::int16_t maxChars = 79, std::int16_t timeout = 4) {
        return modem.readModemLine(0, line, maxChars, timeout);
    }

    FakeBiosClock clock{1000};
    TickTimer timer{clock};
    FakeFossilDriver driver;
    SerialPort serial{driver, timer};
    CapturingTraceOutput trace;
    CapturingReplyNotes notes;
    ModemDialogue modem{serial, timer, trace, notes};
    char line[80] = {};
};

TEST_F(ModemDialogueTest, LineArrivingInPiecesIsJoined) {
    driver.feed("O");
    driver.feedGap(5);
    driver.feed("K\r\n");
    ASSERT_TRUE(readLine());
    EXPECT_STREQ(line, "OK");
    // The line feed after the CR waits for the next line, which ignores it.
    driver.feed("NO CARRIER\r");
    ASSERT_TRUE(readLine());
    EXPECT_STREQ(line, "NO CARRIER");
}

TEST_F(ModemDialogueTest, LineFeedsAreIgnoredAndCarriageReturnEnds) {
    driver.feed("\nA\nB\r\r");
    ASSERT_TRUE(readLine());
    EXPECT_STREQ(line, "AB");
    ASSERT_TRUE(readLine());
    EXPECT_STREQ(line, "");  // a lone CR is an empty line
}

TEST_F(ModemDialogueTest, CharactersPastTheLimitAreDroppedUpToTheCarriageReturn) {
    driver.feed(std::string(79, 'x') + "YZ\rOK\r");
    // The fake clock moves a tick a character: give the long line 20 s.
    ASSERT_TRUE(readLine(79, 20));
    EXPECT_EQ(std::string(line), std::string(79, 'x'));
    ASSERT_TRUE(readLine());
    EXPECT_STREQ(line, "OK");
}

TEST_F(ModemDialogueTest, WholeSixteenBitsDecideAndLowByteIsStored) {
    driver.feedCharacter(0x010D);  // not a carriage return
    driver.feedCharacter(0x010A);  // not a line feed
    driver.feed("A\r");
    ASSERT_TRUE(readLine());
    EXPECT_STREQ(line, "\r\nA");
}

TEST_F(ModemDialogueTest, TimeOutKeepsThePartialLine) {
    driver.feed("AT");
    EXPECT_FALSE(readLine(79, 4));
    EXPECT_STREQ(line, "AT");
    // 4 s are 72 ticks; the clock moves one tick a reading.
    EXPECT_GE(clock.elapsed(), 72u);
    EXPECT_LE(clock.elapsed(), 80u);
}

TEST_F(ModemDialogueTest, CharactersThatKeepComingDoNotHoldOffTheDeadline) {
    // A modem pouring out a line far longer than the time-out allows must not
    // keep the dialer waiting for its carriage return: the deadline is checked
    // before each character, not only when none is waiting.
    driver.feed(std::string(200, 'x') + "\r");
    EXPECT_FALSE(readLine(79, 4));
    // One reading a character on the fake clock: the 73rd is past 72 ticks.
    EXPECT_EQ(std::string(line), std::string(72, 'x'));
}

TEST_F(ModemDialogueTest, OneDeadlineCoversTheWholeLine) {
    // Each character comes well within 4 s, but the line takes longer.
    for (const char c : std::string("ABC\r")) {
        driver.feedGap(30);
        driver.feed(std::string(1, c));
    }
    EXPECT_FALSE(readLine(79, 4));
}

TEST_F(ModemDialogueTest, ZeroTimeOutHasNoDeadline) {
    driver.feedGap(100000);
    driver.feed("CONNECT\r");
    ASSERT_TRUE(readLine(79, 0));
    EXPECT_STREQ(line, "CONNECT");
    EXPECT_EQ(clock.readings(), 0);
}

struct MatchCase {
    std::string received;
    std::string expected;
    bool matches;
};

class ReplyMatch : public ModemDialogueTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(ReplyMatch, ComparesTheLineBeginning) {
    driver.feed(GetParam().received + "\r");
    // 20 s: the fake clock moves a tick a character, and lines run to 100.
    EXPECT_EQ(modem.waitForReply(0, GetParam().expected.c_str(), 20), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReplyMatch,
    ::testing::Values(MatchCase{"OK", "OK", true}, MatchCase{"ok", "OK", true},  // case folded
                      MatchCase{"OK more text", "OK", true},
                      MatchCase{"CONNECT 14400", "CONNECT", true},
                      MatchCase{"CONNECT 14400/ARQ", "connect", true},
                      MatchCase{"CONN", "CONNECT", false},  // shorter never matches
                      MatchCase{"", "OK", false},           // empty line
                      MatchCase{" OK", "OK", false},        // must begin the line
                      MatchCase{"NO CARRIER", "CONNECT", false},
                      MatchCase{"{", "[", false},  // only A-Z fold, not every 20h pair
                      MatchCase{std::string(100, 'A'), std::string(79, 'a'), true},
                      MatchCase{std::string(100, 'A'), std::string(80, 'A'), false}));  // 79 kept

TEST_F(ModemDialogueTest, EchoAndOtherLinesAreSkipped) {
    driver.feed("ATZ\r\r\nRING\r\nOK\r\n");
    EXPECT_TRUE(modem.waitForReply(0, "OK", 4));
}

TEST_F(ModemDialogueTest, EveryLineGetsAFreshTimeOut) {
    // Lines 50 ticks apart keep a 4 s (72-tick) wait going past 150 ticks.
    for (const char* reply : {"RING\r", "RING\r", "RING\r", "OK\r"}) {
        driver.feedGap(50);
        driver.feed(reply);
    }
    EXPECT_TRUE(modem.waitForReply(0, "OK", 4));
    EXPECT_GT(clock.elapsed(), 150u);
}

TEST_F(ModemDialogueTest, SilenceAfterOtherLinesFails) {
    driver.feed("ERROR\r\n");
    EXPECT_FALSE(modem.waitForReply(0, "OK", 4));
}

// What the modem sends while a reply is awaited, in pieces with pauses
// between them ("" stands for a pause of 5 empty peeks).
struct NotesCase {
    const char* name;
    std::vector<std::string> pieces;
    const char* expected;
    bool matched;
    std::vector<NotedReply> noted;
};

void PrintTo(const NotesCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplyNotesWhileWaiting : public ModemDialogueTest,
                               public ::testing::WithParamInterface<NotesCase> {};

TEST_P(ReplyNotesWhileWaiting, NoteEveryOtherLineAsRead) {
    for (const std::string& piece : GetParam().pieces) {
        if (piece.empty()) {
            driver.feedGap(5);
        } else {
            driver.feed(piece);
        }
    }
    // 20 s: the fake clock moves a tick a character, and a line runs to 100.
    EXPECT_EQ(modem.waitForReply(0, GetParam().expected, 20), GetParam().matched);
    EXPECT_EQ(notes.replies, GetParam().noted);
    EXPECT_TRUE(trace.pieces.empty());  // the trace is the send step's alone
}

constexpr ReplyEnd kWhole = ReplyEnd::kCarriageReturn;
constexpr ReplyEnd kUnended = ReplyEnd::kTimedOut;

INSTANTIATE_TEST_SUITE_P(
    Streams, ReplyNotesWhileWaiting,
    ::testing::Values(
        // One line in three reads is noted once, whole.
        NotesCase{"SplitAcrossReads",
                  {"NO AN", "", "SW", "", "ER\r\n"},
                  "CONNECT",
                  false,
                  {{"NO ANSWER", kWhole}}},
        // The modem's blank CR LF lines around a verbose reply say nothing.
        NotesCase{"BlankLinesLeftOut",
                  {"\r\n", "BUSY\r\n", "\r\n"},
                  "CONNECT",
                  false,
                  {{"BUSY", kWhole}}},
        NotesCase{
            "EveryFailureReply",
            {"NO CARRIER\r\nNO DIALTONE\r", "\nERROR\r\nRING\r\n"},
            "CONNECT",
            false,
            {{"NO CARRIER", kWhole}, {"NO DIALTONE", kWhole}, {"ERROR", kWhole}, {"RING", kWhole}}},
        // The line that matches is not noted, nor anything after it.
        NotesCase{
            "MatchEndsTheNotes", {"ERROR\r\nOK\r\nBUSY\r\n"}, "OK", true, {{"ERROR", kWhole}}},
        // Bytes the time-out cut short are noted as such.
        NotesCase{"CutShortByTheTimeOut", {"NO DIAL"}, "CONNECT", false, {{"NO DIAL", kUnended}}},
        // A modem that ends its lines with LF only never ends one.
        NotesCase{"LineFeedsOnly", {"\nOK\n"}, "OK", false, {{"OK", kUnended}}},
        // Control and 8-bit bytes are handed on as they came; the writer
        // makes them harmless.
        NotesCase{
            "BytesAsTheyCame", {"\x1b[2J\x9b\x07\r"}, "OK", false, {{"\x1b[2J\x9b\x07", kWhole}}},
        // A line is noted as far as the reply buffer holds it.
        NotesCase{"LongLineAsKept",
                  {std::string(100, 'x') + "\r"},
                  "OK",
                  false,
                  {{std::string(79, 'x'), kWhole}}},
        // Without the send step there is no command, so no echo to leave out.
        NotesCase{"EchoNotedWithoutACommand", {"ATZ\r"}, "OK", false, {{"ATZ", kWhole}}},
        NotesCase{"SilenceNotesNothing", {}, "OK", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModemDialogueTest, SendAndWaitLeavesTheEchoOutOfTheNotes) {
    driver.setModem([](std::string_view line) -> std::string {
        return line == "ATZ\r" ? "ATZ\r\r\nATZ0\r\nERROR\r\n" : "";
    });
    modem.setAttemptsLeft(1);
    EXPECT_FALSE(modem.sendAndWait(0, "ATZ\r", "OK", 4));
    // "ATZ0" is no echo of "ATZ".
    EXPECT_EQ(notes.lines(), (std::vector<std::string>{"ATZ0", "ERROR"}));
}

TEST_F(ModemDialogueTest, EchoOfALongCommandIsKnownByItsFirst79Characters) {
    const std::string command = "ATDT" + std::string(90, '5') + "\r";
    driver.setModem([&](std::string_view line) -> std::string {
        return line == command ? command + "\nNO CARRIER\r\n" : "";
    });
    modem.setAttemptsLeft(1);
    EXPECT_FALSE(modem.sendAndWait(0, command.c_str(), "CONNECT", 30));
    EXPECT_EQ(notes.lines(), (std::vector<std::string>{"NO CARRIER"}));
}

TEST_F(ModemDialogueTest, SendAndWaitTracesTheCommandAndTheExpectedText) {
    driver.setModem([](std::string_view line) -> std::string {
        return line == "ATZ\r" ? "ATZ\r\r\nok\r\n" : "";
    });
    modem.setAttemptsLeft(3);
    EXPECT_TRUE(modem.sendAndWait(0, "ATZ\r", "OK", 4));
    EXPECT_EQ(modem.attemptsLeft(), 3);  // success leaves the counter alone
    EXPECT_EQ(trace.pieces, (std::vector<std::string>{"TX : ATZ\r\n", "RX : OK\n"}));
    EXPECT_EQ(driver.written(), "ATZ\r");
}

TEST_F(ModemDialogueTest, FailedAttemptsSendALoneCarriageReturnAndPause) {
    modem.setAttemptsLeft(2);
    EXPECT_FALSE(modem.sendAndWait(0, "ATZ\r", "OK", 4));
    EXPECT_EQ(modem.attemptsLeft(), 0);
    EXPECT_EQ(driver.transcript(), (std::vector<std::string>{"write \"ATZ\\r\"", "write \"\\r\"",
                                                             "write \"ATZ\\r\"", "write \"\\r\""}));
    EXPECT_EQ(trace.pieces, (std::vector<std::string>{"TX : ATZ\r\n", "TX : ATZ\r\n"}));
    // Each attempt that ran out of time says so, beside the trace.
    EXPECT_EQ(notes.timeOuts, (std::vector<std::string>{"OK 4", "OK 4"}));
    // Between the lone CR and the next command: the 1 s pause (18-19 ticks).
    const auto& calls = driver.calls();
    std::vector<std::uint64_t> writes;
    for (const auto& c : calls) {
        if (c.regs.ah == 0x19) {
            writes.push_back(c.tick);
        }
    }
    ASSERT_EQ(writes.size(), 4u);
    // 18 ticks, plus the reading that sets the deadline and the one past it.
    EXPECT_EQ(writes[2] - writes[1], 20u);
}

// Records, at each trace line, every byte the driver has taken so far.
class WrittenAtEachTrace : public TraceOutput {
  public:
    explicit WrittenAtEachTrace(const FakeFossilDriver& driver) : driver_(driver) {}
    void emit(std::string_view) override { seen.push_back(driver_.written()); }
    std::vector<std::string> seen;

  private:
    const FakeFossilDriver& driver_;
};

TEST_F(ModemDialogueTest, CommandIsTracedOnceItHasBeenWritten) {
    WrittenAtEachTrace probe(driver);
    ModemDialogue traced(serial, timer, probe, notes);
    driver.setModem(
        [](std::string_view line) -> std::string { return line == "ATZ\r" ? "OK\r" : ""; });
    traced.setAttemptsLeft(1);
    EXPECT_TRUE(traced.sendAndWait(0, "ATZ\r", "OK", 4));
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"ATZ\r", "ATZ\r"}));  // TX, then RX
}

TEST_F(ModemDialogueTest, SecondAttemptSucceedsWithOneAttemptUsed) {
    int heard = 0;
    driver.setModem([&](std::string_view line) -> std::string {
        return line == "ATZ\r" && ++heard == 2 ? "OK\r" : "";
    });
    modem.setAttemptsLeft(3);
    EXPECT_TRUE(modem.sendAndWait(0, "ATZ\r", "OK", 4));
    EXPECT_EQ(modem.attemptsLeft(), 2);
}

class NoAttempts : public ModemDialogueTest, public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(NoAttempts, SendNothing) {
    modem.setAttemptsLeft(GetParam());
    EXPECT_FALSE(modem.sendAndWait(0, "ATDP123\r", "CONNECT", 15));
    EXPECT_TRUE(driver.calls().empty());
    EXPECT_TRUE(trace.pieces.empty());
}

INSTANTIATE_TEST_SUITE_P(Counts, NoAttempts,
                         ::testing::Values(0,         // none left
                                           -1,        // negative is none, not 65535
                                           -32768));  // most negative

TEST_F(ModemDialogueTest, DriverThatTakesNothingEndsAsAMissingReply) {
    driver.setWriteChunk(0);
    modem.setAttemptsLeft(1);
    EXPECT_FALSE(modem.sendAndWait(0, "ATZ\r", "OK", 4));
    EXPECT_EQ(trace.pieces, (std::vector<std::string>{"TX : ATZ\r\n"}));
    EXPECT_EQ(notes.timeOuts, (std::vector<std::string>{"OK 4"}));
    EXPECT_TRUE(driver.written().empty());
}

}  // namespace
}  // namespace zunkx
