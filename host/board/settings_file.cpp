/*
 * Builds settings sets from the lines splitIniLines returns, and looks values up in them.
 * parseSettings refuses a repeated set or key, so findSetting can stop at the first match. Both
 * compare names with sameNameIgnoringCase and so agree on what counts as the same name.
 */
#include "host/board/settings_file.h"

#include "host/board/ini_text.h"
#include "host/files/folder_names.h"

namespace bbshost {

std::optional<BoardError> parseSettings(std::string_view text, const std::string& fileName,
                                        SettingsFile& out) {
    // Emptied before the first possible fault and filled only after the last line, so a fault
    // never leaves half the sets behind.
    out = SettingsFile{};
    std::vector<IniLine> lines;
    if (auto error = splitIniLines(text, fileName, lines)) {
        return error;
    }
    SettingsFile result;
    for (const IniLine& line : lines) {
        if (line.kind == IniLine::Kind::kSection) {
            for (const SettingsSet& set : result.sets) {
                if (sameNameIgnoringCase(set.name, line.name)) {
                    return BoardError{fileName, line.number, BoardProblem::kDuplicateSection,
                                      ""};
                }
            }
            result.sets.push_back(SettingsSet{std::string(line.name), {}});
        } else if (line.kind == IniLine::Kind::kKeyValue) {
            if (result.sets.empty()) {
                return BoardError{fileName, line.number, BoardProblem::kOutsideSection,
                                  ""};
            }
            // A key belongs to the latest section, and only that set is searched for a duplicate,
            // so two sets may share a key.
            SettingsSet& set = result.sets.back();
            for (const auto& [key, value] : set.values) {
                if (sameNameIgnoringCase(key, line.name)) {
                    return BoardError{fileName, line.number, BoardProblem::kDuplicateKey,
                                      ""};
                }
            }
            set.values.emplace_back(std::string(line.name), std::string(line.value));
        }
    }
    out = std::move(result);
    return std::nullopt;
}

const std::string* findSetting(const SettingsFile& settings, std::string_view setName,
                               std::string_view key) {
    for (const SettingsSet& set : settings.sets) {
        if (!sameNameIgnoringCase(set.name, setName)) {
            continue;
        }
        for (const auto& [name, value] : set.values) {
            if (sameNameIgnoringCase(name, key)) {
                // Points into the settings object, so it is good only while that object lives
                // unchanged. A key with nothing after its "=" gives an empty string, not null.
                return &value;
            }
        }
        return nullptr;
    }
    return nullptr;
}

}  // namespace bbshost
