#pragma once
// The lines of a drop file, and how its fields are shown in messages: the
// one way both DOOR.SYS and DOOR32.SYS are taken apart.

#include <optional>
#include <string>
#include <string_view>

#include "host/door/door_sys.h"
#include "host/door/drop_file_error.h"

namespace bbshost::door {

// Splits `bytes` into lines, each with its own line end ("\r\n", "\n", or
// "" for a last line without one), so that the file can be written back
// unchanged.  A file larger than kMaxDropFileBytes or a NUL byte gives the
// error; `file` is then untouched.
std::optional<DropFileError> splitDropFileLines(std::string_view bytes, const std::string& fileName,
                                                DoorSys& file);

// A field's text for a message: quoted, and short enough for one line.
std::string quotedField(std::string_view text);

// A text field the caller's record takes: no control character, at most
// kMaxTextField characters; else the error naming `subject` at `line`.
std::optional<DropFileError> checkTextField(std::string_view text, const std::string& fileName,
                                            int line, const char* subject);

}  // namespace bbshost::door
