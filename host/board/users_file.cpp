#include "host/board/users_file.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "host/board/ini_text.h"
#include "host/board/whole_number.h"
#include "host/files/folder_names.h"
#include "host/text/ascii_case.h"

namespace bbshost {

namespace {

constexpr const char* kKeyName = "name";
constexpr const char* kKeyLevel = "level";
constexpr const char* kKeyFlags = "flags";
constexpr const char* kKeyVoice = "voice";
constexpr const char* kKeyData = "data";

// "user N" (any case, blanks between) -> N; -1 when the name is not of that form.
int recordNumberOf(std::string_view name) {
    if (name.size() < 5 || !sameNameIgnoringCase(name.substr(0, 4), "user")) {
        return -1;
    }
    std::string_view rest = name.substr(4);
    size_t blanks = 0;
    while (blanks < rest.size() && (rest[blanks] == ' ' || rest[blanks] == '\t')) {
        ++blanks;
    }
    rest.remove_prefix(blanks);
    if (blanks == 0 || rest.empty() || rest.size() > 9) {
        return -1;
    }
    int number = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') {
            return -1;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

bool parseLevel(std::string_view text, std::uint16_t& level) {
    long value = 0;
    if (!parseWholeNumber(text, 5, 65535, value)) {
        return false;
    }
    level = static_cast<std::uint16_t>(value);
    return true;
}

int flagBitOf(char c) {
    c = upperAscii(c);
    if (c >= 'A' && c <= 'Z') {
        return 31 - (c - 'A');
    }
    if (c >= '1' && c <= '6') {
        return 5 - (c - '1');
    }
    return -1;
}

// Copies a text value into an 80-byte record field; false when it does not fit.
bool copyField(std::string_view value, char (&field)[ringcheck::kUserTextSize]) {
    if (value.size() >= static_cast<size_t>(ringcheck::kUserTextSize)) {
        return false;
    }
    std::memset(field, 0, sizeof field);
    std::memcpy(field, value.data(), value.size());
    return true;
}

// Checks one KEY=value line of a record as it will be read later.
BoardStatus checkRecordValue(const IniLine& line, const std::string& fileName) {
    std::string_view key = line.name;
    if (sameNameIgnoringCase(key, kKeyLevel)) {
        std::uint16_t level = 0;
        if (!parseLevel(line.value, level)) {
            return BoardError{fileName, line.number, BoardProblem::kBadLevel, ""};
        }
    } else if (sameNameIgnoringCase(key, kKeyFlags)) {
        std::uint32_t flags = 0;
        if (!parseFlagList(line.value, flags)) {
            return BoardError{fileName, line.number, BoardProblem::kBadFlags, ""};
        }
    } else {
        for (const char* field : {kKeyName, kKeyVoice, kKeyData}) {
            if (sameNameIgnoringCase(key, field) &&
                line.value.size() >= static_cast<size_t>(ringcheck::kUserTextSize)) {
                // The field's own name, not the sysop's spelling of it.
                return BoardError{fileName, line.number, BoardProblem::kValueTooLong, field};
            }
        }
    }
    return {};
}

// Whether a record field can be stored as text: fails with why not.
Result<void, BoardProblem> storableField(const char (&field)[ringcheck::kUserTextSize]) {
    size_t length = strnlen(field, sizeof field);
    if (length == sizeof field) {
        return BoardProblem::kValueTooLong;
    }
    for (size_t i = 0; i < length; ++i) {
        unsigned char u = static_cast<unsigned char>(field[i]);
        if ((u < 0x20 && u != '\t') || u == 0x7F) {
            return BoardProblem::kControlCharacter;
        }
    }
    return {};
}

// The keys of the section being read, to find one given twice.  A few are
// compared one by one; a section with many gets a hash set of its own, so
// even a huge section costs linear time.
class SectionKeys {
  public:
    // False when `key` (any letter case) came before in this section.
    bool add(std::string_view key) {
        if (many_.empty() && few_.size() < kFew) {
            for (std::string_view earlier : few_) {
                if (sameNameIgnoringCase(earlier, key)) {
                    return false;
                }
            }
            few_.push_back(key);
            return true;
        }
        if (many_.empty()) {
            many_.insert(few_.begin(), few_.end());
        }
        return many_.insert(key).second;
    }
    void nextSection() {
        few_.clear();
        if (!many_.empty()) {
            many_ = {};  // a fresh set: clearing would keep its buckets for every later section
        }
    }

  private:
    struct FoldedHash {
        size_t operator()(std::string_view key) const {
            size_t hash = 14695981039346656037ull;
            for (char c : key) {
                hash = (hash ^ static_cast<unsigned char>(upperAscii(c))) * 1099511628211ull;
            }
            return hash;
        }
    };
    struct FoldedEqual {
        bool operator()(std::string_view a, std::string_view b) const {
            return sameNameIgnoringCase(a, b);
        }
    };
    static constexpr size_t kFew = 16;
    std::vector<std::string_view> few_;
    std::unordered_set<std::string_view, FoldedHash, FoldedEqual> many_;
};

// The section of `recordNo`, or null.
const UsersFile::Section* sectionOf(const UsersFile& users, int recordNo) {
    auto at = std::lower_bound(users.byRecord.begin(), users.byRecord.end(),
                               std::pair<int, std::uint32_t>{recordNo, 0});
    if (at == users.byRecord.end() || at->first != recordNo) {
        return nullptr;
    }
    return &users.sections[at->second];
}

// One line of a section being rewritten.
struct EditLine {
    std::string_view raw;  // as read, without its line end
    std::string_view end;  // its line end as read (empty: the file's last line had none)
    std::string_view key;  // of a KEY=value line, else empty
    std::string replaced;  // the new line, when `changed`
    bool changed = false;
};

void setKey(std::vector<EditLine>& lines, const char* key, const std::string& value) {
    size_t lastKey = 0;
    bool anyKey = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        EditLine& line = lines[i];
        if (line.key.empty()) {
            continue;
        }
        anyKey = true;
        lastKey = i;
        if (sameNameIgnoringCase(line.key, key)) {
            // Keep the key as the sysop spelt it, and any blanks before the "=".
            line.replaced = std::string(line.raw.substr(0, line.raw.find('=') + 1)) + value;
            line.changed = true;
            return;
        }
    }
    EditLine added;
    added.key = key;
    added.replaced = std::string(key) + "=" + value;
    added.changed = true;
    size_t at = anyKey ? lastKey + 1 : 0;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
}

bool isRecordKey(std::string_view key) {
    for (const char* known : {kKeyName, kKeyLevel, kKeyFlags, kKeyVoice, kKeyData}) {
        if (sameNameIgnoringCase(key, known)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string keysOfUser(const UsersFile& users, int recordNo) {
    const UsersFile::Section* section = sectionOf(users, recordNo);
    std::string keys;
    if (section == nullptr) {
        return keys;
    }
    size_t pos = section->begin;
    int number = 0;
    IniLine line;
    while (pos < section->end && readIniLine(users.text, pos, ++number, "", line)) {
        if (line.kind == IniLine::Kind::kKeyValue) {
            keys += (keys.empty() ? "" : ", ") + std::string(line.name) + "=\"" +
                    std::string(line.value) + "\"";
        }
    }
    return keys;
}

bool parseFlagList(std::string_view text, std::uint32_t& flags) {
    std::uint32_t bits = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            continue;
        }
        int bit = flagBitOf(c);
        if (bit < 0) {
            return false;
        }
        bits |= std::uint32_t{1} << bit;
    }
    flags = bits;
    return true;
}

std::string formatFlagList(std::uint32_t flags) {
    std::string text;
    for (char c = 'A'; c <= 'Z'; ++c) {
        if (flags & (std::uint32_t{1} << flagBitOf(c))) {
            text += c;
        }
    }
    for (char c = '1'; c <= '6'; ++c) {
        if (flags & (std::uint32_t{1} << flagBitOf(c))) {
            text += c;
        }
    }
    return text;
}

BoardStatus parseUsers(std::string_view text, const std::string& fileName, UsersFile& out) {
    return adoptUsersText(std::string(text), fileName, out);
}

BoardStatus adoptUsersText(std::string owned, const std::string& fileName, UsersFile& out) {
    out = UsersFile{};
    const std::string_view text = owned;
    UsersFile result;
    std::vector<int> headerLines;  // the line number of each section's header
    SectionKeys keys;
    std::optional<BoardError> stop;  // the first faulty line, if any
    // A byte-order mark stays in `text`, so the file is written back with it.
    size_t pos = firstLineStart(text);
    int number = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        IniLine line;
        std::string_view lineEnd;
        if (auto read = readIniLine(text, pos, ++number, fileName, line, &lineEnd); !read) {
            stop = read.fault();
            break;
        }
        if (number == 1 && lineEnd == "\r\n") {
            result.lineEnd = "\r\n";
        }
        if (line.kind == IniLine::Kind::kSection) {
            int recordNo = recordNumberOf(line.name);
            if (recordNo < 0) {
                stop = BoardError{fileName, line.number, BoardProblem::kUnknownSection, ""};
                break;
            }
            if (!result.sections.empty()) {
                result.sections.back().end = start;
            }
            result.sections.push_back(
                UsersFile::Section{recordNo, std::string(line.raw), start, 0});
            headerLines.push_back(line.number);
            keys.nextSection();
        } else if (line.kind == IniLine::Kind::kKeyValue) {
            if (result.sections.empty()) {
                stop = BoardError{fileName, line.number, BoardProblem::kOutsideSection, ""};
                break;
            }
            if (!keys.add(line.name)) {
                stop = BoardError{fileName, line.number, BoardProblem::kDuplicateKey, ""};
                break;
            }
            if (auto checked = checkRecordValue(line, fileName); !checked) {
                stop = checked.fault();
                break;
            }
        }
    }
    if (!result.sections.empty()) {
        result.sections.back().end = pos;
    }
    // A record given twice is reported at its second header, unless a fault
    // came before that line (the reading would have stopped there).
    result.byRecord.reserve(result.sections.size());
    for (size_t i = 0; i < result.sections.size(); ++i) {
        result.byRecord.emplace_back(result.sections[i].recordNo, static_cast<std::uint32_t>(i));
    }
    std::sort(result.byRecord.begin(), result.byRecord.end());
    const UsersFile::Section* repeated = nullptr;
    int repeatedLine = 0;
    for (size_t i = 1; i < result.byRecord.size(); ++i) {
        if (result.byRecord[i].first != result.byRecord[i - 1].first) {
            continue;
        }
        int line = headerLines[result.byRecord[i].second];
        if (repeated == nullptr || line < repeatedLine) {
            repeated = &result.sections[result.byRecord[i].second];
            repeatedLine = line;
        }
    }
    if (repeated != nullptr && (!stop || repeatedLine < stop->line)) {
        // The record number as read, not the header's text.
        return BoardError{fileName, repeatedLine, BoardProblem::kDuplicateSection,
                          "user " + std::to_string(repeated->recordNo)};
    }
    if (stop) {
        return *stop;
    }
    result.text = std::move(owned);
    out = std::move(result);
    return {};
}

const std::string& serializeUsers(const UsersFile& users) {
    return users.text;
}

bool findUser(const UsersFile& users, int recordNo, ringcheck::UserRecord& record) {
    const UsersFile::Section* section = sectionOf(users, recordNo);
    if (section == nullptr) {
        return false;
    }
    ringcheck::UserRecord found;
    size_t pos = section->begin;
    int number = 0;
    IniLine line;
    // Every line was checked when the file was read; the header comes first.
    while (pos < section->end && readIniLine(users.text, pos, ++number, "", line)) {
        if (line.kind != IniLine::Kind::kKeyValue) {
            continue;
        }
        std::string_view value = line.value;
        if (sameNameIgnoringCase(line.name, kKeyName)) {
            copyField(value, found.name);
        } else if (sameNameIgnoringCase(line.name, kKeyVoice)) {
            copyField(value, found.voiceNumber);
        } else if (sameNameIgnoringCase(line.name, kKeyData)) {
            copyField(value, found.dataNumber);
        } else if (sameNameIgnoringCase(line.name, kKeyLevel)) {
            parseLevel(value, found.level);
        } else if (sameNameIgnoringCase(line.name, kKeyFlags)) {
            parseFlagList(value, found.flags);
        }
    }
    record = found;
    return true;
}

BoardStatus mergeUser(UsersFile& users, int recordNo, const ringcheck::UserRecord& record,
                      const std::string& fileName, bool wholeRecord) {
    const std::pair<const char*, const char(*)[ringcheck::kUserTextSize]> fields[] = {
        {kKeyName, &record.name}, {kKeyVoice, &record.voiceNumber}, {kKeyData, &record.dataNumber}};
    for (const auto& [key, field] : fields) {
        if (auto storable = storableField(*field); !storable) {
            return BoardError{fileName, 0, storable.fault(), std::string("record field ") + key};
        }
    }
    std::string& text = users.text;
    size_t index = 0;
    if (const UsersFile::Section* found = sectionOf(users, recordNo)) {
        index = static_cast<size_t>(found - users.sections.data());
    } else {
        // A new record goes at the end, on a line of its own.
        if (text.size() > firstLineStart(text) && text.back() != '\n') {
            text += users.lineEnd;
        }
        std::string header = "[user " + std::to_string(recordNo) + "]";
        size_t begin = text.size();
        text += header + users.lineEnd;
        index = users.sections.size();
        users.sections.push_back(UsersFile::Section{recordNo, header, begin, text.size()});
        std::pair<int, std::uint32_t> entry{recordNo, static_cast<std::uint32_t>(index)};
        users.byRecord.insert(std::lower_bound(users.byRecord.begin(), users.byRecord.end(), entry),
                              entry);
    }
    UsersFile::Section& section = users.sections[index];
    // The section's lines, the header first.
    std::vector<EditLine> lines;
    size_t pos = section.begin;
    int number = 0;
    IniLine line;
    std::string_view lineEnd;
    while (pos < section.end && readIniLine(text, pos, ++number, fileName, line, &lineEnd)) {
        EditLine kept;
        kept.raw = line.raw;
        kept.end = lineEnd;
        if (line.kind == IniLine::Kind::kKeyValue) {
            kept.key = line.name;
            if (wholeRecord && !isRecordKey(line.name)) {
                continue;  // another caller's key: the new record starts without it
            }
        }
        lines.push_back(std::move(kept));
    }
    if (lines.empty()) {
        return BoardError{
            fileName, 0, BoardProblem::kNoSuchRecord,
            "user " + std::to_string(recordNo)};  // an index that does not fit its text
    }
    EditLine header = std::move(lines.front());
    lines.erase(lines.begin());
    setKey(lines, kKeyName, record.name);
    setKey(lines, kKeyLevel, std::to_string(record.level));
    setKey(lines, kKeyFlags, formatFlagList(record.flags));
    setKey(lines, kKeyVoice, record.voiceNumber);
    setKey(lines, kKeyData, record.dataNumber);
    // Unchanged lines keep their bytes and line ends; a line that had none
    // (the file's last) gets one, now that lines may follow it.
    std::string rewritten(header.raw);
    rewritten += header.end.empty() ? std::string_view(users.lineEnd) : header.end;
    for (const EditLine& edited : lines) {
        rewritten += edited.changed ? std::string_view(edited.replaced) : edited.raw;
        rewritten += edited.end.empty() ? std::string_view(users.lineEnd) : edited.end;
    }
    const size_t oldLength = section.end - section.begin;
    text.replace(section.begin, oldLength, rewritten);
    section.end = section.begin + rewritten.size();
    for (size_t i = index + 1; i < users.sections.size(); ++i) {
        users.sections[i].begin = users.sections[i].begin - oldLength + rewritten.size();
        users.sections[i].end = users.sections[i].end - oldLength + rewritten.size();
    }
    return {};
}

}  // namespace bbshost
