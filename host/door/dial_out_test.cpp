#include "host/door/dial_out.h"

#include <gtest/gtest.h>

#include <map>

namespace bbshost::door {
namespace {

SettingsFile settingsOf(const std::string& text) {
    SettingsFile settings;
    auto error = parseSettings(text, "settings.ini", settings);
    EXPECT_FALSE(error) << describeBoardError(*error);
    return settings;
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
    DialOutLine line;
    line.port = 99;
    auto error = chooseDialOutLine(
        c.port, c.speed, settingsOf(c.settings),
        [&](const char* name) -> const char* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        },
        line);
    if (!c.refusal.empty()) {
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, c.refusal);
        EXPECT_EQ(line.port, 99);  // untouched
        return;
    }
    ASSERT_FALSE(error) << *error;
    EXPECT_EQ(line.port, c.wantPort);
    EXPECT_EQ(line.speed, c.wantSpeed);
    EXPECT_EQ(line.device, c.wantDevice);
    EXPECT_EQ(line.configured(), c.wantSpeed > 0);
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
        // a list with a hole in it is a typing slip, not a device named ""
        DialOutCase{"empty name in the list",
                    1,
                    2400,
                    "[bbs-host]\nDIALOUTDEVICE=/dev/ttyUSB0,,/dev/ttyUSB1\n",
                    {},
                    0,
                    0,
                    "",
                    "settings.ini: [bbs-host] DIALOUTDEVICE has an empty name in its list "
                    "\"/dev/ttyUSB0,,/dev/ttyUSB1\""},
        // a letter O typed for a zero in a locked rate: refused at start, not
        // passed to the dialer as a device of that name
        DialOutCase{"rate typo in the list",
                    1,
                    2400,
                    "[bbs-host]\nDIALOUTDEVICE=/dev/ttyUSB1, /dev/ttyS0@11520O\n",
                    {},
                    0,
                    0,
                    "",
                    "settings.ini: [bbs-host] DIALOUTDEVICE names \"/dev/ttyS0@11520O\": "
                    "\"11520O\" after \"@\" is no rate (digits only, as in @115200)"},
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
        DialOutCase{"wait beyond an hour",
                    1,
                    2400,
                    "[bbs-host]\nDIALOUTWAIT=7200\n",
                    {},
                    0,
                    0,
                    "",
                    "settings.ini: [bbs-host] DIALOUTWAIT wants a whole number from 0 to 3600, "
                    "not \"7200\""},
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
        DialOutCase{"bad setting",
                    {},
                    {},
                    "[bbs-host]\nDIALOUTSPEED=fast\n",
                    {},
                    0,
                    0,
                    "",
                    "settings.ini: [bbs-host] DIALOUTSPEED wants a whole number from 0 to 32767, "
                    "not \"fast\""},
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
    DialOutLine line;
    ASSERT_FALSE(chooseDialOutLine(
        std::nullopt, std::nullopt,
        settingsOf("[bbs-host]\nDIALOUTSPEED=2400\nDIALOUTWAIT=0\n"
                   "DIALOUTDEVICE= /dev/ttyUSB0@115200 ,\t/dev/modem2\n"),
        [](const char*) { return nullptr; }, line));
    EXPECT_EQ(line.devices, (std::vector<std::string>{"/dev/ttyUSB0@115200", "/dev/modem2"}));
    EXPECT_TRUE(line.fromSetting);
    EXPECT_EQ(line.waitSeconds, 0);
    // Without the setting: the one device the dialer finds by itself, and
    // the default wait.
    ASSERT_FALSE(chooseDialOutLine(
        std::nullopt, 9600, settingsOf(""),
        [](const char* name) {
            return std::string(name) == "FOSSIL_PORT0" ? "/dev/ttyACM0" : nullptr;
        },
        line));
    EXPECT_EQ(line.devices, std::vector<std::string>{"/dev/ttyACM0"});
    EXPECT_FALSE(line.fromSetting);
    EXPECT_EQ(line.waitSeconds, 60);
}

TEST(DialOut, TheDialersVariableForAPort) {
    EXPECT_EQ(fossilVariable(1), "FOSSIL_PORT0");
    EXPECT_EQ(fossilVariable(4), "FOSSIL_PORT3");
}

}  // namespace
}  // namespace bbshost::door
