/*
 * Turns the GRANT setting into an argument vector and reads the time limit for running it.
 * grantCommandLine splits the text, checks the program's word, and only then fills in the caller's
 * values, so the values cannot affect the first two steps. grantArguments and grantSeconds report
 * the other way round from Result: an empty optional means success, and text is the refusal.
 */
#include "host/door/grant_program.h"

#include "host/board/users_file.h"
#include "host/board/whole_number.h"

namespace bbshost::door {

Result<std::vector<std::string>> grantCommandLine(const std::string& command,
                                                  const GrantValues& values) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    // The added blank closes the last word, so no extra push is needed after the loop. Quotes have
    // no special meaning: "a b" in quotes becomes two words.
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
        return Fault{std::string(kGrantKey) + " names no program"};
    }
    // words[0][0] exists because a word is pushed only after it has taken a character.
    if (words[0][0] != '/') {
        return Fault{std::string(kGrantKey) + " program \"" + words[0] +
                     "\" is not a path from \"/\" (the door does not search PATH)"};
    }
    // A value put into the program's word would let the caller's name
    // ("../../usr/bin/touch") pick the program the door runs.
    for (std::size_t i = 0; i < words[0].size(); ++i) {
        // Both signs of a "%%" are skipped together, so "/opt/100%%/grant" passes and is later
        // filled as "/opt/100%/grant". A single "%" is refused here, even as the word's last
        // character.
        if (words[0][i] == '%' && i + 1 < words[0].size() && words[0][i + 1] == '%') {
            ++i;
        } else if (words[0][i] == '%') {
            return Fault{std::string(kGrantKey) + " program \"" + words[0] +
                         "\" holds a placeholder: a caller's name or number would choose the "
                         "program (placeholders belong in the arguments)"};
        }
    }
    // With user number 7 and level 50, the word "u%U-%L" becomes "u7-50". Filled text is not
    // scanned again, so a name containing "%U" is passed on literally.
    std::vector<std::string> result;
    for (const std::string& raw : words) {
        std::string filled;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '%') {
                filled += raw[i];
                continue;
            }
            // A "%" at the end of a word gives '\0' here, which falls to the default case and is
            // shown as a bare "%".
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
                    return Fault{std::string(kGrantKey) + " has \"%" +
                                 (code == '\0' ? std::string() : std::string(1, code)) +
                                 "\", which stands for nothing (%U, %A, %L, %F, %N or %%)"};
            }
            // Steps over the code letter; without it the letter would be copied as well.
            ++i;
        }
        // Pushed even when empty: an empty name for %A still takes its place, and the arguments
        // after it keep their positions.
        result.push_back(filled);
    }
    return result;
}

std::optional<std::string> grantArguments(const std::string& command, const GrantValues& values,
                                          std::vector<std::string>& argv) {
    Result<std::vector<std::string>> words = grantCommandLine(command, values);
    if (!words) {
        return words.fault().text;
    }
    // argv is replaced only on success; after a refusal it holds what it held before.
    argv = std::move(*words);
    return std::nullopt;
}

std::optional<std::string> grantSeconds(const std::string* text, long& seconds) {
    if (text == nullptr) {
        seconds = kDefaultGrantSeconds;
        return std::nullopt;
    }
    long value = 0;
    // The upper limit goes into the parse, so only the lower one is tested here. On a refusal
    // seconds is left alone.
    if (!parseWholeNumber(*text, kMostDigits, kMostGrantSeconds, value) || value < 1) {
        return std::string(kGrantSecondsKey) + " is \"" + *text +
               "\", not a whole number of seconds from 1 to " + std::to_string(kMostGrantSeconds);
    }
    seconds = value;
    return std::nullopt;
}

}  // namespace bbshost::door
