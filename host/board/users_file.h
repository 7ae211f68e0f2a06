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
// A key that is absent reads as empty text, level 0, no flags.  The
// decisions behind this format, with their tests: docs/behaviour-host.md.
//
// Pure functions over a byte buffer, so they can be fuzzed and reused.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/board/board_error.h"
#include "module/user_record.h"

namespace bbshost {

// The file's bytes with an index of its sections.  Records are read from
// their section's lines when asked for, so the file is held once, plus a
// few dozen bytes a record.
struct UsersFile {
    struct Section {
        int recordNo = 0;
        std::string header;     // the "[user N]" line as written
        std::size_t begin = 0;  // where the header line starts in `text`
        std::size_t end = 0;    // just past the section's last line and its line end
    };
    std::string text;               // the file as read, line ends as written
    std::vector<Section> sections;  // in file order
    // (record number, index into `sections`), by record number.
    std::vector<std::pair<int, std::uint32_t>> byRecord;
    // The line end of lines the host adds: that of the file's first line,
    // so a file kept in DOS form stays in it.
    std::string lineEnd = "\n";
};

// Parses and checks every record of the file in one pass (linear in its
// size) into `out`; on a fault fails with the error of the first faulty
// line and leaves `out` empty.
BoardStatus parseUsers(std::string_view text, const std::string& fileName, UsersFile& out);
// The same, keeping `text` itself in `out` instead of a copy of it.
BoardStatus adoptUsersText(std::string text, const std::string& fileName, UsersFile& out);

// The file as text again: every line that was not changed comes back byte
// for byte, its line end included.
const std::string& serializeUsers(const UsersFile& users);

// Fills `record` from the section of `recordNo`.  False (record untouched)
// when there is no such section.
bool findUser(const UsersFile& users, int recordNo, ringcheck::UserRecord& record);

// Puts the five fields of `record` into the section of `recordNo`: existing
// lines of those keys get the new value, missing keys are added after the
// section's last key, a missing section is added at the end.  Nothing else
// changes; the cost is that of copying the file once.  Refuses (file untouched, error with line 0
// and the field's name as detail) a text field that is not terminated within its 80 bytes or holds
// a control character, since it could not be read back as written.
// With `wholeRecord` the section keeps no key but those five: it becomes
// another caller's record, who inherits nothing of the one before (its
// comments and blank lines are the sysop's and stay).
BoardStatus mergeUser(UsersFile& users, int recordNo, const ringcheck::UserRecord& record,
                      const std::string& fileName, bool wholeRecord = false);

// Every key of the section of `recordNo` as `key="value"`, joined by ", ",
// in file order (the five above and any other the sysop keeps there); empty
// when there is no such section.
std::string keysOfUser(const UsersFile& users, int recordNo);

// Flag list <-> 32 flag bits.  parseFlagList gives false for a character that
// names no flag.  formatFlagList writes the flags held in the order A..Z 1..6.
bool parseFlagList(std::string_view text, std::uint32_t& flags);
std::string formatFlagList(std::uint32_t flags);

}  // namespace bbshost
