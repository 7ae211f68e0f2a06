#include "host/board/ini_text.h"

namespace bbshost {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool isForbiddenControl(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7F;
}

BoardStatus classify(std::string_view raw, int number, const std::string& fileName, IniLine& line) {
    line = IniLine{};
    line.number = number;
    line.raw = raw;
    for (char c : raw) {
        if (isForbiddenControl(c)) {
            return BoardError{fileName, number, BoardProblem::kControlCharacter,
                              "code " + std::to_string(static_cast<unsigned char>(c))};
        }
    }
    std::string_view body = trimBlanks(raw);
    if (body.empty()) {
        line.kind = IniLine::Kind::kBlank;
        return {};
    }
    if (body.front() == ';') {
        line.kind = IniLine::Kind::kComment;
        return {};
    }
    if (body.front() == '[') {
        if (body.size() < 2 || body.back() != ']') {
            return BoardError{fileName, number, BoardProblem::kBadSectionHeader, ""};
        }
        std::string_view name = trimBlanks(body.substr(1, body.size() - 2));
        if (name.empty()) {
            return BoardError{fileName, number, BoardProblem::kBadSectionHeader, ""};
        }
        line.kind = IniLine::Kind::kSection;
        line.name = name;
        return {};
    }
    size_t equals = raw.find('=');
    if (equals == std::string_view::npos) {
        return BoardError{fileName, number, BoardProblem::kNoEquals, ""};
    }
    std::string_view key = trimBlanks(raw.substr(0, equals));
    if (key.empty()) {
        return BoardError{fileName, number, BoardProblem::kEmptyKey, ""};
    }
    line.kind = IniLine::Kind::kKeyValue;
    line.name = key;
    line.value = raw.substr(equals + 1);
    return {};
}

}  // namespace

std::size_t firstLineStart(std::string_view text) {
    // A text shorter than the mark gives a shorter piece, which compares unequal, so the answer is
    // 0.
    return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
}

BoardStatus readIniLine(std::string_view text, std::size_t& pos, int number,
                        const std::string& fileName, IniLine& line, std::string_view* lineEnd) {
    size_t end = text.find('\n', pos);
    size_t next = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view raw =
        text.substr(pos, (end == std::string_view::npos ? text.size() : end) - pos);
    if (end != std::string_view::npos && !raw.empty() && raw.back() == '\r') {
        raw.remove_suffix(1);
    }
    if (auto classified = classify(raw, number, fileName, line); !classified) {
        return classified;
    }
    if (lineEnd != nullptr) {
        *lineEnd = text.substr(pos + raw.size(), next - pos - raw.size());
    }
    pos = next;
    return {};
}

BoardStatus splitIniLines(std::string_view text, const std::string& fileName,
                          std::vector<IniLine>& lines) {
    lines.clear();
    int number = 0;
    size_t pos = firstLineStart(text);
    while (pos < text.size()) {
        IniLine line;
        if (auto read = readIniLine(text, pos, ++number, fileName, line); !read) {
            return read;
        }
        lines.push_back(line);
    }
    return {};
}

}  // namespace bbshost
