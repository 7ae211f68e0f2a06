#include "host/board/person_name.h"

#include <gtest/gtest.h>

namespace bbshost {
namespace {

struct NameCase {
    const char* kept;
    const char* given;
    bool same;
};

class NamesAsAPersonReadsThem : public ::testing::TestWithParam<NameCase> {};

TEST_P(NamesAsAPersonReadsThem, AreOneNameOrTwo) {
    const NameCase& c = GetParam();
    EXPECT_EQ(samePersonName(c.kept, c.given), c.same)
        << '"' << c.kept << "\" / \"" << c.given << '"';
    EXPECT_EQ(samePersonName(c.given, c.kept), c.same);
}

INSTANTIATE_TEST_SUITE_P(Names, NamesAsAPersonReadsThem,
                         ::testing::Values(
                             // A blank added at the end.
                             NameCase{"Bob Smith", "Bob Smith ", true},
                             // A leading blank and a doubled one.
                             NameCase{"Bob Smith", " Bob  Smith", true},
                             // A tab where a space was.
                             NameCase{"Bob Smith", "Bob\tSmith", true},
                             // The UTF-8 no-break space.
                             NameCase{"Bob Smith", "Bob\xC2\xA0Smith", true},
                             // Code page 437's no-break space, at the end.
                             NameCase{"Bob Smith", "Bob Smith\xFF", true},
                             // A narrow no-break space (U+202F) and an ideographic one (U+3000).
                             NameCase{"Bob Smith", "Bob\xE2\x80\xAFSmith\xE3\x80\x80", true},
                             // Letter case, as Mystic writes names.
                             NameCase{"Bob Smith", "BOB SMITH", true},
                             // A blank inside a word makes another name.
                             NameCase{"Bob Smith", "Bo b Smith", false},
                             // An accent is another letter.
                             NameCase{"Jose Smith", "Jos\xC3\xA9 Smith", false},
                             // Case of a letter outside A to Z is not folded.
                             NameCase{"Jos\xC3\xA9", "JOS\xC3\x89", false},
                             // A byte that only starts a blank (U+2010, a hyphen) is no blank.
                             NameCase{"Bob-Smith", "Bob\xE2\x80\x90Smith", false},
                             // Blanks alone are the empty name.
                             NameCase{"", " \xFF ", true}));

}  // namespace
}  // namespace bbshost
