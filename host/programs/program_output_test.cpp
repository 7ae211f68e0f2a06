#include "host/programs/program_output.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace bbshost {
namespace {

// The file before the program ran, what it wrote, and the file after.
struct LastLineCase {
    const char* before;
    std::string written;
    std::string after;
};

class EndLastLine : public ::testing::TestWithParam<LastLineCase> {};

TEST_P(EndLastLine, AddsALineEndOnlyToOutputWithoutOne) {
    test_support::TempDir folder;
    folder.write("programs.log", GetParam().before);
    ProgramOutput output(folder.file("programs.log"));
    output.take(GetParam().written);
    output.finish();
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
                             LastLineCase{"", "x", "x\n"},
                             // a raw 0x9B (8-bit CSI) from a caller's name echoed back, an escape
                             // and a CR that would overwrite the line: none reaches the file
                             LastLineCase{"",
                                          "Jo \x9b"
                                          "2J\x1b[31mred\rfake\n",
                                          "Jo ?2J?[31mredfake\n"},
                             // UTF-8 stays as it is
                             LastLineCase{"", "Jörg\n", "Jörg\n"}));

TEST(ProgramOutput, KeepsAtMostItsCapAndSaysHowMuchWasLeftOut) {
    test_support::TempDir folder;
    ProgramOutput output(folder.file("programs.log"), 20);
    // Many pieces, as a pipe gives them: the cap is per run, not per piece.
    for (int i = 0; i < 1000; ++i) {
        output.take("line " + std::to_string(i) + "\n");
    }
    output.finish();
    const std::string kept = folder.read("programs.log");
    // Whole lines only: a third would pass the 20 bytes.
    EXPECT_EQ(kept.rfind("line 0\nline 1\n[bbs-host: ", 0), 0u) << kept;
    EXPECT_EQ(output.leftOut(), 8890u - 14u);
    EXPECT_NE(kept.find(std::to_string(output.leftOut()) + " more bytes"), std::string::npos)
        << kept;
    // The last word is still the program's last line, for bbs.log.
    EXPECT_EQ(output.lastLine(), "line 999");
}

TEST(ProgramOutput, ALineThatNeverEndsIsWrittenInBoundedPieces) {
    test_support::TempDir folder;
    ProgramOutput output(folder.file("programs.log"));
    output.take(std::string(10000, 'x'));
    output.finish();
    EXPECT_EQ(folder.read("programs.log"), std::string(4096, 'x') + "\n" + std::string(4096, 'x') +
                                               "\n" + std::string(1808, 'x') + "\n");
}

TEST(ProgramOutput, AFileThatIsNotThereIsMade) {
    test_support::TempDir folder;
    ProgramOutput output(folder.file("none.log"));
    output.take("hello\n");
    output.finish();
    EXPECT_EQ(folder.read("none.log"), "hello\n");
}

}  // namespace
}  // namespace bbshost
