/*
 * Checks the registers that SerialPort loads for each driver function, and how its write and
 * hang-up behave over time. The tests run against a fake driver that records its calls and plays
 * back scripted answers, and a fake clock that moves one tick a reading. Time-outs therefore run
 * out through the code's own polling, without real waiting, and can be measured in ticks.
 */
#include "dialer/port/serial_port.h"

#include <gtest/gtest.h>

#include <string>

#include "dialer/testing/fake_bios_clock.h"
#include "dialer/testing/fake_fossil_driver.h"

namespace zunkx {
namespace {

using testing::FakeBiosClock;
using testing::FakeFossilDriver;

// Built afresh for each test, so recorded calls and elapsed ticks start from nothing. The member
// order matters: the timer refers to the clock, and the port to the driver and timer.
class SerialPortTest : public ::testing::Test {
  protected:
    SerialPortTest() { driver.setClock(&clock); }

    FakeBiosClock clock{1000};
    TickTimer timer{clock};
    FakeFossilDriver driver;
    SerialPort serial{driver, timer};
};

struct SpeedCase {
    std::int16_t bps;
    std::uint8_t al;
};

class SpeedCodeTest : public SerialPortTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedCodeTest, SendsSpeedCodeWithEightNoneOne) {
    serial.portSetSpeed(0, GetParam().bps);
    ASSERT_EQ(driver.calls().size(), 1u);
    EXPECT_EQ(driver.calls()[0].regs.ah, 0x00);
    EXPECT_EQ(driver.calls()[0].regs.al, GetParam().al);
}

// The expected byte is the speed code OR 03h, so 9600 gives E0h | 03h = E3h. Speeds outside the
// table share A3h with 2400. 38400 does not fit in 16 signed bits and arrives as 38400 - 65536 =
// -27136.
INSTANTIATE_TEST_SUITE_P(Table, SpeedCodeTest,
                         ::testing::Values(SpeedCase{300, 0x43}, SpeedCase{1200, 0x83},
                                           SpeedCase{2400, 0xA3}, SpeedCase{4800, 0xC3},
                                           SpeedCase{9600, 0xE3},
                                           SpeedCase{19200, 0x03},   // code 00h
                                           SpeedCase{600, 0xA3},     // unlisted: 2400
                                           SpeedCase{-27136, 0xA3},  // "38400" in 16 bits
                                           SpeedCase{110, 0xA3}, SpeedCase{0, 0xA3},
                                           SpeedCase{-1, 0xA3}));

struct InitCase {
    std::uint16_t answer;
    bool present;
};

class PortInitTest : public SerialPortTest, public ::testing::WithParamInterface<InitCase> {};

// The whole of AX is compared, so a single wrong bit or swapped bytes mean no driver. One call
// must settle it, without a retry.
TEST_P(PortInitTest, TrueOnlyForTheSignature) {
    driver.setInitAnswer(GetParam().answer);
    EXPECT_EQ(serial.portInit(2), GetParam().present);
    ASSERT_EQ(driver.calls().size(), 1u);
    EXPECT_EQ(driver.calls()[0].regs.ah, 0x04);
    EXPECT_EQ(driver.calls()[0].regs.bx, 0x0000);
    EXPECT_EQ(driver.calls()[0].regs.dx, 2);
}

INSTANTIATE_TEST_SUITE_P(Answers, PortInitTest,
                         ::testing::Values(InitCase{0x1954, true},     // signature
                                           InitCase{0x0000, false},    // nothing there
                                           InitCase{0x1955, false},    // near miss
                                           InitCase{0x5419, false},    // bytes swapped
                                           InitCase{0xFFFF, false}));  // no driver

TEST_F(SerialPortTest, EveryOperationPassesItsFunctionAndThePortInDx) {
    const std::int16_t port = 3;
    serial.portInit(port);
    serial.portSetSpeed(port, 9600);
    serial.portFlushOutput(port);
    serial.portSetDtr(port, false);
    serial.portSetDtr(port, true);
    serial.portWrite(port, "AT\r");
    serial.portPeek(port);
    // Function 02h waits for a character, so one is supplied before the receive.
    driver.feed("x");
    serial.portReceive(port);
    // Listed in the order of the operations above; 06h stands twice because DTR is lowered and
    // then raised, at indexes 3 and 4.
    const std::uint8_t functions[] = {0x04, 0x00, 0x08, 0x06, 0x06, 0x19, 0x0C, 0x02};
    ASSERT_EQ(driver.calls().size(), std::size(functions));
    for (std::size_t i = 0; i < std::size(functions); ++i) {
        EXPECT_EQ(driver.calls()[i].regs.ah, functions[i]) << "call " << i;
        EXPECT_EQ(driver.calls()[i].regs.dx, 3) << "call " << i;
    }
    EXPECT_EQ(driver.calls()[3].regs.al, 0x00);
    EXPECT_EQ(driver.calls()[4].regs.al, 0x01);
}

TEST_F(SerialPortTest, NegativePortGoesUncheckedInDx) {
    // -1 converted to an unsigned 16-bit value is FFFFh.
    serial.portFlushOutput(-1);
    EXPECT_EQ(driver.calls()[0].regs.dx, 0xFFFF);
}

TEST_F(SerialPortTest, PeekAndReceiveAnswerTheWhole16Bits) {
    EXPECT_EQ(serial.portPeek(0), kNothingWaiting);
    driver.feedCharacter(0x00FF);  // byte FFh is a character, not "nothing"
    EXPECT_EQ(serial.portPeek(0), 0x00FF);
    EXPECT_EQ(serial.portPeek(0), 0x00FF);  // peeking leaves it waiting
    // Receiving takes the character out of the buffer, unlike the peeks before it, so the next
    // peek finds nothing.
    EXPECT_EQ(serial.portReceive(0), 0x00FF);
    EXPECT_EQ(serial.portPeek(0), kNothingWaiting);
}

TEST_F(SerialPortTest, WriteContinuesWhereTheDriverStopped) {
    driver.setWriteChunk(10);
    const std::string text = "ATDP0123456789012345678\r";
    // Kept in a named string because the recorded buffer pointers are compared with addresses
    // inside it after the write.
    const std::string block = text + "X";  // 25 bytes
    ASSERT_TRUE(serial.portWrite(0, block.c_str()));
    ASSERT_EQ(driver.calls().size(), 3u);
    // Each call offers all that is left, not just what the driver will take: 25, then 25 - 10 =
    // 15, then 15 - 10 = 5.
    const std::uint16_t cx[] = {25, 15, 5};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(driver.calls()[i].regs.ah, 0x19);
        EXPECT_EQ(driver.calls()[i].regs.cx, cx[i]);
        EXPECT_EQ(driver.calls()[i].regs.buffer,
                  reinterpret_cast<const std::uint8_t*>(block.c_str()) + 10 * i);
    }
    EXPECT_EQ(driver.written(), block);
}

