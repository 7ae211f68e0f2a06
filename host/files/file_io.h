#pragma once
// Whole-file reads, crash-safe whole-file writes and an advisory lock, for
// the board's files.  Every failure is a FileError: the errno value, or one
// of the two codes below, with the phrase for a message.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/base/result.h"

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

// Why a file could not be read, written or locked.
struct FileError {
    int code = 0;                     // an errno value, kNotRegularFile or kFileTooLarge
    std::size_t maxBytes = SIZE_MAX;  // the cap of the read, for kFileTooLarge's phrase

    // The file is not there (callers often treat that as an empty board).
    bool missing() const;
    // fileErrorText(code, maxBytes).
    std::string text() const { return fileErrorText(code, maxBytes); }
};

// Done, or why not.
using FileStatus = Result<void, FileError>;

// The whole file, read within `limits`; the text has room for `limits.room`
// bytes more, so that a later edit of a large file does not move it.  Fails
// with an errno value (ENOENT when it does not exist: missing()) or one of
// the two codes above, with `limits.maxBytes` as the cap.
Result<std::string, FileError> readWholeFile(const std::string& path,
                                             const ReadLimits& limits = {});

// Whether the file holds exactly `bytes`, read in pieces, so that no second
// copy of a large file is held.  Fails with ENOENT when it does not exist,
// kNotRegularFile for no regular file, or the read's errno value.
Result<bool, FileError> fileHolds(const std::string& path, std::string_view bytes);

// Replaces `path` by `text` so that a reader sees either the old file or the
// new one, never a part: writes a temporary file in the same folder, flushes
// it to disk, gives it the old file's permissions and renames it over the old
// one.  On failure (the errno value) the old file is untouched and the
// temporary one removed.
FileStatus writeFileAtomically(const std::string& path, const std::string& text);

// Appends `text` with one write to a file opened with O_APPEND (created with
// mode 0644), so lines of concurrent writers never interleave inside a line.
// Only to a regular file (a link to one is fine): anything else gives
// kNotRegularFile without waiting for a reader; else the errno value.
FileStatus appendToFile(const std::string& path, const std::string& text);

// An exclusive flock() on a lock file, held while the object lives.  Every
// session that changes the same file takes the same lock file, so their
// read-merge-write steps follow one another.
class FileLock {
  public:
    // Blocks until the lock is held.  Fails when it could not be taken (the
    // lock file could not be created, or is no regular file) or a
    // termination signal ended the wait (EINTR).  The lock file is the
    // host's own: a link in its place is refused (ELOOP).
    static Result<FileLock, FileError> take(const std::string& lockPath);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace bbshost
