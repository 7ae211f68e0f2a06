#pragma once
// The caller's record in a session: the live one the module reads and
// changes (currentUser), against the one this session last read or wrote.
// A write carries only what differs between the two (record_change.h), so
// what another session put into the record meanwhile stays.
//
// The writes, each giving its outcome:
//   - the module's own write of the record (writeModuleCopy), with the live
//     level and flags;
//   - the launch write (writeBeforeLaunch): before any program runs the
//     record goes on disk as it stands (the attempt flags the module set),
//     since a dialer drops the line and the host may be ended while it
//     dials.  A failure means no program runs;
//   - the refusal (putBackFlags): a launch that did not happen takes the
//     flags back to what they were before it;
//   - the stop (takeBackLastRun): the board stopped the session during a
//     program's run or the call it made, so its flags are no attempt of
//     the caller's and go back too;
//   - the final write (writeFinal), at the session's end.
//
// A grant the module wrote that could not be stored is kept (unsaved_grant.h):
// each later write of the live record carries it, retryUnsavedGrant tries
// once more while the caller can still be told, and writeFinal says whether
// it was lost.

#include <cstdint>
#include <optional>
#include <string>

#include "host/base/result.h"
#include "host/board/board_error.h"
#include "host/board/flag_set.h"
#include "host/board/record_store.h"
#include "host/session/unsaved_grant.h"
#include "module/user_record.h"

namespace bbshost {

// Why the launch write left the record as it was.
struct LaunchRefusal {
    BoardError error;
    // The launch sets the attempt mark, and another session set it on disk
    // after this one passed the gate (BoardProblem::kHeldBack): the flags
    // are back as before the launch, and no later write of this session
    // puts its own mark there.  Otherwise the record could not be written.
    bool markedElsewhere = false;
};

// A final write that failed.
struct RecordLost {
    BoardError error;
    std::optional<UnsavedGrant> grant;  // the grant lost with it, if any
    bool grantTold = false;             // the caller was told of that grant
};

class CallerRecord {
  public:
    CallerRecord(RecordStore& store, int recordNo, const ringcheck::UserRecord& caller);

    ringcheck::UserRecord& live() { return live_; }
    const ringcheck::UserRecord& live() const { return live_; }
    int recordNo() const { return recordNo_; }
    std::string name() const;

    // The module's write of its copy (read at the session's start): the copy's
    // text fields with the live level and flags, since the copy would lose
    // the attempt flags already on disk.  A failure keeps the grant unsaved.
    [[nodiscard]] Result<void, BoardError> writeModuleCopy(const ringcheck::UserRecord& copy);

    // The launch write; `mark` is the board's attempt mark.  A launch that
    // sets it is checked against the record on disk under the lock of the
    // write: another session of the caller may have dialled and failed
    // since this one passed the gate.
    [[nodiscard]] Result<void, LaunchRefusal> writeBeforeLaunch(FlagSet mark);
    // A program ran: the flags the module set belong to a dial that happened.
    // `connected`: it ended with 0 (a dialer's call-back is up), so the call
    // goes on and a stop of the session during it may take it back.
    void launchRan(bool connected);
    // The board stopped the session during the call the last program made
    // (the code not yet typed): the flags go back to what they were before
    // that run, so the final write keeps no attempt mark of it.  Nothing is
    // taken back when the last run did not connect, when a launch was tried
    // after it, or once the module wrote the record since (a grant stays);
    // the value is the flags now, or nothing when nothing was taken back.
    std::optional<std::uint32_t> takeBackLastRun();
    // A launch did not happen: the flags go back to what they were before
    // it (as of the start, the last program run or the last write).  Gives
    // the flags now.
    std::uint32_t putBackFlags();

    // An unsaved grant, not yet told, written once more.  kNothing: none
    // waits; kStored: it is on disk now; kStillUnsaved: it is not, and the
    // caller is to be told now (it is given once).
    enum class GrantRetry { kNothing, kStored, kStillUnsaved };
    GrantRetry retryUnsavedGrant();

    // The live record written back.  The value: a grant that could not be
    // stored until now went on disk with it.
    [[nodiscard]] Result<bool, RecordLost> writeFinal();

  private:
    // The text fields as last written (or read), with the live level and flags.
    ringcheck::UserRecord liveRecord() const;
    // The change since the last write put into the record as it stands;
    // `check`, when given, is asked about the record on disk first.
    Result<void, BoardError> write(const ringcheck::UserRecord& wanted,
                                   const RecordCheck& check = nullptr);

    RecordStore& store_;
    int recordNo_;
    ringcheck::UserRecord live_;
    ringcheck::UserRecord written_;
    std::uint32_t flagsBeforeLaunch_;
    // Before the last program, which connected, until the module writes the
    // record or another launch is tried.
    std::optional<std::uint32_t> flagsBeforeRun_;
    std::optional<UnsavedGrant> unsaved_;
    bool grantTold_ = false;
};

}  // namespace bbshost
