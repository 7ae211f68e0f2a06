#pragma once
// Outside text (a caller's name, a number, a program's words) made safe to
// show, so that it can never act on a terminal.
//
// Logs and the other files a sysop reads in a terminal (bbs.log,
// programs.log, messages.txt) are UTF-8 text.  There the C0 controls
// (0x00-0x1F, 0x7F) and the C1 controls become '?': a raw byte 0x80-0x9F
// that is not inside a UTF-8 character (0x9B is the 8-bit CSI of a
// terminal in 8-bit mode), and a UTF-8 character from U+0080 to U+009F
// (C2 80 to C2 9F, the same controls for a UTF-8 terminal).  Every other
// byte stays: UTF-8 characters as they are, and bytes 0xA0-0xFF that are
// no UTF-8, which no terminal takes as a command.
//
// On the caller's screen the bytes from 0x80 up are code page 437 and go
// through the screen's own conversion (host/session/screen.h); there only
// the C0 controls are taken out.  So they are in a one-line message about
// a board file or a drop file (BoardError, DropFileError), which keeps a
// file's bytes from starting a second line and goes to the log through
// harmlessForLog after.
//
// The checker's findings quote a file's bytes for a sysop who must see
// exactly which they are, so there every byte outside 32-126 is written
// out as "\xHH".

#include <string>
#include <string_view>

namespace bbshost {

// For logs and files: C0 and C1 controls as '?' (one '?' for a two-byte
// UTF-8 C1 control).
std::string harmlessForLog(std::string_view text);

// For the caller's screen and one-line messages: the C0 controls as '?',
// everything else as it is.
std::string harmlessForScreen(std::string_view text);

// For the checker's findings: the bytes 32-126 as they are, every other
// byte as "\x" and two capital hex digits ("\x9B").
std::string harmlessForChecker(std::string_view text);

}  // namespace bbshost
