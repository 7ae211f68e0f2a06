/*
 * Turns settings.ini into the door's choice of where caller records live, and gathers the flags
 * the door keeps itself. chooseRecordKeeping starts from the defaults in a local copy and hands it
 * over after the last check, so a refusal leaves `keeping` untouched. It and yesOrNo return
 * nullopt for success and a message for a refusal. keptFlagsOf stands apart and reads the [zunk]
 * section.
 */
#include "host/door/record_keeping.h"

#include "host/door/dial_out.h"
#include "host/files/folder_names.h"
#include "module/flag_list.h"

namespace bbshost::door {

namespace {

// The module reads each flag list into 40 bytes: 39 characters count.
constexpr std::size_t kFlagListRead = 39;

std::string keyName(const char* key) {
    return "settings.ini: [" + std::string(kHostSettings) + "] " + key;
}

// yes / no in either case; a refusal for anything else.
std::optional<std::string> yesOrNo(const SettingsFile& settings, const char* key, bool& value) {
    const std::string* text = findSetting(settings, kHostSettings, key);
    // An absent key is no error: `value` keeps the default the caller put there.
    if (text == nullptr) {
        return std::nullopt;
    }
    if (sameNameIgnoringCase(*text, "yes")) {
        value = true;
    } else if (sameNameIgnoringCase(*text, "no")) {
        value = false;
    } else {
        return keyName(key) + " is \"" + *text + "\": it takes yes or no";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> chooseRecordKeeping(const SettingsFile& settings,
                                               RecordKeeping& keeping) {
    RecordKeeping chosen;
    const std::string* readBack = findSetting(settings, kHostSettings, kReadBackKey);
    // moduser is tried first because yesOrNo would refuse it.
    if (readBack != nullptr && sameNameIgnoringCase(*readBack, kModUserValue)) {
        chosen.readBack = false;
        chosen.modUser = true;
    } else if (readBack != nullptr && !yesOrNo(settings, kReadBackKey, chosen.readBack)) {
        // yes or no, taken above
    } else if (readBack != nullptr) {
        // READBACK=maybe ends here: yesOrNo's own message is dropped, as it does not name moduser.
        return keyName(kReadBackKey) + " is \"" + *readBack + "\": it takes yes, no or moduser";
    }
    if (auto error = yesOrNo(settings, kAskNumberKey, chosen.askNumber)) {
        return error;
    }
    // Checked once both keys are known; ASKNUMBER=yes alone is refused too, since readBack
    // defaults to true.
    if (chosen.askNumber && chosen.readBack) {
        return keyName(kAskNumberKey) +
               "=yes needs READBACK=no or moduser: the number the caller gives is kept in the "
               "door's own record of the caller";
    }
    if (const std::string* prompt = findSetting(settings, kHostSettings, kNumberPromptKey)) {
        if (prompt->empty() || prompt->size() > kMaxNumberPrompt) {
            return keyName(kNumberPromptKey) + " has " + std::to_string(prompt->size()) +
                   " characters: it takes 1 to " + std::to_string(kMaxNumberPrompt) +
                   ", so that the answer fits on the same line";
        }
        chosen.numberPrompt = *prompt;
    }
    keeping = chosen;
    return std::nullopt;
}

std::uint32_t keptFlagsOf(const SettingsFile& settings) {
    std::uint32_t flags = 0;
    for (const char* key : {"TESTFLAGS", "SETFLAGS", "ATMPTFLAGS"}) {
        if (const std::string* list = findSetting(settings, "zunk", key)) {
            // The lists add to one mask, so the result is their union. Each is cut before parsing:
            // a letter in place 40 sets nothing.
            ringcheck::setFlagList(flags, list->substr(0, kFlagListRead).c_str());
        }
    }
    return flags;
}

}  // namespace bbshost::door
