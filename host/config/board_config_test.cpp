#include "host/config/board_config.h"

#include <gtest/gtest.h>

#include <functional>

#include "dialer/platform/posix/port_name.h"
#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

std::string shown(const std::optional<long>& value) {
    return value ? std::to_string(*value) : "none";
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += "<" + word + ">";
    }
    return text;
}

// Each row: a [bbs-host] line, the field it sets as text, and its line.
struct TakenCase {
    const char* line;
    std::function<std::string(const HostSettings&)> field;
    std::string value;
    std::function<int(const HostSettings&)> lineOf;
};

class HostKeysTaken : public ::testing::TestWithParam<TakenCase> {};

TEST_P(HostKeysTaken, IntoTheirTypedFieldWithTheirLine) {
    BoardConfigRead read = readBoardConfig(
        std::string("[zunk]\nTESTFLAGS=V\n[bbs-host]\n") + GetParam().line + "\n", "settings.ini");
    ASSERT_TRUE(read.faults.empty()) << read.faults.front().describe();
    EXPECT_EQ(GetParam().field(read.config.host), GetParam().value);
    EXPECT_EQ(GetParam().lineOf(read.config.host), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostKeysTaken,
    ::testing::Values(
        TakenCase{"DIALOUTPORT=3", [](auto& h) { return shown(h.dialOutPort.value); }, "3",
                  [](auto& h) { return h.dialOutPort.line; }},
        // blanks around a number, and a key in another case
        TakenCase{"dialoutspeed= 2400 ", [](auto& h) { return shown(h.dialOutSpeed.value); },
                  "2400", [](auto& h) { return h.dialOutSpeed.line; }},
        // several modems, each name trimmed, a locked rate kept
        TakenCase{"DIALOUTDEVICE=/dev/ttyUSB0@115200, /dev/ttyUSB1",
                  [](auto& h) { return joined(h.dialOutDevices.value); },
                  "</dev/ttyUSB0@115200></dev/ttyUSB1>",
                  [](auto& h) { return h.dialOutDevices.line; }},
        TakenCase{"DIALOUTWAIT=0", [](auto& h) { return std::to_string(h.dialOutWait.value); }, "0",
                  [](auto& h) { return h.dialOutWait.line; }},
        TakenCase{"READBACK=MODUSER",
                  [](auto& h) { return std::to_string(static_cast<int>(h.readBack.value)); },
                  std::to_string(static_cast<int>(ReadBack::kModUser)),
                  [](auto& h) { return h.readBack.line; }},
        TakenCase{"READBACK=No",
                  [](auto& h) { return std::string(h.keepsOwnRecords() ? "own" : "drop file"); },
                  "own", [](auto& h) { return h.readBack.line; }},
        // either case; the asked number lives in the door's own record
        TakenCase{"ASKNUMBER=YES\nREADBACK=no",
                  [](auto& h) { return std::to_string(h.askNumber.value); }, "1",
                  [](auto& h) { return h.askNumber.line; }},
        TakenCase{"NUMBERPROMPT=Number: ", [](auto& h) { return h.numberPrompt.value; },
                  "Number: ", [](auto& h) { return h.numberPrompt.line; }},
        // split once, placeholders left for the run
        TakenCase{"GRANT=/bin/grant  %U\t%F", [](auto& h) { return joined(h.grant.value->words); },
                  "</bin/grant><%U><%F>", [](auto& h) { return h.grant.line; }},
        TakenCase{"GRANTSECONDS= 3600 ",
                  [](auto& h) { return std::to_string(h.grantSeconds.value); }, "3600",
                  [](auto& h) { return h.grantSeconds.line; }},
        // the time limit that login.config has no room for
        TakenCase{"MINUTES=30", [](auto& h) { return shown(h.minutes.value); }, "30",
                  [](auto& h) { return h.minutes.line; }},
        // a USB modem's locked rate, for the line the caller is on
        TakenCase{"LINERATE= 115200", [](auto& h) { return shown(h.lineRate.value); }, "115200",
                  [](auto& h) { return h.lineRate.line; }}));

TEST(BoardConfig, AbsentKeysTakeTheirDefaultsAndNoLine) {
    BoardConfigRead read = readBoardConfig("[zunk]\n", "settings.ini");
    ASSERT_TRUE(read.faults.empty());
    const HostSettings& host = read.config.host;
    EXPECT_FALSE(host.dialOutPort.value);
    EXPECT_FALSE(host.dialOutSpeed.value);
    EXPECT_TRUE(host.dialOutDevices.value.empty());
    EXPECT_EQ(host.dialOutWait.value, kDefaultDialOutWait);
    EXPECT_EQ(host.readBack.value, ReadBack::kYes);
    EXPECT_FALSE(host.keepsOwnRecords());
    EXPECT_FALSE(host.askNumber.value);
    EXPECT_EQ(host.numberPrompt.value, kDefaultNumberPrompt);
    EXPECT_FALSE(host.grant.value);
    EXPECT_EQ(host.grantSeconds.value, kDefaultGrantSeconds);
    EXPECT_FALSE(host.minutes.value);
    EXPECT_FALSE(host.lineRate.value);
    EXPECT_EQ(host.dialOutWait.line + host.readBack.line + host.grant.line, 0);
}

// Each row: settings.ini's text and every fault as --check names it, in
// line order.
struct FaultCase {
    std::string text;
    std::vector<std::string> faults;
};

class BoardConfigFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(BoardConfigFaults, AreEachNamedOnceWithTheirLine) {
    BoardConfigRead read = readBoardConfig(GetParam().text, "settings.ini");
    std::vector<std::string> described;
    for (const Fault& fault : read.faults) {
        described.push_back(fault.describe());
    }
    EXPECT_EQ(described, GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoardConfigFaults,
    ::testing::Values(
        // a typo of READBACK, and a key of another package's door kit
        FaultCase{"[zunk]\n[bbs-host]\nREADBAK=no\nGRANTSECOND=60\n",
                  {"settings.ini:3: [bbs-host] READBAK is no key bbs-host reads (the nearest "
                   "is READBACK)",
                   "settings.ini:4: [bbs-host] GRANTSECOND is no key bbs-host reads (the "
                   "nearest is GRANTSECONDS)"}},
        // a modern modem's speed: refused with the form that works
        FaultCase{"[bbs-host]\nDIALOUTDEVICE=/dev/ttyUSB0\nDIALOUTSPEED=115200\n",
                  {"settings.ini:3: [bbs-host] DIALOUTSPEED wants a whole number from 0 to "
                   "32767, not \"115200\": the dialer's speed is at most 32767; a modem whose "
                   "port runs at 115200 has that rate locked on its device "
                   "(DIALOUTDEVICE=/dev/ttyUSB0@115200) and DIALOUTSPEED at one of the "
                   "dialer's speeds (300, 1200, 2400, 4800, 9600, 19200)"}},
        // a number no line runs at is only out of range
        FaultCase{"[bbs-host]\nDIALOUTSPEED=40000\nDIALOUTPORT=0\nDIALOUTWAIT=3601\n",
                  {"settings.ini:2: [bbs-host] DIALOUTSPEED wants a whole number from 0 to "
                   "32767, not \"40000\"",
                   "settings.ini:3: [bbs-host] DIALOUTPORT wants a whole number from 1 to 255, "
                   "not \"0\"",
                   "settings.ini:4: [bbs-host] DIALOUTWAIT wants a whole number from 0 to 3600, "
                   "not \"3601\""}},
        FaultCase{"[bbs-host]\nDIALOUTDEVICE=/dev/ttyS0,,/dev/ttyS1\n",
                  {"settings.ini:2: [bbs-host] DIALOUTDEVICE has an empty name in its list "
                   "\"/dev/ttyS0,,/dev/ttyS1\""}},
        // a letter O typed for a zero in a locked rate: refused at start, not
        // passed to the dialer as a device of that name
        FaultCase{"[bbs-host]\nDIALOUTDEVICE=/dev/ttyUSB1, /dev/ttyS0@11520O\n",
                  {"settings.ini:2: [bbs-host] DIALOUTDEVICE names \"/dev/ttyS0@11520O\": "
                   "\"11520O\" after \"@\" is no rate (digits only, as in @115200)"}},
        FaultCase{"[bbs-host]\nDIALOUTSPEED=fast\n",
                  {"settings.ini:2: [bbs-host] DIALOUTSPEED wants a whole number from 0 to "
                   "32767, not \"fast\""}},
        FaultCase{"[bbs-host]\nDIALOUTDEVICE=/dev/ttyS0@12345\n",
                  {"settings.ini:2: [bbs-host] DIALOUTDEVICE names \"/dev/ttyS0@12345\": " +
                   zunkx::portRateProblem("/dev/ttyS0@12345").value()}},
        FaultCase{"[bbs-host]\nREADBACK=maybe\nASKNUMBER=true\n",
                  {"settings.ini:2: [bbs-host] READBACK is \"maybe\": it takes yes, no or "
                   "moduser",
                   "settings.ini:3: [bbs-host] ASKNUMBER is \"true\": it takes yes or no"}},
        // a pair of keys that cannot work together, named at the one that asks
        FaultCase{"[bbs-host]\nASKNUMBER=yes\n",
                  {"settings.ini:2: [bbs-host] ASKNUMBER=yes needs READBACK=no or moduser: the "
                   "number the caller gives is kept in the door's own record of the caller"}},
        // the prompt and the answer share one line
        FaultCase{"[bbs-host]\nREADBACK=no\nNUMBERPROMPT=" + std::string(50, 'x') + "\n",
                  {"settings.ini:3: [bbs-host] NUMBERPROMPT has 50 characters: it takes 1 to 49, "
                   "so that the answer fits on the same line"}},
        FaultCase{"[bbs-host]\nNUMBERPROMPT=\nGRANT=grant %U\nGRANTSECONDS=0\n",
                  {"settings.ini:2: [bbs-host] NUMBERPROMPT has 0 characters: it takes 1 to 49, "
                   "so that the answer fits on the same line",
                   "settings.ini:3: [bbs-host] GRANT program \"grant\" is not a path from \"/\" "
                   "(the door does not search PATH)",
                   "settings.ini:4: [bbs-host] GRANTSECONDS is \"0\", not a whole number of "
                   "seconds from 1 to 3600"}},
        // a time limit out of --minutes' range, and a rate no line runs at
        FaultCase{"[bbs-host]\nMINUTES=1441\nLINERATE=12345\n",
                  {"settings.ini:2: [bbs-host] MINUTES wants a whole number from 1 to 1440, "
                   "not \"1441\"",
                   "settings.ini:3: [bbs-host] LINERATE is \"12345\": \"12345\" after \"@\" "
                   "is no rate a serial line runs at (50 to 4000000)"}},
        // a rate in words: the dialer would take it for part of the name
        FaultCase{"[bbs-host]\nLINERATE=fast\n",
                  {"settings.ini:2: [bbs-host] LINERATE is \"fast\": it takes a rate in "
                   "digits, as in 115200"}},
        // a key given twice stops the reading at its second line
        FaultCase{"[bbs-host]\nREADBACK=no\nreadback=yes\n",
                  {"settings.ini:3: key appears twice in this section"}},
        // keys the module does not read are no fault of the board's reading
        FaultCase{"[zunk]\nTESTFLAG=V\n[other]\nANYTHING=1\n", {}}));

TEST(BoardConfig, TheModulesSetIsReadAsTheModulesBuffersHoldIt) {
    const std::string longList(45, 'B');
    BoardConfigRead read = readBoardConfig(
        "[zunk]\nTESTFLAGS=V\nATMPTFLAGS=" + longList + "W\nSETFLAGS=v2\nBBSNAME=\n",
        "settings.ini");
    ASSERT_TRUE(read.faults.empty());
    const ModuleSettingsRead& zunk = read.config.zunk;
    // 39 characters count: the W past them is not part of the mark.
    EXPECT_EQ(std::string(zunk.effective.atmptFlags), longList.substr(0, 39));
    EXPECT_EQ(zunk.attemptMark.list(), "B");
    EXPECT_EQ(zunk.testFlags.list(), "V");
    EXPECT_EQ(zunk.setFlags.list(), "V2");
    EXPECT_EQ(zunk.keptFlags().list(), "BV2");
    // An empty value is given, and used as given; an absent key takes its default.
    EXPECT_TRUE(zunk.given(ringcheck::Setting::kBbsName));
    EXPECT_EQ(std::string(zunk.effective.bbsName), "");
    EXPECT_EQ(zunk.lineOf(ringcheck::Setting::kAtmptFlags), 3);
    EXPECT_FALSE(zunk.given(ringcheck::Setting::kDelay));
    EXPECT_EQ(std::string(zunk.effective.delay), "15");
    // The module's look-up sees the value as written.
    ASSERT_NE(read.config.lookUp("ZUNK", "atmptflags"), nullptr);
    EXPECT_EQ(read.config.lookUp("zunk", "ATMPTFLAGS")->value, longList + "W");
}

TEST(BoardConfig, ABoardWithoutTheFileHasEveryDefaultAndAnUnreadableOneIsAFault) {
    test_support::TempDir dir;
    auto none = loadBoardConfig(dir.file("settings.ini"));
    ASSERT_TRUE(none) << none.fault().describe();
    EXPECT_FALSE(none->present);
    EXPECT_EQ(std::string(none->zunk.effective.dialCmd), "ATDP");

    dir.write("settings.ini", "[bbs-host]\nREADBAK=no\n");
    auto faulty = loadBoardConfig(dir.file("settings.ini"));
    ASSERT_FALSE(faulty);
    EXPECT_EQ(faulty.fault().describe(),
              "settings.ini:2: [bbs-host] READBAK is no key bbs-host reads (the nearest is "
              "READBACK)");

    // A folder in the file's place cannot be read: said, not taken for none.
    test_support::TempDir other;
    ASSERT_TRUE(other.makeFolder("settings.ini"));
    auto folder = loadBoardConfig(other.file("settings.ini"));
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.fault().file, "settings.ini");
}

}  // namespace
}  // namespace bbshost
