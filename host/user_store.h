#pragma once
// The board's user file as records: reads one record, and writes one back
// without losing anything another session wrote in the meantime.

#include <optional>
#include <string>

#include "host/board_error.h"
#include "host/record_store.h"
#include "module/user_record.h"

namespace bbshost {

class UserStore : public RecordStore {
  public:
    // `path` is the user file (users.ini); the lock file is `path` + ".lock".
    explicit UserStore(std::string path);

    // Reads record `recordNo`.  Errors: kMissingFile, kCannotRead, any parse
    // error of the file, kNoSuchRecord.  On error `record` is untouched.
    std::optional<BoardError> load(int recordNo, ringcheck::UserRecord& record) const override;

    // Writes the five fields of `record` into record `recordNo` (added when
    // missing), keeping every other record, key and line.  Under the lock it
    // reads the file again, merges, and replaces it atomically, so that
    // sessions on other records at the same time lose nothing.  A missing
    // file is created.  On error the file is unchanged.
    std::optional<BoardError> store(int recordNo,
                                    const ringcheck::UserRecord& record) const override;

  private:
    std::string path_;
};

}  // namespace bbshost
