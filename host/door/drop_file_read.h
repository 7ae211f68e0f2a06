#pragma once
// Finding and reading the drop file on disk.  BBS packages write DOOR.SYS or
// door.sys as the sysop chose, so the name the command line gives is found
// in any letter case.

#include <optional>
#include <string>

#include "host/door/drop_file_error.h"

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
std::optional<DropFileError> readDropFile(const std::string& given, std::string& found,
                                          std::string& bytes);

}  // namespace bbshost::door
