/*
 * Turns settings text into sets of keyed values and looks them up. The parser has splitIniLines
 * classify the text, then walks the lines in order, with the newest set as the one that key lines
 * join. The first fault ends the parse, and the caller gets it in place of a partial result.
 * Because repeated sets and keys are refused there, a lookup can stop at its first match.
 */
#include "host/board/settings_file.h"

#include "host/board/ini_text.h"
#include "host/files/folder_names.h"

namespace bbshost {

Result<SettingsFile, BoardError> parseSettings(std::string_view text, const std::string& fileName) {
    std::vector<IniLine> lines;
    if (auto split = splitIniLines(text, fileName, lines); !split) {
        return split.fault();
    }
    SettingsFile result;
    for (const IniLine& line : lines) {
        if (line.kind == IniLine::Kind::kSection) {
            if (findSettingsSet(result, line.name) != nullptr) {
                return BoardError{fileName, line.number, BoardProblem::kDuplicateSection, ""};
            }
            result.sets.push_back(SettingsSet{std::string(line.name), line.number, {}});
        } else if (line.kind == IniLine::Kind::kKeyValue) {
            if (result.sets.empty()) {
                return BoardError{fileName, line.number, BoardProblem::kOutsideSection, ""};
            }
            SettingsSet& set = result.sets.back();
            for (const SettingsValue& value : set.values) {
                if (sameNameIgnoringCase(value.key, line.name)) {
                    return BoardError{fileName, line.number, BoardProblem::kDuplicateKey, ""};
                }
            }
            // The line's views point into the parsed text, so key and value are copied and the
            // result can outlive it.
            set.values.push_back(
                SettingsValue{std::string(line.name), std::string(line.value), line.number});
        }
    }
    return result;
}

// The pointer leads into `settings` and holds only while that object lives and its sets are
// unchanged.
const SettingsSet* findSettingsSet(const SettingsFile& settings, std::string_view setName) {
    for (const SettingsSet& set : settings.sets) {
        if (sameNameIgnoringCase(set.name, setName)) {
            return &set;
        }
    }
    return nullptr;
}

const SettingsValue* findSetting(const SettingsFile& settings, std::string_view setName,
                                 std::string_view key) {
    const SettingsSet* set = findSettingsSet(settings, setName);
    if (set == nullptr) {
        return nullptr;
    }
    for (const SettingsValue& value : set->values) {
        if (sameNameIgnoringCase(value.key, key)) {
            return &value;
        }
    }
    return nullptr;
}

}  // namespace bbshost
