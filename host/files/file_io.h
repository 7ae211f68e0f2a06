#pragma once
// Whole-file reads, crash-safe whole-file writes and an advisory lock, for
// the board's files.  All failures are reported as errno values (0 = done).

#include <cstddef>
#include <string>
#include <string_view>

namespace bbshost {

// Reads the whole file into `text`, which gets room for `room` bytes more,
// so that a later edit of a large file does not move it.  ENOENT when it
// does not exist.
int readWholeFile(const std::string& path, std::string& text, std::size_t room = 0);

// Whether the file holds exactly `bytes`, read in pieces, so that no second
// copy of a large file is held.  ENOENT when it does not exist.
int fileHolds(const std::string& path, std::string_view bytes, bool& same);

// Replaces `path` by `text` so that a reader sees either the old file or the
// new one, never a part: writes a temporary file in the same folder, flushes
// it to disk, gives it the old file's permissions and renames it over the old
// one.  On failure the old file is untouched and the temporary one removed.
int writeFileAtomically(const std::string& path, const std::string& text);

// Appends `text` with one write to a file opened with O_APPEND (created with
// mode 0644), so lines of concurrent writers never interleave inside a line.
int appendToFile(const std::string& path, const std::string& text);

// An exclusive flock() on a lock file, held while the object lives.  Every
// session that changes the same file takes the same lock file, so their
// read-merge-write steps follow one another.
class FileLock {
  public:
    // Blocks until the lock is held; errorCode() tells when it could not be
    // taken (the lock file could not be created, for one).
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
