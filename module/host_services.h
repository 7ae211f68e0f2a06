#pragma once
// The BBS host as the call-back module sees it.  The host hands one of these
// to the module's entry by pointer; the module never keeps it past the run.
//
// Every operation is called from the host's one thread, one at a time.
// Contracts below are what the module relies on; everything else is the
// host's business.

#include <cstdarg>

#include "module/user_record.h"

namespace ringcheck {

class HostServices {
  public:
    virtual ~HostServices() = default;

    // printf-style text at the cursor, in the current colour.  The module
    // passes every character it read from a file as a value ("%c", "%s"),
    // never as part of the format.
    void termPrintf(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        termVPrintf(format, args);
        va_end(args);
    }
    virtual void termVPrintf(const char* format, va_list args) = 0;

    // Host colour code for the text that follows (PC attribute order:
    // 1 blue, 2 green, 3 cyan, 6 brown, 7 light grey).
    virtual void setColor(int color) = 0;
    // 1-based; (1, 1) is the top left corner of an 80-column screen.
    virtual void gotoXY(int column, int row) = 0;
    // Returns after any key.
    virtual void waitKey() = 0;
    // Returns one character of `allowed`; a letter may be typed in either
    // case and comes back as it stands in `allowed`.
    virtual char askChoice(const char* allowed) = 0;
    // Edits a line of at most `maxLength` characters into `buffer`, which
    // has room for maxLength + 1 bytes; always terminated.
    virtual void inputLine(char* buffer, int maxLength, int mode) = 0;

    // One printf-style line in the host's log.
    void logLine(int level, const char* format, ...) __attribute__((format(printf, 3, 4))) {
        va_list args;
        va_start(args, format);
        logVLine(level, format, args);
        va_end(args);
    }
    virtual void logVLine(int level, const char* format, va_list args) = 0;

    // 27 leaves a note to the sysop: "AREA /T=to, /S=subject".
    // 7 runs an external program from a command with host option codes and
    // returns when it has ended, the caller still online.
    virtual void runMenuFunction(int function, const char* data) = 0;
    // Exit code of the program that function 7 ran last.
    virtual int lastErrorLevel() = 0;

    // Disconnects the caller.  A real host never returns from it; the
    // module does not rely on that and ends at once if it does return.
    virtual void hangUp() = 0;

    // The caller's remaining minutes; `adjustTimeLeft` adds, signed.
    virtual int timeLeft() = 0;
    virtual void adjustTimeLeft(int minutes) = 0;
    // Redraws the caller's status line; called after every adjustment.
    virtual void refreshStatus() = 0;

    // One record of the user file, by record number.  False when it cannot
    // be read or stored.
    virtual bool readUserRecord(UserRecord& record, int recordNo) = 0;
    virtual bool writeUserRecord(const UserRecord& record, int recordNo) = 0;

    // Copies the key's value of the named settings set into `buffer`: at
    // most size - 1 characters and a terminator, never more than `size`
    // bytes.  False when the key is absent (the buffer is then untouched).
    virtual bool readSetting(const char* settingsName, const char* key, char* buffer, int size) = 0;

    // Tells the host that the module is done, with result 0.  A real host
    // never returns from it; the module does not rely on that either.
    virtual void endModule() = 0;

    // The host's live record of the caller; the module changes its flags
    // and level in place, and the host keeps those changes.
    virtual UserRecord& currentUser() = 0;
    virtual int currentUserRecordNo() = 0;
};

}  // namespace ringcheck
