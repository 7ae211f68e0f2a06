#pragma once
// Where the caller's record lives between sessions: users.ini for the host
// on its own (UserStore), the BBS's drop file for a door (door::DoorRecords).

#include <optional>

#include "host/board/board_error.h"
#include "host/board/record_change.h"
#include "module/user_record.h"

namespace bbshost {

class RecordStore {
  public:
    virtual ~RecordStore() = default;
    // Reads record `recordNo`; on error `record` is untouched.
    virtual std::optional<BoardError> load(int recordNo, ringcheck::UserRecord& record) const = 0;
    // Writes `record` as record `recordNo`, whole or not at all: on error the
    // stored record is as it was.
    virtual std::optional<BoardError> store(int recordNo,
                                            const ringcheck::UserRecord& record) const = 0;
    // Puts `change` into record `recordNo` as it stands now, keeping every
    // part of it the change does not mark (another session's flags among
    // them); a missing record is added as `change.wanted`.  An empty change
    // writes nothing.  Whole or not at all, like store().
    virtual std::optional<BoardError> apply(int recordNo, const RecordChange& change) const = 0;
};

}  // namespace bbshost
