#pragma once
// users.ini: one section "[user N]" per record (N from 0), with the keys
// name, level, flags, voice and data that the module sees, and any other
// keys, comments and blank lines, which are kept byte for byte and in their
// order when a record is written back.
//
//   name, voice, data   text, at most 79 characters (the module's buffers)
//   level               0 to 65535
//   flags               a flag list: letters A to Z (either case) and the
//                       digits 1 to 6; blanks are ignored.  A is bit 31.
//
// A key that is absent reads as empty text, level 0, no flags.
//
// Pure functions over a byte buffer, so they can be fuzzed and reused.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/board_error.h"
#include "module/user_record.h"

namespace bbshost {

struct UsersFile {
    struct Line {
        std::string raw;  // the line as written, without its line end
        std::string key;  // the key of a KEY=value line, else empty
    };
    struct Section {
        int recordNo = 0;
        std::string header;  // the "[user N]" line as written
        std::vector<Line> lines;
    };
    std::vector<Line> preamble;  // comments and blank lines before the first section
    std::vector<Section> sections;
};

// Parses and checks every record of the file; on a fault gives the error
// and leaves `out` empty.
std::optional<BoardError> parseUsers(std::string_view text, const std::string& fileName,
                                     UsersFile& out);

// The file as text again: every line that was read comes back unchanged, each
// ended by LF.
std::string serializeUsers(const UsersFile& users);

// Fills `record` from the section of `recordNo`.  False (record untouched)
// when there is no such section.
bool findUser(const UsersFile& users, int recordNo, ringcheck::UserRecord& record);

// Puts the five fields of `record` into the section of `recordNo`: existing
// lines of those keys get the new value, missing keys are added after the
// section's last key, a missing section is added at the end.  Nothing else
// changes.  Refuses (file untouched, error with line 0 and the field's name
// as detail) a text field that is not terminated within its 80 bytes or
// holds a control character, since it could not be read back as written.
std::optional<BoardError> mergeUser(UsersFile& users, int recordNo,
                                    const ringcheck::UserRecord& record,
                                    const std::string& fileName);

// Flag list <-> 32 flag bits.  parseFlagList gives false for a character that
// names no flag.  formatFlagList writes the flags held in the order A..Z 1..6.
bool parseFlagList(std::string_view text, std::uint32_t& flags);
std::string formatFlagList(std::uint32_t flags);

}  // namespace bbshost
