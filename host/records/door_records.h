#pragma once
// The caller's record of a door session: the one caller DOOR.SYS names.
// Reading gives what the BBS wrote; every write puts the record's level and
// flags back into DOOR.SYS (lines 15 and 23, see door_sys_write.h), so the
// BBS finds the grant there when the door has ended.  Before every write
// the file must still be the one read and last written (drop_file_identity.h):
// a node the package gave to the next caller is not written to.

#include <string>

#include "host/board/record_store.h"
#include "host/dropfiles/door_sys.h"
#include "host/dropfiles/drop_file_identity.h"

namespace bbshost::door {

class DoorRecords : public RecordStore {
  public:
    // `path` is the drop file as found; `file` and `caller` its reading.
    DoorRecords(std::string path, DoorSys file, DoorCaller caller);

    // The record of the caller's user number (line 26); any other number
    // gives kNoSuchRecord.
    BoardStatus load(int recordNo, ringcheck::UserRecord& record) override;
    // Writes the record's level and flags into the drop file, atomically.
    // kNoSuchRecord for another user number, kCannotWrite (with strerror)
    // when the file cannot be replaced, kNotTheFileRead (with what differs)
    // when another file, or other bytes, stand there now; the file is then
    // as it was.  A record the file already holds writes nothing.
    BoardStatus store(int recordNo, const ringcheck::UserRecord& record) override;
    // The change's level and flags on what the file holds (the door is the
    // only writer of its drop file, so that is what it last wrote); text
    // fields are the package's and never written.  Errors as store().
    BoardStatus apply(int recordNo, const RecordChange& change) override;

    // Whether the drop file is no longer the one read and last written: the
    // package gave the node to the next caller, whose session it is now.
    bool nodeMovedOn() const;

    const std::string& path() const { return path_; }
    const DoorCaller& caller() const { return caller_; }
    const DoorSys& file() const { return file_; }

  private:
    std::string path_;
    DoorSys file_;
    DoorCaller caller_;
    // What the file holds now, as this session knows it: the level and
    // flags last written, and the file itself.
    std::uint16_t level_ = 0;
    std::uint32_t flags_ = 0;
    DropFileIdentity identity_;
};

// The caller as the module's record: name, numbers, level and flags.
ringcheck::UserRecord recordOf(const DoorCaller& caller);

}  // namespace bbshost::door
