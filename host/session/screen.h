#pragma once
// The caller's screen: turns the host's text, colour codes and cursor moves
// into ANSI terminal output.
//
//   text       "\n" goes out as CR LF (the line is raw); "\f" clears the
//              screen, homes the cursor and redraws the status line; bytes
//              0x80-0xFF are code page 437 and go out as UTF-8 unless the
//              caller's terminal takes code page 437 itself.
//   colour     PC attribute order (1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
//              6 brown, 7 light grey, 8-15 the same made bright); 16-255 add
//              the background in bits 4-6.  Other values are ignored.
//   position   column and row from 1; values below 1 count as 1.
//
// A plain-text caller (a drop file that says ASCII) gets no escape
// sequence at all: colours become nothing, the status line is not drawn,
// "\f" goes out as a form feed (0x0C, the clear screen of a plain
// terminal), and a move goes on as a teletype can, with new lines down to
// the row and blanks across to the column (a move up or back starts a new
// line).

#include <string>
#include <string_view>

#include "host/lines/caller_line.h"

namespace bbshost {

class Screen {
  public:
    Screen(CallerLine& line, bool passCp437, bool plainText = false);

    void text(std::string_view bytes);
    void setColor(int color);
    void gotoXY(int column, int row);
    // Shows `status` on the bottom line (row 25) without moving the cursor or
    // changing the colour, and keeps it for every later clear.  Its bytes
    // are taken as text() takes them (0x80-0xFF code page 437, converted
    // unless the terminal takes code page 437), its control characters shown
    // as '?', and it is cut at 80 characters.
    void drawStatus(const std::string& status);
    // The same, drawn only just before the first bytes that go to the
    // caller: a session that ends without showing anything (a caller the
    // module lets through unseen) sends not one byte.
    void holdStatus(const std::string& status);
    // Erases the status line shown (the cursor and colour left as they
    // are) and holds it, to be drawn again just before the next bytes: a
    // program that takes the line (the dialer drops the call) leaves the
    // caller's terminal to the modem's words, which would land on a stale
    // status line.  Nothing when none is shown.
    void setAsideStatus();
    // Plain colours again, the status line erased, and a fresh line, for
    // handing the terminal back; nothing when nothing was ever sent.
    void reset();

    // Whether the cursor is at the start of a line with nothing on it: true
    // before anything is sent and after a "\n", a "\f" or reset(); a message
    // of the host's own on the same terminal starts on a fresh line when not.
    bool atLineStart() const { return atLineStart_; }

    // False once a write to the caller has failed.
    bool reachable() const { return reachable_; }

  private:
    void send(const std::string& bytes);
    std::string statusSequence() const;
    std::string colorSequence() const;

    CallerLine& line_;
    bool passCp437_;
    bool plainText_;
    // Where a plain-text caller's cursor is, for moves as blanks and lines.
    int row_ = 1;
    int column_ = 1;
    bool reachable_ = true;
    bool statusHeld_ = false;
    bool sentAny_ = false;
    bool atLineStart_ = true;
    int color_ = 7;
    std::string status_;
};

// The SGR sequence for a host colour code, such as "\x1b[0;36m" for 3 and
// "\x1b[0;1;34m" for 9; empty for a code outside 0-255.
std::string ansiColor(int color);

}  // namespace bbshost
