#pragma once
// The caller's record of a door session: the one caller DOOR.SYS names.
// Reading gives what the BBS wrote; every write puts the record's level and
// flags back into DOOR.SYS (lines 15 and 23, see door_sys_write.h), so the
// BBS finds the grant there when the door has ended.

#include <string>

#include "host/door/door_sys.h"
#include "host/board/record_store.h"

namespace bbshost::door {

class DoorRecords : public RecordStore {
  public:
    // `path` is the drop file as found; `file` and `caller` its reading.
    DoorRecords(std::string path, DoorSys file, DoorCaller caller);

    // The record of the caller's user number (line 26); any other number
    // gives kNoSuchRecord.
    std::optional<BoardError> load(int recordNo, ringcheck::UserRecord& record) const override;
    // Writes the record's level and flags into the drop file, atomically.
    // kNoSuchRecord for another user number, kCannotWrite (with strerror)
    // when the file cannot be replaced; the file is then as it was.
    std::optional<BoardError> store(int recordNo,
                                    const ringcheck::UserRecord& record) const override;

    const std::string& path() const { return path_; }
    const DoorCaller& caller() const { return caller_; }

  private:
    std::string path_;
    DoorSys file_;
    DoorCaller caller_;
};

// The caller as the module's record: name, numbers, level and flags.
ringcheck::UserRecord recordOf(const DoorCaller& caller);

}  // namespace bbshost::door
