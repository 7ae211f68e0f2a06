#pragma once
// The door's own record of each caller, for packages that read nothing back
// from DOOR.SYS (READBACK=no, host/config/host_settings.h).  Without it the grant and
// the attempt mark would be lost when the door ends: a verified caller would
// be called back again, and after three wrong codes the attempt gate would
// stop nobody.
//
// The record is section [user N] of the board's users.ini, N the drop
// file's user number (line 26), written through the board's UserStore (lock,
// whole file, rename):
//
//   name    the caller's name (line 10), which says whose record it is
//   level   the level as the module last left it
//   flags   only the kept flags (TESTFLAGS, SETFLAGS, ATMPTFLAGS) as the
//           module last left them
//   voice   the number to call: the one the caller gave (ASKNUMBER=yes),
//           else the one last called
//   data    the number a verified call-back reached; empty before
//
// The session's record is the drop file's caller with those flags and that
// level taken from the kept record; every other flag comes from the drop
// file.  Names are compared as a person reads them (person_name.h).  A kept
// record under that number with another name is another caller's (the
// sysop renumbered, the package gave a deleted caller's number to a new
// one, or the caller edited the name the package writes): the caller
// starts afresh and inherits nothing of it (no verification, level,
// numbers or other keys) but the attempt mark (ATMPTFLAGS), which no change
// of name clears; the old record is replaced whole at the first write,
// after bbs.log has been given all of it.

#include <cstdint>
#include <optional>
#include <string>

#include "host/board/record_store.h"
#include "host/board/user_store.h"
#include "host/dropfiles/door_sys.h"

namespace bbshost::door {

class KeptRecords : public RecordStore {
  public:
    // `usersPath` is the board's users.ini; `keptFlags` the flags kept
    // (keptFlagsOf); with `askNumber` the drop file's numbers are not used.
    // `attemptMark` the flags of ATMPTFLAGS (the board reading's attemptMark).
    KeptRecords(std::string usersPath, DoorCaller caller, std::uint32_t keptFlags, bool askNumber,
                std::uint32_t attemptMark = 0);

    // Reads the caller's kept record.  A missing users.ini or section is a
    // caller not met before.  Errors: any the file gives that is not that
    // (it cannot be read, a line does not parse), which the door refuses
    // on rather than overwrite what it cannot read.
    BoardStatus open();

    // The session's record (see above).  kNoSuchRecord for a record number
    // other than the caller's.
    BoardStatus load(int recordNo, ringcheck::UserRecord& record) override;
    // Writes the kept record.  DOOR.SYS is never touched.
    BoardStatus store(int recordNo, const ringcheck::UserRecord& record) override;
    // Puts this session's change of the kept flags and the level, and the
    // numbers kept, into the kept record as it stands (another session of
    // the same caller may have written it meanwhile).  A record kept for
    // another caller, or none yet, is written whole instead: the new
    // caller starts afresh and inherits nothing.
    BoardStatus apply(int recordNo, const RecordChange& change) override;
    // apply(), with `check` asked under the lock about the kept record on
    // disk, whoever's it is.
    BoardStatus applyChecked(int recordNo, const RecordChange& change,
                             const RecordCheck& check) override;

    const DoorCaller& caller() const { return caller_; }
    // True when open() found this caller's record.
    bool known() const { return known_; }
    // When open() found another caller's record under the number: all of
    // it in one line for bbs.log; empty otherwise.
    const std::string& replacedRecord() const { return replaced_; }

    // The kept number to call, empty when there is none.
    const std::string& number() const { return number_; }
    // After a verified call-back the number no longer changes at the
    // caller's word (the sysop edits it in users.ini).
    bool numberFixed() const { return !verifiedNumber_.empty(); }
    // The drop file holds no telephone number (DOOR32.SYS): the kept
    // number is the one to call, as if the caller had given it.
    void takeNumberFromRecord() { numberFromRecord_ = true; }
    // The number the caller gave (ASKNUMBER=yes); used from the next load on.
    void giveNumber(const std::string& number) { number_ = number; }
    // The number the dialer was given.
    void noteNumberCalled(const std::string& number);
    // The call-back to the number last called was verified.
    void noteVerified() { verifiedNumber_ = called_; }

  private:
    // Whether the kept record names this caller.
    bool isThisCallers(const ringcheck::UserRecord& onDisk) const;
    // The kept fields of `record`, under this caller's name.
    ringcheck::UserRecord keptFrom(const ringcheck::UserRecord& record) const;
    // `write` replaces another caller's record `onDisk`: whole, its attempt
    // mark kept.
    void replacing(const ringcheck::UserRecord& onDisk, UserStore::Write& write);
    // `record` is on disk now.
    void written(const ringcheck::UserRecord& record);

    UserStore users_;
    DoorCaller caller_;
    std::uint32_t keptFlags_;
    std::uint32_t attemptMark_;
    bool askNumber_;
    bool numberFromRecord_ = false;
    bool known_ = false;
    std::string replaced_;
    // As last read or written; store() is const to the session, as for
    // every record store, and keeps these in step with the file.
    std::uint16_t level_;
    std::uint32_t flags_ = 0;  // kept flags only
    std::string number_;
    std::string called_;
    std::string verifiedNumber_;
    // The numbers as the kept record holds them on disk, so a write marks
    // only a number that changed.
    std::string numberOnDisk_;
    std::string verifiedOnDisk_;
    bool written_ = false;  // by this session, so the record is this caller's
};

}  // namespace bbshost::door
