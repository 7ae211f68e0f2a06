#pragma once
// The caller's record with READBACK=moduser (host/config/host_settings.h): the door's
// own kept record (kept_records.h), and beside the drop file, which is left
// as the package wrote it, MODUSER.DAT with the session's change of the
// level and of flag set 1, for Synchronet to apply to its user record after
// the door.  Every write of the record rewrites MODUSER.DAT atomically: so
// it is written before the dialer runs (with the attempt flags), at the
// grant and at the end, as DOOR.SYS is with READBACK=yes.  Before each write
// the drop file must still be the one read (drop_file_identity.h): for a
// node the package gave to the next caller nothing is written.  When the
// kept record cannot be written after MODUSER.DAT was, MODUSER.DAT is put
// back as it was, so the two never tell different stories.
//
// The package reads the level back, so the drop file's level is the
// caller's (the kept one may be older: the sysop changes levels in the
// package); the flags are the kept ones, as DOOR32.SYS holds none.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/board/record_store.h"
#include "host/dropfiles/drop_file_identity.h"
#include "host/records/kept_records.h"

namespace bbshost::door {

// `dropFile` below is the drop file's name as the package gave it, links
// not followed (DropFile::named): Synchronet reads MODUSER.DAT from the
// folder it wrote the drop file into, so a drop file that is a link to
// another folder's file still has MODUSER.DAT beside the link.

// Whether MODUSER.DAT beside `dropFile` could be written at all: a folder
// that takes a new file, nothing but a regular file at its name.  Nothing
// is left behind.  For the door's start and the checker alike.
BoardStatus checkModUserWritable(const std::string& dropFile);

class ModUserRecords : public RecordStore {
  public:
    // `kept` is open; `dropFile` the drop file as found, `identity` what it
    // held when read.  `log` takes the one line for a removal that
    // MODUSER.DAT cannot carry.
    ModUserRecords(KeptRecords& kept, const std::string& dropFile, DropFileIdentity identity,
                   std::function<void(const std::string&)> log);

    BoardStatus load(int recordNo, ringcheck::UserRecord& record) override;
    BoardStatus store(int recordNo, const ringcheck::UserRecord& record) override;
    BoardStatus apply(int recordNo, const RecordChange& change) override;
    // apply(), the kept record checked under its lock (KeptRecords).
    BoardStatus applyChecked(int recordNo, const RecordChange& change,
                             const RecordCheck& check) override;

    const std::string& path() const { return path_; }

  private:
    // MODUSER.DAT for the record `now`: done when written or nothing to
    // write.  `before` gets what this session had there before.
    BoardStatus write(const ringcheck::UserRecord& now, std::optional<std::string>& before);
    void putBack(const std::optional<std::string>& before);

    KeptRecords& kept_;
    std::string dropFile_;
    std::string path_;
    DropFileIdentity identity_;
    std::function<void(const std::string&)> log_;
    std::uint16_t startLevel_ = 0;
    std::uint16_t level_ = 0;  // as this session last wrote it
    std::uint32_t startFlags_ = 0;
    // What this session last wrote into MODUSER.DAT; nullopt before.
    std::optional<std::string> written_;
};

// MODUSER.DAT, the file Synchronet reads back after a door whose drop file
// is not DOOR.SYS ("modify user data"), in the node folder:
//
//   1  credit change: 0 for none
//   2  the new level: taken when it begins with a digit and is below the
//      sysop level; empty changes nothing
//   3  ignored
//   4  flag set 1: its letters are added, or removed when the line holds a
//      "-" anywhere; empty changes nothing
//   5-7 flag set 2, exemptions, restrictions: left empty
//
// The file says what a session changed, not what the caller holds: the
// package's own record keeps everything else.

inline constexpr const char* kModUserFileName = "MODUSER.DAT";

struct ModUserDat {
    std::string bytes;
    // Flags the session both added and removed: line 4 can say only one,
    // so it says the added ones, and this names the removed ones for
    // bbs.log.
    std::optional<std::string> removalNotWritten;
};

// The change from `level`/`flags` at the session's start to `nowLevel`/
// `nowFlags`.  Only the letter flags count: flag set 1 holds A to Z.
ModUserDat modUserDat(std::uint16_t level, std::uint32_t flags, std::uint16_t nowLevel,
                      std::uint32_t nowFlags);

// True when the file would change nothing at all.
bool changesNothing(std::uint16_t level, std::uint32_t flags, std::uint16_t nowLevel,
                    std::uint32_t nowFlags);

}  // namespace bbshost::door
