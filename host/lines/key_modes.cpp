#include "host/lines/key_modes.h"

namespace bbshost {

namespace {

// IUCLC (upper case read as lower) is a translation too, where the system has it.
#ifdef IUCLC
constexpr tcflag_t kUpperCaseRead = IUCLC;
#else
constexpr tcflag_t kUpperCaseRead = 0;
#endif
constexpr tcflag_t kInputCleared =
    IGNBRK | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | kUpperCaseRead;
constexpr tcflag_t kLocalCleared = ICANON | ECHO | ECHONL | IEXTEN;

// A break and the signal keys end the session only where the sysop holds them.
tcflag_t inputCleared(ControlKeys controls) {
    return controls == ControlKeys::kAreKeys ? kInputCleared | BRKINT : kInputCleared;
}

tcflag_t localCleared(ControlKeys controls) {
    return controls == ControlKeys::kAreKeys ? kLocalCleared | ISIG : kLocalCleared;
}

}  // namespace

termios keyModes(const termios& found, ControlKeys controls) {
    termios modes = found;
    modes.c_iflag &= ~inputCleared(controls);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modes.c_lflag &= ~localCleared(controls);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

bool inKeyModes(const termios& now, ControlKeys controls) {
    return (now.c_iflag & inputCleared(controls)) == 0 && (now.c_oflag & OPOST) == 0 &&
           (now.c_lflag & localCleared(controls)) == 0 && now.c_cc[VMIN] == 1 &&
           now.c_cc[VTIME] == 0;
}

}  // namespace bbshost
