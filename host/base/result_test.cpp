/*
 * Checks how a Fault words its message, and that Result and Status, built directly from a value or
 * a Fault, report which one they got.
 */
#include "host/base/result.h"

#include <gtest/gtest.h>

#include <memory>

namespace bbshost {
namespace {

TEST(Fault, NamesItsFileAndLineOnlyWhenItHasThem) {
    EXPECT_EQ((Fault{"bad", "settings.ini", 12}).describe(), "settings.ini:12: bad");
    EXPECT_EQ((Fault{"bad", "settings.ini", 0}).describe(), "settings.ini: bad");
    // With no file, the 3 is dropped too.
    EXPECT_EQ((Fault{"bad", "", 3}).describe(), "bad");
}

TEST(Result, HoldsAValueOrAFaultNeverBoth) {
    Result<int> good = 7;
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 7);
    Result<int> bad = Fault{"no", "", 0};
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.fault().text, "no");
    // A value that is itself a string is no fault.
    Result<std::string> text = std::string("yes");
    EXPECT_TRUE(text.ok());
}

TEST(Result, MovesAValueThatCannotBeCopiedOut) {
    Result<std::unique_ptr<int>> held = std::make_unique<int>(3);
    // The move is needed because a unique_ptr cannot be copied out.
    std::unique_ptr<int> taken = std::move(held).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 3);
}

TEST(Status, IsOkUnlessGivenAFault) {
    Status done;
    EXPECT_TRUE(done.ok());
    Status refused = Fault{"busy", "", 0};
    // ASSERT ends the test here on failure, before fault() is read from an ok Status.
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.fault().text, "busy");
}

}  // namespace
}  // namespace bbshost
