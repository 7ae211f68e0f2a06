#pragma once
// The file operations the module reads its text data file with.  They
// allocate nothing, so the module can keep the heap untouched while it runs.

namespace ringcheck {

class FileAccess {
  public:
    virtual ~FileAccess() = default;

    // Opens the named regular file for reading and gives its handle (>= 0).
    // When the exact name does not exist, the one file of that folder whose
    // name matches it without regard to letter case is opened instead; two
    // or more such files, none exact, count as none.  -1 when no regular
    // file can be opened (missing, a folder, no permission, ...).
    virtual int openForReading(const char* name) = 0;
    // Reads up to `size` bytes: gives the count, 0 at the end of the file,
    // -1 on a read error.
    virtual int readSome(int handle, char* buffer, int size) = 0;
    // Back to the first byte; false when the position cannot be set.
    virtual bool rewind(int handle) = 0;
    // Releases the handle; it is not used again.
    virtual void close(int handle) = 0;
};

// The platform's implementation (stateless; lives for the whole process).
FileAccess& platformFileAccess();

// The regular file that platformFileAccess().openForReading(name) opens,
// by the same rule: its path (`name`, or `name` with the one match in other
// letter case as its last part) into `path`, room for `size` bytes.  False
// when it would open none, or the path does not fit.  Allocates nothing.
bool platformPathToOpen(const char* name, char* path, int size);

}  // namespace ringcheck
