/*
 * Takes the board's attempt flags out of one user record: the settings give the flags, then the
 * record is loaded, tested, changed and stored. Each way out before the store leaves the record as
 * it was, and says why on one of the two streams.
 */
#include "host/sysop/clear_attempt.h"

#include <cstring>

#include "host/board/flag_set.h"
#include "host/board/user_store.h"
#include "host/config/board_config.h"
#include "host/text/harmless_text.h"

namespace bbshost {

int clearAttempt(const std::string& board, int recordNo, std::ostream& out, std::ostream& err) {
    const std::string settingsPath = board + "/settings.ini";
    auto config = loadBoardConfig(settingsPath, settingsPath);
    if (!config) {
        err << "bbs-host: " << config.fault().describe() << "\n";
        return 2;
    }
    // ATMPTFLAGS as the module's buffer holds it: the flags a dial sets.
    const FlagSet attempt = config->zunk.attemptMark;
    // Tested before the record is loaded, so a board without attempt flags gives 1 even for a user
    // number that does not exist.
    if (attempt.empty()) {
        out << "bbs-host: " << settingsPath
            << " sets no attempt flags (ATMPTFLAGS in [zunk] is empty or absent), so no caller "
               "holds one; nothing changed\n";
        return 1;
    }

    UserStore users(board + "/users.ini");
    ringcheck::UserRecord record;
    if (auto status = users.load(recordNo, record); !status) {
        err << "bbs-host: " << board << "/" << describeBoardError(status.fault()) << "\n";
        return 2;
    }
    // The name is the caller's own choice: made harmless for the terminal.
    const std::string who =
        "user " + std::to_string(recordNo) + " (" +
        harmlessForLog(std::string(record.name, strnlen(record.name, sizeof record.name))) + ")";
    const FlagSet before(record.flags);
    // One shared flag is enough to go on; with none, the record is not written at all.
    if (!before.holdsAny(attempt)) {
        out << "bbs-host: " << who << " holds none of the attempt flags " << attempt.list()
            << " (flags " << before.listOrNone() << "); nothing changed\n";
        return 0;
    }
    // With flags AWX and attempt flag W this leaves AX; the other fields go back as loaded.
    record.flags = before.without(attempt).bits();
    if (auto status = users.store(recordNo, record); !status) {
        err << "bbs-host: " << board << "/" << describeBoardError(status.fault()) << "\n";
        return 2;
    }
    // `before` still has the flags as loaded, so the intersection names just those this user lost,
    // not all the board sets.
    out << "bbs-host: " << who << ": attempt flags " << (before & attempt).list()
        << " cleared, flags " << before.listOrNone() << " -> " << FlagSet(record.flags).listOrNone()
        << "; the caller may ask for the call-back again\n";
    return 0;
}

}  // namespace bbshost
