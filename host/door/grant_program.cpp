#include "host/door/grant_program.h"

#include "host/board/users_file.h"

namespace bbshost::door {

std::optional<std::string> grantArguments(const std::string& command, const GrantValues& values,
                                          std::vector<std::string>& argv) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (char c : command + ' ') {
        if (c == ' ' || c == '\t') {
            if (inWord) {
                words.push_back(word);
                word.clear();
            }
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (words.empty()) {
        return std::string(kGrantKey) + " names no program";
    }
    if (words[0][0] != '/') {
        return std::string(kGrantKey) + " program \"" + words[0] +
               "\" is not a path from \"/\" (the door does not search PATH)";
    }
    std::vector<std::string> result;
    for (const std::string& raw : words) {
        std::string filled;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '%') {
                filled += raw[i];
                continue;
            }
            char code = i + 1 < raw.size() ? raw[i + 1] : '\0';
            switch (code) {
                case 'U':
                    filled += std::to_string(values.userNumber);
                    break;
                case 'A':
                    filled += values.name;
                    break;
                case 'L':
                    filled += std::to_string(values.level);
                    break;
                case 'F':
                    filled += formatFlagList(values.flags);
                    break;
                case 'N':
                    filled += std::to_string(values.node);
                    break;
                case '%':
                    filled += '%';
                    break;
                default:
                    return std::string(kGrantKey) + " has \"%" +
                           (code == '\0' ? std::string() : std::string(1, code)) +
                           "\", which stands for nothing (%U, %A, %L, %F, %N or %%)";
            }
            ++i;
        }
        result.push_back(filled);
    }
    argv = std::move(result);
    return std::nullopt;
}

}  // namespace bbshost::door
