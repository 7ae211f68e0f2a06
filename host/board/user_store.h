#pragma once
// The board's user file as records: reads one record, and writes one back
// without losing anything another session wrote in the meantime.
//
// The file is read and parsed once, at the first load(); later loads and
// stores use that copy for as long as the file stays the same.  Every store
// reads the file again under the lock, as it must, but parses it again only
// when its bytes differ from the copy (another session or the sysop wrote
// it); after the store the copy is the file as written.

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "host/board/board_error.h"
#include "host/board/record_store.h"
#include "host/board/users_file.h"
#include "host/files/file_io.h"
#include "module/user_record.h"

namespace bbshost {

class UserStore : public RecordStore {
  public:
    // `path` is the user file (users.ini); the lock file is `path` + ".lock".
    explicit UserStore(std::string path);

    // Reads record `recordNo`.  The file is read again only when its size,
    // times or inode have changed since the copy was taken.  Errors:
    // kMissingFile, kCannotRead, any parse error of the file, kNoSuchRecord.
    // On error `record` is untouched.
    BoardStatus load(int recordNo, ringcheck::UserRecord& record) override;
    // Writes the five fields of `record` into record `recordNo` (added when
    // missing), keeping every other record, key and line.  Under the lock it
    // reads the file again, merges, and replaces it atomically, so that
    // sessions on other records at the same time lose nothing.  A missing
    // file is created.  A file that does not parse is left as it is.  On
    // error the file is unchanged.
    BoardStatus store(int recordNo, const ringcheck::UserRecord& record) override;
    // The same lock, fresh read and atomic replace as store(), with the
    // change put into the record as the file holds it at that moment.
    BoardStatus apply(int recordNo, const RecordChange& change) override;
    // The same, with `check` asked under that lock about the record on disk.
    BoardStatus applyChecked(int recordNo, const RecordChange& change,
                             const RecordCheck& check) override;

    // What a write under the lock puts into the record, decided on the
    // record as it stands then.
    struct Write {
        ringcheck::UserRecord record;  // the five fields to write
        bool wholeRecord = false;      // the section keeps no other key (mergeUser)
    };
    // Given the record on disk (null when there is none), fills `write`, or
    // fails with the error to end with, which writes nothing.
    using Decision = std::function<BoardStatus(const ringcheck::UserRecord* onDisk, Write& write)>;
    // Under the lock, on a fresh read: the record as `decide` makes it.
    BoardStatus writeDecided(int recordNo, const Decision& decide);

    // Every key of record `recordNo` as the last load read it (keysOfUser).
    std::string keysOf(int recordNo) const;

  private:
    // What tells one version of the file from another without reading it.
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        timespec modified{};
        timespec changed{};
        bool operator==(const Stamp& other) const;
    };
    // The file's stamp now; fails with the errno value when it cannot be seen.
    Result<Stamp, FileError> stampNow() const;
    // Reads and parses the file into the copy (a missing file reads as
    // empty); on error there is no copy.
    BoardStatus readCopy();
    // Under the lock: brings the copy up to the file's bytes now.
    BoardStatus refreshUnderLock();
    // Takes the lock every writer of the file takes (held in `lock` until
    // it goes) and brings the copy up to date under it.
    BoardStatus lockAndRefresh(std::optional<FileLock>& lock);
    // Merges `record` into the copy and replaces the file with it.
    BoardStatus writeMerged(int recordNo, const ringcheck::UserRecord& record,
                            bool wholeRecord = false);

    // Room left in the copy for the records a session writes, so that a
    // merge does not move a large file in memory.
    static constexpr std::size_t kRoomToGrow = 65536;

    std::string path_;
    std::string name_;  // the file's name in messages
    // The copy: a cache, refreshed by every read and write.
    bool cached_ = false;
    UsersFile file_;
    Stamp stamp_;
};

}  // namespace bbshost
