/*
 * Writes small files into a temporary folder and reads them back through TextFile, using a file
 * access that counts opens and closes and can shorten or fail its reads. The first group checks
 * how bytes become lines, the second when the end flag is set and cleared, the third which file a
 * name opens when the case of its letters differs. The helper that collects lines serves the first
 * two groups. A file that was opened is closed by hand at the end of its test, as the reader does
 * not close itself.
 */
#include "module/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "module/testing/counting_file_access.h"
#include "module/testing/current_folder.h"
#include "tests/support/temp_dir.h"

namespace ringcheck {
namespace {

using test_support::TempDir;
using testing::CountingFileAccess;
using testing::CurrentFolder;

// Every piece the reader gives, with whether the end was met after it.
std::vector<std::string> pieces(TextFile& file, int maxChars, std::vector<bool>* ends = nullptr) {
    // Stops only when nothing was read and the end is flagged. A last line without a line feed
    // sets the flag too, but has a count above 0, so it is kept and the next round stops the loop.
    // The guard bounds the loop should the end never be reported.
    std::vector<std::string> result;
    char line[200];
    for (int guard = 0; guard < 100; ++guard) {
        const int count = file.readLine(line, maxChars);
        // Checks the terminator along with the count. A case whose content held a zero byte would
        // fail here, since strlen stops at it.
        EXPECT_EQ(static_cast<std::size_t>(count), std::strlen(line));
        if (count == 0 && file.atEnd()) {
            break;
        }
        result.emplace_back(line);
        if (ends != nullptr) {
            ends->push_back(file.atEnd());
        }
    }
    return result;
}

struct ReadCase {
    const char* name;
    std::string content;
    std::vector<std::string> expected;
};

void PrintTo(const ReadCase& row, std::ostream* out) {
    *out << row.name;
}

class ReadLines : public ::testing::TestWithParam<ReadCase> {};

// Runs each content with three read sizes. With chunk 1 a CR is the last byte in the buffer when
// it is read, so peekByte must refill to find the LF after it; with 3 the refills fall at other
// places in the lines.
TEST_P(ReadLines, AsDosTextMode) {
    TempDir folder;
    folder.write("f.txt", GetParam().content);
    for (const int chunk : {1, 3, 1 << 20}) {
        CountingFileAccess files;
        files.readChunk = chunk;  // refills must not change a line
        TextFile file;
        ASSERT_TRUE(file.open(files, (folder.path() + "/f.txt").c_str()));
        EXPECT_EQ(pieces(file, 78), GetParam().expected) << "chunk " << chunk;
        file.close();
        // Meeting the end of the file must not close it: the one close counted is the explicit
        // call above.
        EXPECT_EQ(files.closes, 1);
    }
}

// The row's name becomes the end of the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadLines,
    ::testing::Values(ReadCase{"Empty", "", {}},
                      ReadCase{"CrLfIsOneLineEnd", "ab\r\ncd\r\n", {"ab\n", "cd\n"}},
                      ReadCase{"LoneCrKept", "a\rb\n\r", {"a\rb\n", "\r"}},
                      ReadCase{"LastLineWithoutEnd", "ab\ncd", {"ab\n", "cd"}},
                      // 100 characters and a line end: 78, then the other 22 and the end.
                      ReadCase{"LongLineInPieces",
                               std::string(100, 'x') + "\n",
                               {std::string(78, 'x'), std::string(22, 'x') + "\n"}},
                      // 77 characters and CR LF fit one piece: CR LF counts as one.
                      ReadCase{"CrLfAtPieceEnd",
                               std::string(77, 'y') + "\r\nz\n",
                               {std::string(77, 'y') + "\n", "z\n"}},
                      // A DOS editor's Ctrl-Z after the last line ends the file.
                      ReadCase{"CtrlZAfterLastLine", "ab\r\n*\r\n\x1a", {"ab\n", "*\n"}},
                      // Anywhere, even inside a line: what follows is not text.
                      ReadCase{"CtrlZInsideLine",
                               "ab\x1a"
                               "cd\nef\n",
                               {"ab"}},
                      // A CR right before it stays, as no LF follows it.
                      ReadCase{"CtrlZAfterCr", "ab\r\x1a\n", {"ab\r"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads one file whose last line has no line feed and one whose last line has it, then rewinds the
// second. The reader is reused without a close in between, to show that open closes the earlier
// file.
TEST(TextFileEnd, SetOnlyWhenAReadMeetsTheEnd) {
    TempDir folder;
    folder.write("f.txt", "one\nlast");
    folder.write("g.txt", "one\n");
    CountingFileAccess files;
    TextFile file;
    std::vector<bool> ends;
    ASSERT_TRUE(file.open(files, (folder.path() + "/f.txt").c_str()));
    pieces(file, 78, &ends);
    // Reading "one" stops at its line feed without looking further, so the flag is still false.
    // Reading "last" looks for a line feed and meets the end, so it is true.
    EXPECT_EQ(ends, (std::vector<bool>{false, true}));  // as feof after fgets
    ASSERT_TRUE(file.open(files, (folder.path() + "/g.txt").c_str()));
    ends.clear();
    pieces(file, 78, &ends);
    // The read that meets the end gives no characters, so pieces stops before noting its flag: one
    // entry, not two.
    EXPECT_EQ(ends, (std::vector<bool>{false}));
    file.rewind();
    EXPECT_FALSE(file.atEnd());
    char line[80];
    // Three letters and the line feed: the rewind went back to the first byte. It did so on the
    // open handle, so the opens counted below stay at 2.
    EXPECT_EQ(file.readLine(line, 78), 4);
    file.close();
    EXPECT_EQ(files.opens, 2);
    EXPECT_EQ(files.closes, 2);  // reopening closed the first
}

// Meeting the mark drops the rest of the buffer and sets the end flag. A rewind must undo both, so
// the second pass gives the same two pieces as the first.
TEST(TextFileEnd, CtrlZEndsTheFileUntilRewound) {
    TempDir folder;
    folder.write("f.txt", "one\ntwo\x1a");
    CountingFileAccess files;
    TextFile file;
    ASSERT_TRUE(file.open(files, (folder.path() + "/f.txt").c_str()));
    std::vector<bool> ends;
    EXPECT_EQ(pieces(file, 78, &ends), (std::vector<std::string>{"one\n", "two"}));
    EXPECT_EQ(ends, (std::vector<bool>{false, true}));  // as a last line without its end
    file.rewind();
    EXPECT_FALSE(file.atEnd());
    EXPECT_EQ(pieces(file, 78), (std::vector<std::string>{"one\n", "two"}));
    file.close();
}

TEST(TextFileEnd, ReadErrorCountsAsTheEnd) {
    TempDir folder;
    folder.write("f.txt", "first\nsecond\n");
    CountingFileAccess files;
    // Six bytes are exactly "first" and its line feed, so the one good read delivers the whole
    // first line. The error then comes on the refill for the second line, which must give nothing
    // rather than a partial line.
    files.readChunk = 6;
    files.readsBeforeError = 1;
    TextFile file;
    ASSERT_TRUE(file.open(files, (folder.path() + "/f.txt").c_str()));
    std::vector<bool> ends;
    EXPECT_EQ(pieces(file, 78, &ends), (std::vector<std::string>{"first\n"}));
    EXPECT_TRUE(file.atEnd());
    file.close();
}

// A name in the list that ends in a slash makes a folder instead of a file.
struct OpenCase {
    const char* name;
    std::vector<std::string> files;  // in the folder
    const char* open;                // name asked for, relative
    const char* content;             // of the file expected open, or nullptr
};

void PrintTo(const OpenCase& row, std::ostream* out) {
    *out << row.name;
}

class OpenIgnoringCase : public ::testing::TestWithParam<OpenCase> {};

// Each file's content is its own name as written, so the line read back tells which file was
// opened. The same row also checks that platformPathToOpen agrees with open, both on success and
// on refusal.
TEST_P(OpenIgnoringCase, FindsTheOneMatch) {
    TempDir folder;
    // Made for every row, so that a row can put a file into it without listing the folder.
    folder.makeFolder("sub");
    for (const std::string& name : GetParam().files) {
        if (name.back() == '/') {
            folder.makeFolder(name.substr(0, name.size() - 1));
        } else {
            folder.write(name, name);
        }
    }
    // The names asked for are relative, so the test moves into the folder. Declared after the
    // folder, this guard is undone first, before the folder itself goes.
    CurrentFolder inFolder(folder.path());
    CountingFileAccess files;
    TextFile file;
    const bool opened = file.open(files, GetParam().open);
    ASSERT_EQ(opened, GetParam().content != nullptr);
    // The path the platform names for a name is the file it opens (each
    // file holds its own name).
    char path[64] = {};
    ASSERT_EQ(platformPathToOpen(GetParam().open, path, sizeof path), opened);
    if (opened) {
        EXPECT_STREQ(path, GetParam().content);
        // A path that does not fit its buffer is no path.
        EXPECT_FALSE(platformPathToOpen(GetParam().open, path, 4));
    }
    if (opened) {
        char line[80];
        file.readLine(line, 78);
        EXPECT_STREQ(line, GetParam().content);
        file.close();
    }
}

// An exact name wins even when another match exists, while two inexact matches open neither. The
// rows need a file system that tells case apart: elsewhere the two names of the first row would be
// one file, holding the later name.
INSTANTIATE_TEST_SUITE_P(
    Names, OpenIgnoringCase,
    ::testing::Values(OpenCase{"Exact", {"ZUNK.DAT", "zunk.dat"}, "ZUNK.DAT", "ZUNK.DAT"},
                      OpenCase{"OtherCase", {"zunk.dat"}, "ZUNK.DAT", "zunk.dat"},
                      OpenCase{"InFolderPart", {"sub/Zunk.Dat"}, "sub/ZUNK.DAT", "sub/Zunk.Dat"},
                      OpenCase{
                          "TwoMatchesNoneExact", {"zunk.dat", "Zunk.dat"}, "ZUNK.DAT", nullptr},
                      OpenCase{"NoMatch", {"zunk.da"}, "ZUNK.DAT", nullptr},
                      OpenCase{"FolderIsNoFile", {"zunk.dat/"}, "ZUNK.DAT", nullptr},
                      OpenCase{"ExactFolderIsNoFile", {"ZUNK.DAT/"}, "ZUNK.DAT", nullptr},
                      OpenCase{"EmptyName", {"zunk.dat"}, "", nullptr},
                      OpenCase{"MissingFolder", {"zunk.dat"}, "none/zunk.dat", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening a FIFO for reading normally waits until a writer appears, and none ever does here. It
// must therefore be refused before any open, which the count of 0 shows.
TEST(OpenIgnoringCase, FifoIsNoFileAndDoesNotStall) {
    TempDir folder;
    const std::string fifo = folder.path() + "/zunk.dat";
    // The owner may read and write it, so missing permission cannot be the reason for the refusal.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CountingFileAccess files;
    TextFile file;
    EXPECT_FALSE(file.open(files, fifo.c_str()));
    EXPECT_EQ(files.opens, 0);
    char path[4096];
    EXPECT_FALSE(platformPathToOpen(fifo.c_str(), path, sizeof path));
}

}  // namespace
}  // namespace ringcheck
