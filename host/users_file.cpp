/*
 * Turns the text of a user file into sections of raw lines and back, and reads or changes a single
 * record in between. parseUsers checks the file and builds the UsersFile, findUser converts one
 * section into a record, mergeUser edits raw lines through setKey, and serializeUsers joins the
 * lines again. Because edits work on raw lines, text that no edit touches survives a rewrite. No
 * state is shared: the caller hands the UsersFile from step to step, and UserStore holds its lock
 * across parse, merge and serialize when it stores.
 */
#include "host/users_file.h"

#include <cstring>
#include <utility>

#include "host/ini_text.h"

namespace bbshost {

namespace {

// Matched in any case when reading; this spelling reaches the file only when setKey has to add the
// line.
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
    // At least one blank is needed, so "user7" is refused. Nine digits at most keep the number
    // within an int, so the sum below cannot overflow.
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

// Accepts decimal digits with blanks around them, no sign; `level` is written only on success.
bool parseLevel(std::string_view text, std::uint16_t& level) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    // Five digits give at most 99999, which the range test below then stops. Leading zeros count,
    // so "000010" is refused.
    if (text.empty() || text.size() > 5) {
        return false;
    }
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535) {
        return false;
    }
    level = static_cast<std::uint16_t>(value);
    return true;
}

// Letters take bits 31 down to 6 and digits bits 5 down to 0, so each of the 32 bits has one name:
// A is 31, Z is 6, 1 is 5 and 6 is 0. Any other character gives -1.
int flagBitOf(char c) {
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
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
    // The last byte must stay zero to end the text, so 79 characters fit and 80 do not.
    if (value.size() >= static_cast<size_t>(ringcheck::kUserTextSize)) {
        return false;
    }
    // Clearing the whole field supplies the terminator and removes what a longer earlier value
    // left behind.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, value.data(), value.size());
    return true;
}

// Checks one KEY=value line of a record as it will be read later.
std::optional<BoardError> checkRecordValue(const IniLine& line, const std::string& fileName) {
    std::string_view key = line.name;
    if (sameNameIgnoringCase(key, kKeyLevel)) {
        // Only the validity counts here; the parsed number is dropped. A key that is none of the
        // five falls through to the end and is accepted.
        std::uint16_t level = 0;
        if (!parseLevel(line.value, level)) {
            return BoardError{fileName, line.number, BoardProblem::kBadLevel,
                              std::string(line.value)};
        }
    } else if (sameNameIgnoringCase(key, kKeyFlags)) {
        std::uint32_t flags = 0;
        if (!parseFlagList(line.value, flags)) {
            return BoardError{fileName, line.number, BoardProblem::kBadFlags,
                              std::string(line.value)};
        }
    } else if (sameNameIgnoringCase(key, kKeyName) || sameNameIgnoringCase(key, kKeyVoice) ||
               sameNameIgnoringCase(key, kKeyData)) {
        if (line.value.size() >= static_cast<size_t>(ringcheck::kUserTextSize)) {
            return BoardError{fileName, line.number, BoardProblem::kValueTooLong, std::string(key)};
        }
    }
    return std::nullopt;
}

// The pointer leads into `users.sections` and is good only until that vector changes. Null when no
// section has the number.
const UsersFile::Section* sectionOf(const UsersFile& users, int recordNo) {
    for (const UsersFile::Section& section : users.sections) {
        if (section.recordNo == recordNo) {
            return &section;
        }
    }
    return nullptr;
}

// The value of a KEY=value line as it was stored: everything after the "=".
std::string_view valueOf(const UsersFile::Line& line) {
    std::string_view raw = line.raw;
    // The first "=" divides the line, so "name=a=b" gives "a=b". Blanks after it belong to the
    // value. The view points into `line.raw`.
    size_t equals = raw.find('=');
    return equals == std::string_view::npos ? std::string_view() : raw.substr(equals + 1);
}

// Why a record field cannot be stored as text, or nullopt when it can.
std::optional<BoardProblem> fieldProblem(const char (&field)[ringcheck::kUserTextSize]) {
    // strnlen stops at the field's end, so a field without a terminator is not read past its 80
    // bytes.
    size_t length = strnlen(field, sizeof field);
    if (length == sizeof field) {
        return BoardProblem::kValueTooLong;
    }
    for (size_t i = 0; i < length; ++i) {
        // Unsigned, because a byte such as 0xE4 could be negative as a plain char and pass for a
        // control character. A line feed must be refused, as it would split the stored line in
        // two.
        unsigned char u = static_cast<unsigned char>(field[i]);
        if ((u < 0x20 && u != '\t') || u == 0x7F) {
            return BoardProblem::kControlCharacter;
        }
    }
    return std::nullopt;
}

// Replaces the value on the first line with this key, or adds a line. With the value 20, "Level =
// 10" becomes "Level =20".
void setKey(UsersFile::Section& section, const char* key, const std::string& value) {
    size_t lastKey = 0;
    bool anyKey = false;
    for (size_t i = 0; i < section.lines.size(); ++i) {
        UsersFile::Line& line = section.lines[i];
        if (line.key.empty()) {
            continue;
        }
        anyKey = true;
        lastKey = i;
        if (sameNameIgnoringCase(line.key, key)) {
            // Keep the key as the sysop spelt it, and any blanks before the "=".
            line.raw = line.raw.substr(0, line.raw.find('=') + 1) + value;
            return;
        }
    }
    UsersFile::Line added{std::string(key) + "=" + value, key};
    // Going in after the last key leaves trailing blank lines and comments at the end: with two
    // keys and a blank line, the new line gets index 2. Without any key it goes directly under the
    // header.
    size_t at = anyKey ? lastKey + 1 : 0;
    section.lines.insert(section.lines.begin() + static_cast<std::ptrdiff_t>(at), added);
}

}  // namespace

