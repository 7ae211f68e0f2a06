#include "host/dialout/dial_out.h"

#include <gtest/gtest.h>

#include <map>

#include "host/config/board_config.h"
#include "host/lines/fossil_port.h"

namespace bbshost::dialout {
namespace {

HostSettings settingsOf(const std::string& text) {
    BoardConfigRead read = readBoardConfig(text, "settings.ini");
    EXPECT_TRUE(read.faults.empty()) << read.faults.front().describe();
    return read.config.host;
}

// One way of giving the dial-out line, and what the door makes of it.
struct DialOutCase {
    const char* what;
    std::optional<long> port;
    std::optional<long> speed;
    std::string settings;
    std::map<std::string, std::string> environment;
    // The line chosen, or the refusal.
    int wantPort = 1;
    long wantSpeed = 0;
    std::string wantDevice;
    std::string refusal;
};

void PrintTo(const DialOutCase& c, std::ostream* out) {
    *out << c.what;
}

class DialOutTable : public ::testing::TestWithParam<DialOutCase> {};

TEST_P(DialOutTable, ChoosesTheLineOrRefuses) {
    const DialOutCase& c = GetParam();
    auto line = chooseDialOutLine(
        c.port, c.speed, settingsOf(c.settings), [&](const char* name) -> const char* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        });
    if (!c.refusal.empty()) {
        ASSERT_FALSE(line);
        EXPECT_EQ(line.fault().text, c.refusal);
        return;
    }
    ASSERT_TRUE(line) << line.fault().text;
    EXPECT_EQ(line->port, c.wantPort);
    EXPECT_EQ(line->speed, c.wantSpeed);
    EXPECT_EQ(line->device, c.wantDevice);
    EXPECT_EQ(line->configured(), c.wantSpeed > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialOutTable,
    ::testing::Values(
        // nothing anywhere: no dial-out line, the local-console outcome
        DialOutCase{"none", {}, {}, "", {}, 1, 0, "", ""},
        // the command line alone; the dialer's default device
        DialOutCase{"command line", 2, 2400, "", {}, 2, 2400, "/dev/ttyS1", ""},
        // the board's settings alone
        DialOutCase{"settings",
                    {},
                    {},
                    "[bbs-host]\nDIALOUTPORT=3\nDIALOUTSPEED=9600\n",
                    {},
                    3,
                    9600,
                    "/dev/ttyS2",
                    ""},
        // the command line wins over the settings, value by value
        DialOutCase{"command line first",
                    {},
                    1200,
                    "[bbs-host]\nDIALOUTPORT=3\nDIALOUTSPEED=9600\n",
                    {},
                    3,
                    1200,
                    "/dev/ttyS2",
                    ""},
        // a speed alone is port 1
        DialOutCase{"speed alone", {}, 2400, "", {}, 1, 2400, "/dev/ttyS0", ""},
        // the dialer's own variable names the device, a locked rate taken off
        DialOutCase{"FOSSIL_PORT0",
                    1,
                    2400,
                    "",
                    {{"FOSSIL_PORT0", "/dev/ttyUSB0@115200"}},
                    1,
                    2400,
                    "/dev/ttyUSB0",
                    ""},
        // the board's device wins over the environment
        DialOutCase{"DIALOUTDEVICE",
                    1,
                    2400,
                    "[bbs-host]\nDIALOUTDEVICE=/dev/ttyACM0\n",
                    {{"FOSSIL_PORT0", "/dev/ttyUSB0"}},
                    1,
                    2400,
                    "/dev/ttyACM0",
                    ""},
        // several modems on one number, each with its locked rate
        DialOutCase{"device list",
                    1,
                    2400,
                    "[bbs-host]\nDIALOUTDEVICE=/dev/ttyUSB0@115200, /dev/ttyUSB1\n",
                    {},
                    1,
                    2400,
                    "/dev/ttyUSB0",
                    ""},
        // the dialer's own variable with a rate no line runs at
        DialOutCase{"unknown rate in FOSSIL_PORT0",
                    1,
                    2400,
                    "",
                    {{"FOSSIL_PORT0", "/dev/ttyUSB0@12345"}},
                    0,
                    0,
                    "",
                    "FOSSIL_PORT0 names \"/dev/ttyUSB0@12345\": \"12345\" after \"@\" is no "
                    "rate a serial line runs at (50 to 4000000)"},
        // speed 0 given on purpose: no line, whatever the port
        DialOutCase{"speed 0", 2, 0, "", {}, 2, 0, "", ""},
        // half a line is refused, not taken for the local console
        DialOutCase{"port without speed",
                    2,
                    {},
                    "",
                    {},
                    0,
                    0,
                    "",
                    "the dial-out modem on port 2 has no speed: give --speed BPS or [bbs-host] "
                    "DIALOUTSPEED"},
        // the dialer takes its speed as a 16-bit signed number
        DialOutCase{"speed beyond 16 bits",
                    1,
                    38400,
                    "",
                    {},
                    0,
                    0,
                    "",
                    "the dial-out speed wants a whole number from 0 to 32767, not 38400"},
        // port 0 would be FOSSIL port -1
        DialOutCase{"port 0",
                    0,
                    2400,
                    "",
                    {},
                    0,
                    0,
                    "",
                    "the dial-out port wants a whole number from 1 to 255, not 0"}));

TEST(DialOut, TheListAndTheWaitAreReadAsWritten) {
    auto line = chooseDialOutLine(std::nullopt, std::nullopt,
                                  settingsOf("[bbs-host]\nDIALOUTSPEED=2400\nDIALOUTWAIT=0\n"
                                             "DIALOUTDEVICE= /dev/ttyUSB0@115200 ,\t/dev/modem2\n"),
                                  [](const char*) { return nullptr; });
    ASSERT_TRUE(line) << line.fault().text;
    EXPECT_EQ(line->devices, (std::vector<std::string>{"/dev/ttyUSB0@115200", "/dev/modem2"}));
    EXPECT_TRUE(line->fromSetting);
    EXPECT_EQ(line->waitSeconds, 0);
    // Without the setting: the one device the dialer finds by itself, and
    // the default wait.
    line = chooseDialOutLine(std::nullopt, 9600, settingsOf(""), [](const char* name) {
        return std::string(name) == "FOSSIL_PORT0" ? "/dev/ttyACM0" : nullptr;
    });
    ASSERT_TRUE(line) << line.fault().text;
    EXPECT_EQ(line->devices, std::vector<std::string>{"/dev/ttyACM0"});
    EXPECT_FALSE(line->fromSetting);
    EXPECT_EQ(line->waitSeconds, 60);
}

TEST(DialOut, TheDialersRuleForAPortsDevice) {
    EXPECT_EQ(fossilVariable(1), "FOSSIL_PORT0");
    EXPECT_EQ(fossilVariable(4), "FOSSIL_PORT3");
    EXPECT_EQ(portEntry(4, [](const char*) { return nullptr; }), "/dev/ttyS3");
    // An empty variable is no device: the dialer takes the default then too.
    EXPECT_EQ(portEntry(1, [](const char*) { return ""; }), "/dev/ttyS0");
    EXPECT_EQ(portEntry(1, [](const char*) { return "/dev/ttyUSB0@115200"; }),
              "/dev/ttyUSB0@115200");
}

}  // namespace
}  // namespace bbshost::dialout
