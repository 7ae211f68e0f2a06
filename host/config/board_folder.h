#pragma once
// What makes a folder a board.  A board folder holds at least one of the
// files a session reads: settings.ini, users.ini, or the module's text data
// file (ARG, or ZUNK.DAT, in any letter case as the module finds it).  A
// folder with none of them is no board: a door started from the BBS's node
// folder (where DOOR.SYS is) without --board, say.  A session there would
// find every setting at its default and nothing to show, so the modes
// refuse it and --check says what is missing.

#include <string>

#include "host/base/result.h"

namespace bbshost {

// The files looked for, as the sysop reads them: "settings.ini, users.ini
// or ZUNK.DAT" (`textFile` null: ZUNK.DAT).
std::string boardFileNames(const char* textFile);

// Nothing when `folder` holds a board; else a fault naming the folder and
// the files looked for.  A folder that cannot be read holds none.
Status holdsABoard(const std::string& folder, const char* textFile);

}  // namespace bbshost
