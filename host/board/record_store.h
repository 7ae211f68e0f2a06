#pragma once
// Where the caller's record lives between sessions: users.ini for the host
// on its own (UserStore), the BBS's drop file for a door (door::DoorRecords).

#include <functional>
#include <string>

#include "host/base/result.h"
#include "host/board/board_error.h"
#include "host/board/record_change.h"
#include "module/user_record.h"

namespace bbshost {

// Given the record as it stands on disk at a write: go ahead, or a fault
// whose text is the reason (one line for the log) not to write.
using RecordCheck = std::function<Status(const ringcheck::UserRecord& onDisk)>;

class RecordStore {
  public:
    virtual ~RecordStore() = default;
    // Reads record `recordNo`; on error `record` is untouched.
    virtual BoardStatus load(int recordNo, ringcheck::UserRecord& record) = 0;
    // Writes `record` as record `recordNo`, whole or not at all: on error the
    // stored record is as it was.
    virtual BoardStatus store(int recordNo, const ringcheck::UserRecord& record) = 0;
    // Puts `change` into record `recordNo` as it stands now, keeping every
    // part of it the change does not mark (another session's flags among
    // them); a missing record is added as `change.wanted`.  An empty change
    // writes nothing.  Whole or not at all, like store().
    virtual BoardStatus apply(int recordNo, const RecordChange& change) = 0;
    // apply(), with `check` asked first about the record as it stands: a
    // refusal writes nothing and fails with kHeldBack, the refusal's text as
    // detail.
    // A store that others write too reads and checks under the lock of its
    // write (users.ini); this form reads with load() first, which suits a
    // store only this session writes (the drop file).  A record not there
    // yet is not checked; an empty change checks nothing.
    virtual BoardStatus applyChecked(int recordNo, const RecordChange& change,
                                     const RecordCheck& check);
};

}  // namespace bbshost
