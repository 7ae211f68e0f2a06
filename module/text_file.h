#pragma once
// The text data file, read line by line as DOS text mode would: a carriage
// return right before a line feed is dropped, and a Ctrl-Z (0x1A) ends the
// file.  A fixed buffer only, so
// reading never touches the heap.  Trivially destructible: a run's ending
// may jump past it, so closing is always explicit (`close`).

#include "module/file_access.h"

namespace ringcheck {

class TextFile {
  public:
    // Opens `name` through `files`; false when it cannot be opened (the
    // file then stays closed).  Any file still open is closed first.
    bool open(FileAccess& files, const char* name);
    bool isOpen() const { return handle_ >= 0; }
    // Closes the file if it is open; closing a closed file does nothing.
    void close();

    // Back to the first line, the end-of-file mark cleared.  A position
    // that cannot be set leaves the file at its end.
    void rewind();

    // Reads the next line like fgets: at most `maxChars` characters into
    // `line` (room for maxChars + 1), stopping after a line feed, always
    // terminated.  Gives the count read (0 at the end of the file).
    // A read error counts as the end of the file.
    int readLine(char* line, int maxChars);

    // True once a read has met the end of the file (as feof after fgets):
    // not after a line that merely ends right before it.
    bool atEnd() const { return atEnd_; }

  private:
    static constexpr char kEndOfFileMark = '\x1a';

    // Next byte, or -1 at the end; `peekByte` leaves it unread.
    int nextByte();
    int peekByte();
    bool fill();

    FileAccess* files_ = nullptr;
    int handle_ = -1;
    bool atEnd_ = false;
    int start_ = 0;
    int filled_ = 0;
    char buffer_[512] = {};
};

}  // namespace ringcheck
