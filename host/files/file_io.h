#pragma once
// Whole-file reads, crash-safe whole-file writes and an advisory lock, for
// the board's files.  All failures are reported as errno values (0 = done).

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bbshost {

// What a whole-file read accepts.  Every file is opened without waiting
// (a FIFO or a device of that name cannot stall the host) and read only
// when it is a regular file, reached through a link or not; `maxBytes`
// keeps a huge file from filling the memory.
struct ReadLimits {
    std::size_t maxBytes = SIZE_MAX;  // more than this: kFileTooLarge
    bool regularOnly = true;          // else kNotRegularFile
    std::size_t room = 0;             // capacity reserved beyond the file's size
};

// The caps of the board's own files: far beyond any board (a million
// callers' users.ini is 120 MB), far below what would exhaust the memory.
inline constexpr std::size_t kMaxSettingsBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxUsersBytes = std::size_t{1} << 30;

// Failures of a read that are no errno value.
inline constexpr int kNotRegularFile = -1;
inline constexpr int kFileTooLarge = -2;

// Any error code of this file as a phrase for a message: "not a regular
// file (a FIFO, a device or a folder)", "larger than 1048576 bytes" (with
// the cap read), or strerror.
std::string fileErrorText(int error, std::size_t maxBytes = SIZE_MAX);

// Reads the whole file into `text` within `limits`; `text` gets room for
// `limits.room` bytes more, so that a later edit of a large file does not
// move it.  0, an errno value (ENOENT when it does not exist), or one of the
// two codes above; `text` is unchanged on failure.
int readWholeFile(const std::string& path, std::string& text, const ReadLimits& limits = {});

// Whether the file holds exactly `bytes`, read in pieces, so that no second
// copy of a large file is held.  ENOENT when it does not exist,
// kNotRegularFile for no regular file.
int fileHolds(const std::string& path, std::string_view bytes, bool& same);

// Replaces `path` by `text` so that a reader sees either the old file or the
// new one, never a part: writes a temporary file in the same folder, flushes
// it to disk, gives it the old file's permissions and renames it over the old
// one.  On failure the old file is untouched and the temporary one removed.
int writeFileAtomically(const std::string& path, const std::string& text);

// Appends `text` with one write to a file opened with O_APPEND (created with
// mode 0644), so lines of concurrent writers never interleave inside a line.
// Only to a regular file (a link to one is fine): anything else gives
// kNotRegularFile without waiting for a reader.
int appendToFile(const std::string& path, const std::string& text);

// An exclusive flock() on a lock file, held while the object lives.  Every
// session that changes the same file takes the same lock file, so their
// read-merge-write steps follow one another.
class FileLock {
  public:
    // Blocks until the lock is held; errorCode() tells when it could not be
    // taken (the lock file could not be created, or is no regular file) or
    // a termination signal ended the wait (EINTR).  The lock file is the
    // host's own: a link in its place is refused (ELOOP).
    explicit FileLock(const std::string& lockPath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    int errorCode() const { return error_; }

  private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace bbshost
