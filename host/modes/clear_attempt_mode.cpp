// bbs-host --clear-attempt USER.

#include <iostream>

#include "host/modes/modes.h"
#include "host/sysop/clear_attempt.h"

namespace bbshost {

// Hands the board and the user, which must be present in the options, to clearAttempt.
int runClearAttempt(const Options& options) {
    return clearAttempt(options.board, *options.clearAttempt, std::cout, std::cerr);
}

}  // namespace bbshost
