#include "host/session/session_end.h"

#include <gtest/gtest.h>

namespace bbshost {
namespace {

struct EndingCase {
    SessionEnd end;
    int status;
};

class SessionEndStatus : public ::testing::TestWithParam<EndingCase> {};

TEST_P(SessionEndStatus, IsThePackagesWordForTheEnding) {
    EXPECT_EQ(exitStatus(GetParam().end), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Table, SessionEndStatus,
                         ::testing::Values(
                             // the module ended quietly, the record written: a success
                             EndingCase{{Ending::kModuleEnded, false, false}, kExitModuleEnded},
                             // a quiet end whose record could not be written is no success
                             EndingCase{{Ending::kModuleEnded, true, false}, kExitRecordNotWritten},
                             // every dropped caller is 10, so the package drops the line ...
                             EndingCase{{Ending::kModuleHungUp, false, false}, kExitHungUp},
                             EndingCase{{Ending::kCallerGone, false, false}, kExitHungUp},
                             EndingCase{{Ending::kTimeUp, false, false}, kExitHungUp},
                             EndingCase{{Ending::kSignal, false, false}, kExitHungUp},
                             // ... even when the record is lost with nothing granted in it
                             EndingCase{{Ending::kModuleHungUp, true, false}, kExitHungUp},
                             // a lost grant is a failed write whichever way the caller went
                             EndingCase{{Ending::kModuleHungUp, true, true}, kExitRecordNotWritten},
                             EndingCase{{Ending::kCallerGone, true, true}, kExitRecordNotWritten},
                             EndingCase{{Ending::kModuleEnded, true, true},
                                        kExitRecordNotWritten}));

TEST(SessionEnd, OnlyAQuietEndKeepsTheCallerOnline) {
    EXPECT_FALSE((SessionEnd{Ending::kModuleEnded, true, true}).dropped());
    for (Ending how :
         {Ending::kModuleHungUp, Ending::kCallerGone, Ending::kTimeUp, Ending::kSignal}) {
        EXPECT_TRUE((SessionEnd{how, false, false}).dropped());
    }
}

}  // namespace
}  // namespace bbshost
