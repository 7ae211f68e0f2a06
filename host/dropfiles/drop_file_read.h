#pragma once
// Finding and reading the drop file on disk.  BBS packages write DOOR.SYS or
// door.sys as the sysop chose, so the name the command line gives is found
// in any letter case.

#include <optional>
#include <string>
#include <string_view>

#include "host/dropfiles/door_sys.h"
#include "host/dropfiles/drop_file_error.h"

namespace bbshost::door {

// The drop file's name in a node folder, found in any letter case.
inline constexpr const char* kDropFileName = "DOOR.SYS";

// Reads the file `given` names: that exact name, or else the one file in
// its folder whose name differs only in letter case.  A folder (the node
// folder a package names, "%n") means kDropFileName in it.  `found` becomes its
// absolute path (symbolic links resolved, so a write-back replaces the file
// and not the link).  Errors: kNotFound, kAmbiguousName (two or more such
// files), kNotRegularFile (opened without waiting, so a FIFO cannot stall
// the door), kCannotRead, kTooLarge.  Nothing is ever written.
DropFileStatus readDropFile(const std::string& given, std::string& found, std::string& bytes);

// The lines of a drop file, and how its fields are shown in messages: the
// one way both DOOR.SYS and DOOR32.SYS are taken apart.

// Splits `bytes` into lines, each with its own line end ("\r\n", "\n", or
// "" for a last line without one), so that the file can be written back
// unchanged.  A file larger than kMaxDropFileBytes or a NUL byte fails with the
// error; `file` is then untouched.
DropFileStatus splitDropFileLines(std::string_view bytes, const std::string& fileName,
                                  DoorSys& file);

// A field's text for a message: quoted, and short enough for one line.
std::string quotedField(std::string_view text);

// A text field the caller's record takes: no control character, at most
// kMaxTextField characters; else the error naming `subject` at `line`.
DropFileStatus checkTextField(std::string_view text, const std::string& fileName, int line,
                              const char* subject);

}  // namespace bbshost::door
