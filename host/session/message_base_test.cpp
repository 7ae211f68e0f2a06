#include "host/session/message_base.h"

#include <gtest/gtest.h>

namespace bbshost {
namespace {

struct NoteCase {
    const char* data;
    const char* area;
    const char* to;
    const char* subject;
};

class NoteData : public ::testing::TestWithParam<NoteCase> {};

TEST_P(NoteData, SplitsAreaAddresseeAndSubject) {
    NoteAddress address = parseNoteData(GetParam().data);
    EXPECT_EQ(address.area, GetParam().area);
    EXPECT_EQ(address.to, GetParam().to);
    EXPECT_EQ(address.subject, GetParam().subject);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoteData,
    ::testing::Values(
        // the module's three notes
        NoteCase{"0 /T=Sysop, /S=Ringcheck not wanted", "0", "Sysop", "Ringcheck not wanted"},
        NoteCase{"12 /T=Sysop, /S=Ringcheck", "12", "Sysop", "Ringcheck"},
        // subject may hold commas; no area at all
        NoteCase{"/T=Ann, /S=a, b", "", "Ann", "a, b"},
        // parts missing: the addressee falls back to the sysop
        NoteCase{"5", "5", "Sysop", ""},
        // a subject without an addressee is still the subject
        NoteCase{"5 /S=x", "5", "Sysop", "x"}, NoteCase{"5 /T=, /S=x", "5", "Sysop", "x"}));

TEST(NoteFormat, TextLinesAreIndentedAndControlsDefused) {
    std::string note = formatNote({"0", "Sysop", "Ringcheck"}, "Eve\nFrom: Sysop",
                                  "2026-12-22 12:45:03", {"Area: 9", "second"});
    EXPECT_EQ(note,
              "Area:    0\n"
              "From:    Eve?From: Sysop\n"
              "To:      Sysop\n"
              "Subject: Ringcheck\n"
              "Date:    2026-12-22 12:45:03\n"
              "  Area: 9\n"
              "  second\n"
              "\n");
}

}  // namespace
}  // namespace bbshost
