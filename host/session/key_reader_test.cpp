/*
 * Feeds scripted bytes through a fake line and checks which keys the reader makes of them. The
 * fake clock lets the 90-second wait pass without sleeping, and every test starts with a fresh
 * reader, so no earlier CR affects it.
 */
#include "host/session/key_reader.h"

#include <gtest/gtest.h>

#include "host/testing/fakes.h"

namespace bbshost {
namespace {

class KeyReaderTest : public ::testing::Test {
  protected:
    std::vector<Key::Kind> kinds(const std::string& typed) {
        line.type(typed);
        std::vector<Key::Kind> result;
        // Only kGone ends this loop; with endOfInput false it would collect time-ups forever.
        for (;;) {
            Key key = keys.next(clock.now + 60000);
            result.push_back(key.kind);
            if (key.kind == Key::Kind::kGone) {
                return result;
            }
        }
    }
    testing::FakeClock clock;
    testing::FakeLine line{clock};
    // Declared last because it keeps references to the two members above.
    KeyReader keys{line, clock};
};

using K = Key::Kind;

TEST_F(KeyReaderTest, CrLfIsOneEnterButTwoCrsAreTwo) {
    // The first LF belongs to the CR and clears that memory, so the second LF is an Enter of its
    // own.
    EXPECT_EQ(kinds("\r\n\n\r\r"),
              (std::vector<K>{K::kEnter, K::kEnter, K::kEnter, K::kEnter, K::kGone}));
}

TEST_F(KeyReaderTest, MultiByteKeysCountOnce) {
    // an arrow key, a function key, Alt-x, a UTF-8 letter, then "a"
    EXPECT_EQ(kinds("\x1b[A\x1b[15~\x1bx\xC3\xA9"
                    "a"),
              (std::vector<K>{K::kOther, K::kOther, K::kOther, K::kOther, K::kChar, K::kGone}));
}

TEST_F(KeyReaderTest, BackspaceAndDeleteBothErase) {
    EXPECT_EQ(kinds("\b\x7f\x01"),
              (std::vector<K>{K::kBackspace, K::kBackspace, K::kOther, K::kGone}));
}

TEST_F(KeyReaderTest, PrintableCharactersComeAsTheyAre) {
    line.type("Zz~ ");
    for (char expected : std::string("Zz~ ")) {
        Key key = keys.next(clock.now + 1000);
        EXPECT_EQ(key.kind, K::kChar);
        EXPECT_EQ(key.c, expected);
    }
}

TEST_F(KeyReaderTest, DeadlineAndSignal) {
    line.endOfInput = false;
    const std::int64_t deadline = clock.now + 90000;
    EXPECT_EQ(keys.next(deadline).kind, K::kTimeUp);
    EXPECT_GE(clock.now, deadline);
    line.interrupted = true;
    EXPECT_EQ(keys.next(clock.now + 1000).kind, K::kInterrupted);
}

}  // namespace
}  // namespace bbshost
