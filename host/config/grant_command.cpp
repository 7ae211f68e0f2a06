#include "host/config/grant_command.h"

namespace bbshost {

namespace {

// What `code` after a "%" stands for; false when it stands for nothing.
bool fill(char code, const GrantValues& values, std::string& out) {
    switch (code) {
        case 'U':
            out += std::to_string(values.userNumber);
            return true;
        case 'A':
            out += values.name;
            return true;
        case 'L':
            out += std::to_string(values.level);
            return true;
        case 'F':
            out += values.flags.list();
            return true;
        case 'N':
            out += std::to_string(values.node);
            return true;
        case '%':
            out += '%';
            return true;
        default:
            return false;
    }
}

}  // namespace

Result<GrantCommand> parseGrantCommand(const std::string& text) {
    GrantCommand command;
    std::string word;
    for (char c : text + ' ') {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) {
                command.words.push_back(word);
                word.clear();
            }
        } else {
            word += c;
        }
    }
    if (command.words.empty()) {
        return Fault{"GRANT names no program"};
    }
    const std::string& program = command.words[0];
    if (program[0] != '/') {
        return Fault{"GRANT program \"" + program +
                     "\" is not a path from \"/\" (the door does not search PATH)"};
    }
    // A value put into the program's word would let the caller's name
    // ("../../usr/bin/touch") pick the program the door runs.
    for (std::size_t i = 0; i < program.size(); ++i) {
        if (program[i] == '%' && i + 1 < program.size() && program[i + 1] == '%') {
            ++i;
        } else if (program[i] == '%') {
            return Fault{"GRANT program \"" + program +
                         "\" holds a placeholder: a caller's name or number would choose the "
                         "program (placeholders belong in the arguments)"};
        }
    }
    for (const std::string& each : command.words) {
        for (std::size_t i = 0; i < each.size(); ++i) {
            if (each[i] != '%') {
                continue;
            }
            const char code = i + 1 < each.size() ? each[i + 1] : '\0';
            std::string ignored;
            if (!fill(code, GrantValues{}, ignored)) {
                return Fault{"GRANT has \"%" +
                             (code == '\0' ? std::string() : std::string(1, code)) +
                             "\", which stands for nothing (%U, %A, %L, %F, %N or %%)"};
            }
            ++i;
        }
    }
    return command;
}

std::vector<std::string> grantArguments(const GrantCommand& command, const GrantValues& values) {
    std::vector<std::string> argv;
    for (const std::string& raw : command.words) {
        std::string filled;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '%' && i + 1 < raw.size() && fill(raw[i + 1], values, filled)) {
                ++i;
            } else {
                filled += raw[i];  // parseGrantCommand let no other "%" through
            }
        }
        argv.push_back(filled);
    }
    return argv;
}

}  // namespace bbshost
