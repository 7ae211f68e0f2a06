// The modem's "NO CARRIER" told apart from keys, fed in every split.

#include "host/lines/no_carrier_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bbshost {
namespace {

struct WatchCase {
    const char* name;
    std::string input;  // the bytes from the line, in order
    std::string keys;   // what the caller typed, as the watch gives it
    bool heard;         // the modem's words were in it
};

// Feeds `input` in pieces of `piece` bytes, releasing what is held at the
// end as the gap would.
std::pair<std::string, bool> watched(const std::string& input, std::size_t piece) {
    NoCarrierWatch watch;
    std::string keys;
    bool heard = false;
    for (std::size_t at = 0; at < input.size(); at += piece) {
        heard = watch.take(std::string_view(input).substr(at, piece), keys) || heard;
    }
    if (!heard) {
        watch.release(keys);
    }
    return {keys, heard};
}

class NoCarrierWatchCases : public ::testing::TestWithParam<WatchCase> {};

TEST_P(NoCarrierWatchCases, GivesTheKeysAndHearsTheModemInEverySplit) {
    const WatchCase& c = GetParam();
    for (std::size_t piece = 1; piece <= c.input.size() + 1; ++piece) {
        const auto [keys, heard] = watched(c.input, piece);
        EXPECT_EQ(keys, c.keys) << "in pieces of " << piece;
        EXPECT_EQ(heard, c.heard) << "in pieces of " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NoCarrierWatchCases,
    ::testing::Values(
        // The modem's result line after the call, nothing else.
        WatchCase{"ResultLine", "\r\nNO CARRIER\r\n", "", true},
        // A code typed, then the caller hangs up before Enter.
        WatchCase{"AfterAPartCode", "12\r\nNO CARRIER\r\n", "12", true},
        // A code and Enter with the hang-up right behind, within one gap:
        // the Enter is taken for the start of the modem's line.
        WatchCase{"EnterRightBeforeTheWords", "1234\r\r\nNO CARRIER\r\n", "1234", true},
        // The Enter with a key after it was the caller's.
        WatchCase{"AfterAWholeCode", "1234\rx\r\nNO CARRIER\r\n", "1234\rx", true},
        // The words at the very start of the call, without CR LF.
        WatchCase{"AtTheCallsStart", "NO CARRIER", "", true},
        // What follows the words is the modem's too, and is dropped.
        WatchCase{"ThenModemChatter", "\r\nNO CARRIER\r\nOK\r\n", "", true},
        // "N" answering a question, and Enter: keys.
        WatchCase{"NAndEnter", "N\r", "N\r", false},
        // A start of the words that goes another way is keys.
        WatchCase{"NoCarpet", "NO CARPET\r", "NO CARPET\r", false},
        // The words inside a line are the caller's, not the modem's.
        WatchCase{"MidLine", "say NO CARRIER\r", "say NO CARRIER\r", false},
        // Lower case is no Hayes result.
        WatchCase{"LowerCase", "\r\nno carrier\r\n", "\r\nno carrier\r\n", false},
        // Enter alone, held for the gap, then given.
        WatchCase{"EnterAlone", "\r", "\r", false},
        // A part of the words that ends on a new line, which starts it again.
        WatchCase{"BrokenThenWhole", "NO C\r\nNO CARRIER", "NO C", true},
        // Bytes of every kind keep their order.
        WatchCase{"Order", "ab\rN1\nO\x1b[A", "ab\rN1\nO\x1b[A", false}),
    [](const ::testing::TestParamInfo<WatchCase>& info) { return std::string(info.param.name); });

// Once heard, the watch gives nothing more until a new call.
TEST(NoCarrierWatch, GivesNothingAfterTheWordsUntilReset) {
    NoCarrierWatch watch;
    std::string keys;
    ASSERT_TRUE(watch.take("\r\nNO CARRIER\r\n", keys));
    EXPECT_TRUE(watch.take("1234\r", keys));
    EXPECT_EQ(keys, "");
    watch.reset();
    EXPECT_FALSE(watch.take("1234\r", keys));
    watch.release(keys);
    EXPECT_EQ(keys, "1234\r");
}

}  // namespace
}  // namespace bbshost