TEST_F(SerialPortTest, EmptyWriteMakesNoCall) {
    EXPECT_TRUE(serial.portWrite(0, ""));
    EXPECT_TRUE(driver.calls().empty());
}

TEST_F(SerialPortTest, DriverClaimingMoreThanOfferedEndsTheWrite) {
    // An answer of 50 for 4 bytes counts as 4, which leaves nothing to send. Without that limit
    // the unsigned remainder would wrap round and the write would run on past the text.
    driver.queueWriteAnswers({50});
    EXPECT_TRUE(serial.portWrite(0, "ATZ\r"));
    EXPECT_EQ(driver.calls().size(), 1u);
}

TEST_F(SerialPortTest, WriteGivesUpAfterTenSecondsWithoutProgress) {
    // The first answer of 0 sets the deadline and each later one checks it. Those readings move
    // the clock, so the loop ends.
    driver.setWriteChunk(0);
    EXPECT_FALSE(serial.portWrite(0, "ATZ\r"));
    // 10 s are 182 ticks; the clock moves one tick a reading.
    EXPECT_GE(clock.elapsed(), 182u);
    EXPECT_LE(clock.elapsed(), 190u);
    EXPECT_TRUE(driver.written().empty());
    EXPECT_EQ(driver.countCalls(FossilFunction::kPeek), 0);
}

TEST_F(SerialPortTest, SlowDriverThatKeepsTakingBytesIsWaitedFor) {
    // 150 ticks of nothing, one byte, 150 more, then the rest: 300 ticks in
    // all, but never 10 s without progress.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 150; ++i) {
            driver.queueWriteAnswers({0});
        }
        driver.queueWriteAnswers({1});
    }
    // A byte taken ends the stall, and the next answer of 0 sets a new deadline. Each stall lasts
    // about 150 ticks, under the limit of 182, although the two together exceed it.
    EXPECT_TRUE(serial.portWrite(0, "ATZ\r"));
    EXPECT_EQ(driver.written(), "ATZ\r");
    EXPECT_GT(clock.elapsed(), 290u);
}

TEST_F(SerialPortTest, HangUpHoldsDtrLowForOneSecond) {
    serial.portHangUp(1);
    ASSERT_EQ(driver.transcript(), (std::vector<std::string>{"dtr low", "dtr high"}));
    // The two stamps enclose the pause, so the test fails if the pause is lost or moved outside
    // the DTR calls.
    const std::uint64_t low = driver.calls()[0].tick;
    const std::uint64_t high = driver.calls()[1].tick;
    // 18 ticks, plus the reading that sets the deadline and the one past it
    // (the fake clock moves a tick a reading).
    EXPECT_EQ(high - low, 20u);
    EXPECT_EQ(driver.calls()[1].regs.dx, 1);
}

}  // namespace
}  // namespace zunkx
