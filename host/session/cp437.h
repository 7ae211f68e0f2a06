#pragma once
// Code page 437, the PC character set BBS texts are written in, shown on a
// UTF-8 terminal.

#include <string>

namespace bbshost {

// Appends the UTF-8 form of one code page 437 byte.  Bytes below 0x80 are
// ASCII and pass unchanged (control characters included: on a terminal they
// act as controls, not as the PC's picture glyphs).
void appendCp437AsUtf8(unsigned char byte, std::string& out);

}  // namespace bbshost
