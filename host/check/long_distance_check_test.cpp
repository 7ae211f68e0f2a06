#include "host/check/long_distance_check.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace boardcheck {
namespace {

ringcheck::ModuleSettings withNoNumbers(const char* noNumbers, const char* netNumber = "") {
    ringcheck::ModuleSettings settings;
    std::snprintf(settings.noNumbers, sizeof settings.noNumbers, "%s", noNumbers);
    std::snprintf(settings.netNumber, sizeof settings.netNumber, "%s", netNumber);
    return settings;
}

struct NumberCase {
    const char* what;
    const char* noNumbers;
    const char* netNumber;
    const char* number;
    const char* listToo;  // what the finding asks to list, or null for no finding
};

void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.what;
}

class HiddenPrefixes : public ::testing::TestWithParam<NumberCase> {};

TEST_P(HiddenPrefixes, AreFoundBehindALeadingOneOrZero) {
    const NumberCase& c = GetParam();
    const std::optional<std::string> finding =
        hiddenForbiddenPrefix(c.number, withNoNumbers(c.noNumbers, c.netNumber));
    if (c.listToo == nullptr) {
        EXPECT_FALSE(finding) << *finding;
        return;
    }
    ASSERT_TRUE(finding);
    EXPECT_NE(finding->find(std::string("list ") + c.listToo + " in NONUMBERS too"),
              std::string::npos)
        << *finding;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HiddenPrefixes,
    ::testing::Values(
        // North America's long distance: the 1 hides 900
        NumberCase{"one-nine-hundred", "900 976", "", "1-900-555-0101", "1900"},
        // the second prefix behind it
        NumberCase{"one-nine-seven-six", "900 976", "", "1(976)555-0101", "1976"},
        // a trunk 0, as in Europe
        NumberCase{"trunk zero", "900", "", "0900-123456", "0900"},
        // listed in that form too: the module refuses it, nothing to say
        NumberCase{"long form listed", "900 1900", "", "1-900-555-0101", nullptr},
        // a number the module refuses outright is no hidden one
        NumberCase{"forbidden as it is", "900", "", "900-555-0101", nullptr},
        // an ordinary long-distance number
        NumberCase{"ordinary", "900 976", "", "1-212-555-0101", nullptr},
        // judged as dialled: the NETNUMBER prefix goes first
        NumberCase{"after NETNUMBER", "900", "9", "9-1-900-555-0101", "1900"},
        // no NONUMBERS at all
        NumberCase{"no list", "", "", "1-900-555-0101", nullptr}),
    [](const auto& info) {
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c) {
            name += (*c == ' ' || *c == '-') ? '_' : *c;
        }
        return name;
    });

struct FormsCase {
    const char* what;
    const char* noNumbers;
    std::vector<std::string> lacking;  // prefixes reported, in order
};

void PrintTo(const FormsCase& c, std::ostream* out) {
    *out << c.what;
}

class LongDistanceForms : public ::testing::TestWithParam<FormsCase> {};

TEST_P(LongDistanceForms, AreAskedForEachPrefix) {
    const FormsCase& c = GetParam();
    const std::string text = std::string("[zunk]\nNONUMBERS=") + c.noNumbers + "\n";
    const bbshost::BoardConfigRead read = bbshost::readBoardConfig(text, "settings.ini");
    ASSERT_TRUE(read.faults.empty());
    ASSERT_STREQ(read.config.zunk.effective.noNumbers, withNoNumbers(c.noNumbers).noNumbers);
    Findings findings;
    checkLongDistanceForms(read.config.zunk, "settings.ini", findings);
    ASSERT_EQ(findings.size(), c.lacking.size());
    for (std::size_t i = 0; i < findings.size(); ++i) {
        EXPECT_EQ(findings[i].line, 2);
        EXPECT_EQ(findings[i].text.rfind("NONUMBERS lists " + c.lacking[i] + " but not its", 0), 0u)
            << findings[i].text;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LongDistanceForms,
                         ::testing::Values(
                             // the demo board's old list: both lack the 1 form
                             FormsCase{"short forms only", "900 976", {"900", "976"}},
                             // every form listed
                             FormsCase{"both forms", "900 976 1900 1976", {}},
                             // a trunk 0 form counts as well
                             FormsCase{"zero form", "900 0900", {}},
                             // prefixes that begin with 1 or 0 are long-distance forms themselves
                             FormsCase{"long forms alone", "0900 118", {}},
                             // separators in the prefix: compared on digits, as the module does
                             FormsCase{"with separators", "900 1-900 976", {"976"}},
                             // a lone 1 forbids every long-distance number, 1900 with them
                             FormsCase{"a lone 1", "900 1", {}}),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c != '\0'; ++c) {
                                 name += *c == ' ' ? '_' : *c;
                             }
                             return name;
                         });

}  // namespace
}  // namespace boardcheck
