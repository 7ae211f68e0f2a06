#pragma once
// The one rule for the terminal modes a caller's keys are read in: each key
// as it is typed, no echo, no CR or LF translation either way (the host
// sends CR LF itself), no flow control, no line editing.  What differs is
// who a control key belongs to: the sysop at the host's own terminal keeps
// Ctrl-C as a way to end the session; a caller on a door's pty or a modem
// line sends bytes that are keys and nothing else, so no key of theirs can
// signal the host or a program it runs.

#include <termios.h>

namespace bbshost {

enum class ControlKeys {
    kSignalTheHost,  // Ctrl-C, Ctrl-\ and Ctrl-Z do what the terminal makes of them
    kAreKeys,        // every byte is a key
};

// `found` with the modes the host reads keys in; the rest of it (speed,
// character size, the control characters) stays as found.
termios keyModes(const termios& found, ControlKeys controls);

// Whether `now`, read back after a change, holds every mode keyModes()
// asks for: a terminal may take a change only in part.
bool inKeyModes(const termios& now, ControlKeys controls);

}  // namespace bbshost
