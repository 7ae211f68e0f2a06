// The caller ID as bbs.log notes it: what mgetty handed over, made safe,
// and whether the number the call-back dials is the one that called in.

#include "host/modes/line_caller_id.h"

#include <gtest/gtest.h>

#include <string>

namespace bbshost {
namespace {

struct CallerIdCase {
    const char* name;
    const char* value;     // CALLER_ID as handed over; nullptr: unset
    const char* start;     // the start line
    const char* dialled;   // the number the call-back dials
    const char* dialNote;  // its line; nullptr: none
};

void PrintTo(const CallerIdCase& c, std::ostream* os) {
    *os << c.name;
}

class CallerIdNotes : public ::testing::TestWithParam<CallerIdCase> {};

TEST_P(CallerIdNotes, SayWhatWasHandedOverAndWhetherTheDigitsMatch) {
    const CallerIdCase& c = GetParam();
    const std::optional<std::string> id = callerIdFrom(c.value);
    EXPECT_EQ(callerIdStartNote(id), c.start);
    const std::optional<std::string> note = callerIdDialNote(id, c.dialled);
    if (c.dialNote == nullptr) {
        EXPECT_FALSE(note) << *note;
    } else {
        ASSERT_TRUE(note);
        EXPECT_EQ(*note, c.dialNote);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CallerIdNotes,
    ::testing::Values(
        // The digits match although the record writes the number its own way.
        CallerIdCase{"SameDigits", "5550101", "caller ID: 5550101", "555-0101",
                     "the call-back dials 555-0101, the number that called in (caller ID "
                     "5550101); nothing is decided on it"},
        // Another telephone called in: said, and nothing more.
        CallerIdCase{"OtherNumber", "5550199", "caller ID: 5550199", "555-0101",
                     "the call-back dials 555-0101, not the number that called in (caller ID "
                     "5550199); nothing is decided on it"},
        // mgetty's word for an exchange that sent no caller ID.
        CallerIdCase{"MgettysNone", "none", "caller ID: none", "555-0101", nullptr},
        // Set but empty, and not set at all, are none as well.
        CallerIdCase{"Empty", "", "caller ID: none", "555-0101", nullptr},
        CallerIdCase{"Unset", nullptr, "caller ID: none", "555-0101", nullptr},
        // A withheld number ("P" for private) holds no digits to compare.
        CallerIdCase{"NoDigits", "P", "caller ID: P", "555-0101",
                     "the call-back dials 555-0101; the caller ID (P) holds no number to "
                     "compare"},
        // Terminal controls in the value or the number never reach the log.
        CallerIdCase{"ControlCharacters", "555\x1b[H0101\r\n", "caller ID: 555?[H0101?\?",
                     "555\x07-0101",
                     "the call-back dials 555?-0101, the number that called in (caller ID "
                     "555?[H0101?\?); nothing is decided on it"},
        // An endless value is cut to a telephone number's room.
        CallerIdCase{"Cut", "5550101555010155501015550101555010155501015550101",
                     "caller ID: 55501015550101555010155501015550 (cut)", "555-0101",
                     "the call-back dials 555-0101, not the number that called in (caller ID "
                     "55501015550101555010155501015550 (cut)); nothing is decided on it"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bbshost
