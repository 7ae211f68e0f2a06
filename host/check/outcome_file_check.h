#pragma once
// The checker's look at outcome.txt, the texts the door tells the telnet
// side (host/door/outcome_texts.h), judged by the door's own reader: each
// key looked up as the door looks it up at the end of a session.
//
//   missing, no regular file, over 16 KiB   one finding: the telnet side is
//                                           told nothing after a call-back
//   a faulty line                           its line, the reader's words and
//                                           the keys the door then cannot tell
//   keys without a line                     one finding naming them
//   an empty text                           a note: nothing told, as meant

#include <filesystem>
#include <string>
#include <vector>

#include "host/check/finding.h"

namespace boardcheck {

// Adds the findings for `board`'s outcome.txt to `findings`, the empty texts
// to `notes`, and one line to `checked` when the file could be read.
void checkOutcomeFile(const std::filesystem::path& board, Findings& findings,
                      std::vector<std::string>& notes, std::vector<std::string>& checked);

}  // namespace boardcheck
