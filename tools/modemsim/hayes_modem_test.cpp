#include "tools/modemsim/hayes_modem.h"

#include <gtest/gtest.h>

#include <string>

namespace modemsim {
namespace {

// Feeds a whole text and collects what the modem sends back, echo and
// replies in order.
std::string feed(HayesModem& modem, const std::string& text, bool* closed = nullptr) {
    std::string out;
    for (char c : text) {
        ModemAction a = modem.receive(static_cast<std::uint8_t>(c));
        out += a.echo + a.reply;
        if (closed != nullptr && a.closeDevice) {
            *closed = true;
        }
    }
    return out;
}

struct DialogueCase {
    const char* name;
    ModemScript script;
    std::string sent;
    std::string expected;
};

ModemScript withEcho(bool echo) {
    ModemScript s;
    s.echo = echo;
    return s;
}

class HayesDialogue : public ::testing::TestWithParam<DialogueCase> {};

TEST_P(HayesDialogue, AnswersAsScripted) {
    HayesModem modem(GetParam().script);
    EXPECT_EQ(feed(modem, GetParam().sent), GetParam().expected);
}

ModemScript scripted(void (*change)(ModemScript&)) {
    ModemScript s;
    change(s);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HayesDialogue,
    ::testing::Values(
        // Echo on by default: the command comes back before the result.
        DialogueCase{"EchoOn", {}, "ATZ\r", "ATZ\r\r\nOK\r\n"},
        // E0 stops the echo from the next command on.
        DialogueCase{"EchoOff", {}, "ATE0\rAT\r", "ATE0\r\r\nOK\r\n\r\nOK\r\n"},
        // ATZ restores the stored profile, echo on.
        DialogueCase{
            "ResetRestoresEcho", {}, "ATE0\rATZ\rAT\r", "ATE0\r\r\nOK\r\n\r\nOK\r\nAT\r\r\nOK\r\n"},
        // An unknown command is refused.
        DialogueCase{"Unknown", withEcho(false), "AT!\r", "\r\nERROR\r\n"},
        // Lone CRs and text without AT are no commands.
        DialogueCase{"NotACommand", withEcho(false), "\rhello\r", ""},
        // Numeric results end in a bare CR.
        DialogueCase{"Numeric", withEcho(false), "ATV0\rAT\r", "0\r0\r"},
        // The first two resets stay unanswered, the third gets OK.
        DialogueCase{"ResetFails", scripted([](ModemScript& s) {
                         s.echo = false;
                         s.resetFails = 2;
                     }),
                     "ATZ\rATZ\rATZ\r", "\r\nOK\r\n"},
        // Dial results in turn, the last one repeating.
        DialogueCase{"DialResults", scripted([](ModemScript& s) {
                         s.echo = false;
                         s.dialResults = {"BUSY", "NO CARRIER"};
                     }),
                     "ATDP1\rATDP1\rATDP1\r", "\r\nBUSY\r\n\r\nNO CARRIER\r\n\r\nNO CARRIER\r\n"},
        // Line feeds only: no CR anywhere in the replies.
        DialogueCase{"LfOnly", scripted([](ModemScript& s) {
                         s.echo = false;
                         s.lfOnly = true;
                     }),
                     "AT\r", "\nOK\n"},
        // A modem that is not ready says nothing, not even an echo.
        DialogueCase{"NotReady", scripted([](ModemScript& s) { s.notReady = true; }), "ATZ\r", ""},
        // An empty dial result is a silent dial.
        DialogueCase{"SilentDial", scripted([](ModemScript& s) {
                         s.echo = false;
                         s.dialResults = {""};
                     }),
                     "ATDP1\r", ""},
        // Online after CONNECT: bytes are data, not commands.
        DialogueCase{"OnlineIgnoresCommands", withEcho(false), "ATD1\rATZ\r",
                     "\r\nCONNECT 2400\r\n"},
        // A fax-class command is accepted whole.
        DialogueCase{"FaxClass", withEcho(false), "AT+FCLASS=1\r", "\r\nOK\r\n"},
        // What mgetty sends while it sets a modem up, each answered OK.
        DialogueCase{"MgettySetUp", withEcho(false),
                     "ATQ0V1H0\rAT\rATI\rAT+FCLASS=2.0\rAT+FCLASS=0\rATS0=0\r",
                     "\r\nOK\r\n\r\nOK\r\n\r\nOK\r\n\r\nOK\r\n\r\nOK\r\n\r\nOK\r\n"},
        // A register keeps what was set and tells it.
        DialogueCase{"RegisterQuery", withEcho(false), "ATS0=3\rATS0?\r",
                     "\r\nOK\r\n\r\n3\r\n\r\nOK\r\n"},
        // ATZ restores the stored profile's registers: no auto-answer.
        DialogueCase{"ResetClearsRegisters", withEcho(false), "ATS0=1\rATZ\rATS0?\r",
                     "\r\nOK\r\n\r\nOK\r\n\r\n0\r\n\r\nOK\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HayesModem, HangUpReturnsToCommandMode) {
    ModemScript s;
    s.echo = false;
    HayesModem modem(s);
    feed(modem, "ATD1\r");
    ASSERT_TRUE(modem.online());
    modem.hangUp();
    EXPECT_EQ(feed(modem, "AT\r"), "\r\nOK\r\n");
}

TEST(HayesModem, DtrRiseIsAnsweredOnlyWhenScripted) {
    ModemScript s;
    EXPECT_EQ(HayesModem(s).dtrRaised(), "");
    s.dtrRiseReply = "OK";
    EXPECT_EQ(HayesModem(s).dtrRaised(), "\r\nOK\r\n");
}

TEST(HayesModem, CloseOnDialEndsWithoutReply) {
    ModemScript s;
    s.echo = false;
    s.closeOnDial = true;
    HayesModem modem(s);
    bool closed = false;
    EXPECT_EQ(feed(modem, "ATDP1\r", &closed), "");
    EXPECT_TRUE(closed);
}

TEST(HayesModem, SwitchedDialAsksTheExchangeForTheDigits) {
    ModemScript s;
    s.echo = false;
    s.switched = true;
    HayesModem modem(s);
    ModemAction dial;
    for (char c : std::string("ATDT555-0101\r")) {
        dial = modem.receive(static_cast<std::uint8_t>(c));
    }
    EXPECT_TRUE(dial.dial);
    EXPECT_EQ(dial.number, "5550101");
    EXPECT_EQ(dial.reply, "");  // the exchange answers
    EXPECT_EQ(modem.mode(), ModemMode::Waiting);
    EXPECT_EQ(modem.connected(2400, 0), "\r\nCONNECT 2400\r\n");
    EXPECT_EQ(modem.mode(), ModemMode::Online);
}

TEST(HayesModem, ScriptedModemKnowsNoAnswerOrReturn) {
    ModemScript s;
    s.echo = false;
    HayesModem modem(s);
    EXPECT_EQ(feed(modem, "ATA\rATO\r"), "\r\nERROR\r\n\r\nERROR\r\n");
}

TEST(HayesModem, OverlongCommandIsAnError) {
    ModemScript s;
    s.echo = false;
    HayesModem modem(s);
    EXPECT_EQ(feed(modem, "AT" + std::string(300, 'X') + "\r"), "\r\nERROR\r\n");
    EXPECT_EQ(feed(modem, "AT\r"), "\r\nOK\r\n");
}

}  // namespace
}  // namespace modemsim
