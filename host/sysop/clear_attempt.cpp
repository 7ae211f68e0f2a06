#include "host/sysop/clear_attempt.h"

#include <cerrno>
#include <cstring>

#include "host/board/settings_file.h"
#include "host/board/user_store.h"
#include "host/board/users_file.h"
#include "host/files/file_io.h"
#include "module/flag_list.h"

namespace bbshost {

namespace {

// The module reads ATMPTFLAGS into 40 bytes: 39 characters count.
constexpr std::size_t kAttemptFlagsRead = 39;

std::string shownFlags(std::uint32_t flags) {
    const std::string text = formatFlagList(flags);
    return text.empty() ? "none" : text;
}

}  // namespace

int clearAttempt(const std::string& board, int recordNo, std::ostream& out, std::ostream& err) {
    const std::string settingsPath = board + "/settings.ini";
    std::string text;
    SettingsFile settings;
    if (int error = readWholeFile(settingsPath, text, ReadLimits{kMaxSettingsBytes});
        error != 0 && error != ENOENT) {
        err << "bbs-host: " << settingsPath << ": " << fileErrorText(error, kMaxSettingsBytes)
            << "\n";
        return 2;
    } else if (error == 0) {
        if (auto parseError = parseSettings(text, settingsPath, settings)) {
            err << "bbs-host: " << describeBoardError(*parseError) << "\n";
            return 2;
        }
    }
    const std::string* value = findSetting(settings, "zunk", "ATMPTFLAGS");
    const std::string list = value == nullptr ? "" : value->substr(0, kAttemptFlagsRead);
    std::uint32_t attemptBits = 0;
    ringcheck::setFlagList(attemptBits, list.c_str());
    if (attemptBits == 0) {
        out << "bbs-host: " << settingsPath
            << " sets no attempt flags (ATMPTFLAGS in [zunk] is empty or absent), so no caller "
               "holds one; nothing changed\n";
        return 1;
    }

    UserStore users(board + "/users.ini");
    ringcheck::UserRecord record;
    if (auto error = users.load(recordNo, record)) {
        err << "bbs-host: " << board << "/" << describeBoardError(*error) << "\n";
        return 2;
    }
    const std::string who = "user " + std::to_string(recordNo) + " (" +
                            std::string(record.name, strnlen(record.name, sizeof record.name)) +
                            ")";
    const std::uint32_t before = record.flags;
    if ((before & attemptBits) == 0) {
        out << "bbs-host: " << who << " holds none of the attempt flags "
            << formatFlagList(attemptBits) << " (flags " << shownFlags(before)
            << "); nothing changed\n";
        return 0;
    }
    ringcheck::clearFlagList(record.flags, list.c_str());
    if (auto error = users.store(recordNo, record)) {
        err << "bbs-host: " << board << "/" << describeBoardError(*error) << "\n";
        return 2;
    }
    out << "bbs-host: " << who << ": attempt flags " << formatFlagList(before & attemptBits)
        << " cleared, flags " << shownFlags(before) << " -> " << shownFlags(record.flags)
        << "; the caller may ask for the call-back again\n";
    return 0;
}

}  // namespace bbshost
