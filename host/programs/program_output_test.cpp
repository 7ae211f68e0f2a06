#include "host/programs/program_output.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

// The file before the program ran, what it wrote, and the file after.
struct LastLineCase {
    const char* before;
    const char* written;
    const char* after;
};

class EndLastLine : public ::testing::TestWithParam<LastLineCase> {};

TEST_P(EndLastLine, AddsALineEndOnlyToOutputWithoutOne) {
    test_support::TempDir folder;
    const std::string path = folder.file("programs.log");
    folder.write("programs.log", GetParam().before);
    const long start = fileSizeOf(path);
    folder.write("programs.log", std::string(GetParam().before) + GetParam().written);
    EXPECT_EQ(endLastLine(path, start), 0);
    EXPECT_EQ(folder.read("programs.log"), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Table, EndLastLine,
                         ::testing::Values(
                             // the measured case: "Done!" ran into the next line
                             LastLineCase{"run: grant\n", "Done!", "run: grant\nDone!\n"},
                             // output that ends its last line is left alone
                             LastLineCase{"run: grant\n", "Done!\n", "run: grant\nDone!\n"},
                             // a CR LF line end is a line end
                             LastLineCase{"run: grant\n", "Done!\r\n", "run: grant\nDone!\r\n"},
                             // no output: nothing added, even after a line of the host's own
                             LastLineCase{"run: grant", "", "run: grant"},
                             // a file that was empty
                             LastLineCase{"", "x", "x\n"}));

TEST(EndLastLine, AFileThatIsNotThereIsNoFault) {
    test_support::TempDir folder;
    EXPECT_EQ(endLastLine(folder.file("none.log"), 0), 0);
}

}  // namespace
}  // namespace bbshost