// Bits are gathered aside, so `flags` stays as it was on a bad character. "A a 1" gives
// 0x80000020; empty text gives 0.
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

// The reverse of parseFlagList: 0x80000020 becomes "A1", and 0 becomes empty text.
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

std::optional<BoardError> parseUsers(std::string_view text, const std::string& fileName,
                                     UsersFile& out) {
    // Cleared first and filled only at the very end, so an early return leaves it empty.
    out = UsersFile{};
    std::vector<IniLine> lines;
    if (auto error = splitIniLines(text, fileName, lines)) {
        return error;
    }
    UsersFile result;
    for (const IniLine& line : lines) {
        UsersFile::Line kept{std::string(line.raw), ""};
        if (line.kind == IniLine::Kind::kSection) {
            int recordNo = recordNumberOf(line.name);
            if (recordNo < 0) {
                return BoardError{fileName, line.number, BoardProblem::kUnknownSection,
                                  std::string(line.name)};
            }
            // Compared by number, not spelling: "[user 7]" and "[USER 07]" are duplicates.
            if (sectionOf(result, recordNo) != nullptr) {
                return BoardError{fileName, line.number, BoardProblem::kDuplicateSection,
                                  std::string(line.name)};
            }
            result.sections.push_back(UsersFile::Section{recordNo, std::string(line.raw), {}});
            continue;
        }
        if (line.kind == IniLine::Kind::kKeyValue) {
            if (result.sections.empty()) {
                return BoardError{fileName, line.number, BoardProblem::kOutsideSection,
                                  std::string(line.name)};
            }
            // Duplicates must be refused because setKey changes the first match while findUser
            // lets the last one win.
            for (const UsersFile::Line& earlier : result.sections.back().lines) {
                if (!earlier.key.empty() && sameNameIgnoringCase(earlier.key, line.name)) {
                    return BoardError{fileName, line.number, BoardProblem::kDuplicateKey,
                                      std::string(line.name)};
                }
            }
            if (auto error = checkRecordValue(line, fileName)) {
                return error;
            }
            // Other lines keep an empty key, which is how the later steps know to skip them.
            kept.key = std::string(line.name);
        }
        if (result.sections.empty()) {
            result.preamble.push_back(kept);
        } else {
            result.sections.back().lines.push_back(kept);
        }
    }
    out = std::move(result);
    return std::nullopt;
}

std::string serializeUsers(const UsersFile& users) {
    std::string text;
    for (const UsersFile::Line& line : users.preamble) {
        text += line.raw;
        text += '\n';
    }
    for (const UsersFile::Section& section : users.sections) {
        text += section.header;
        text += '\n';
        for (const UsersFile::Line& line : section.lines) {
            text += line.raw;
            text += '\n';
        }
    }
    return text;
}

bool findUser(const UsersFile& users, int recordNo, ringcheck::UserRecord& record) {
    const UsersFile::Section* section = sectionOf(users, recordNo);
    if (section == nullptr) {
        return false;
    }
    // Starting from a fresh record means an absent key yields the default, not what the caller's
    // record held before.
    ringcheck::UserRecord found;
    for (const UsersFile::Line& line : section->lines) {
        if (line.key.empty()) {
            continue;
        }
        std::string_view value = valueOf(line);
        // Values were checked by parseUsers, so these cannot fail here.
        if (sameNameIgnoringCase(line.key, kKeyName)) {
            copyField(value, found.name);
        } else if (sameNameIgnoringCase(line.key, kKeyVoice)) {
            copyField(value, found.voiceNumber);
        } else if (sameNameIgnoringCase(line.key, kKeyData)) {
            copyField(value, found.dataNumber);
        } else if (sameNameIgnoringCase(line.key, kKeyLevel)) {
            parseLevel(value, found.level);
        } else if (sameNameIgnoringCase(line.key, kKeyFlags)) {
            parseFlagList(value, found.flags);
        }
    }
    record = found;
    return true;
}

std::optional<BoardError> mergeUser(UsersFile& users, int recordNo,
                                    const ringcheck::UserRecord& record,
                                    const std::string& fileName) {
    // Pointers to whole arrays keep the field size that fieldProblem needs. All three texts are
    // checked before any section is touched, so a refusal changes nothing.
    const std::pair<const char*, const char(*)[ringcheck::kUserTextSize]> fields[] = {
        {kKeyName, &record.name}, {kKeyVoice, &record.voiceNumber}, {kKeyData, &record.dataNumber}};
    for (const auto& [key, field] : fields) {
        if (auto problem = fieldProblem(*field)) {
            return BoardError{fileName, 0, *problem, std::string("record field ") + key};
        }
    }
    UsersFile::Section* section = nullptr;
    for (UsersFile::Section& candidate : users.sections) {
        if (candidate.recordNo == recordNo) {
            section = &candidate;
        }
    }
    if (section == nullptr) {
        users.sections.push_back(
            UsersFile::Section{recordNo, "[user " + std::to_string(recordNo) + "]", {}});
        // Taken after the push_back, which may move the sections in memory.
        section = &users.sections.back();
    }
    // The text fields were found terminated above, so they convert to strings here. In a new
    // section each added key becomes the last one, so the order of these calls is the order in the
    // file.
    setKey(*section, kKeyName, record.name);
    setKey(*section, kKeyLevel, std::to_string(record.level));
    setKey(*section, kKeyFlags, formatFlagList(record.flags));
    setKey(*section, kKeyVoice, record.voiceNumber);
    setKey(*section, kKeyData, record.dataNumber);
    return std::nullopt;
}

}  // namespace bbshost
