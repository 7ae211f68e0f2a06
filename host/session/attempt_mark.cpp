#include "host/session/attempt_mark.h"

#include <string>

#include "module/flag_list.h"

namespace bbshost {

namespace {

// The module reads each flag list into 40 bytes: 39 characters count.
constexpr std::size_t kFlagListRead = 39;

}  // namespace

std::uint32_t attemptMarkOf(const SettingsFile& settings) {
    std::uint32_t flags = 0;
    if (const std::string* list = findSetting(settings, "zunk", "ATMPTFLAGS")) {
        ringcheck::setFlagList(flags, list->substr(0, kFlagListRead).c_str());
    }
    return flags;
}

}  // namespace bbshost
