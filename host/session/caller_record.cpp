/*
 * Keeps a caller's live record beside the one last stored, and turns their difference into writes
 * to the record store. Two saved flag values let an attempt be undone: one for a launch that did
 * not happen, one for a connected run that was stopped. A launch goes through writeBeforeLaunch,
 * then launchRan or putBackFlags; takeBackLastRun may follow launchRan, and writeFinal stores what
 * is left.
 */
#include "host/session/caller_record.h"

#include <cstring>

#include "host/board/flag_set.h"
#include "host/board/record_change.h"
#include "host/board/users_file.h"

namespace bbshost {

CallerRecord::CallerRecord(RecordStore& store, int recordNo, const ringcheck::UserRecord& caller)
    : store_(store),
      recordNo_(recordNo),
      live_(caller),
      written_(caller),
      flagsBeforeLaunch_(caller.flags) {}

std::string CallerRecord::name() const {
    return std::string(live_.name, strnlen(live_.name, sizeof live_.name));
}

// Only level and flags come from the live record; changes to its other fields are not written from
// here.
ringcheck::UserRecord CallerRecord::liveRecord() const {
    ringcheck::UserRecord wanted = written_;
    wanted.level = live_.level;
    wanted.flags = live_.flags;
    return wanted;
}

Result<void, BoardError> CallerRecord::write(const ringcheck::UserRecord& wanted,
                                             const RecordCheck& check) {
    if (auto status = store_.applyChecked(recordNo_, changeBetween(written_, wanted), check);
        !status) {
        return status.fault();
    }
    // Moves only after a successful write, so a level or flags that failed to go out still differ
    // at the next one.
    written_ = wanted;
    return {};
}

Result<void, BoardError> CallerRecord::writeModuleCopy(const ringcheck::UserRecord& copy) {
    ringcheck::UserRecord wanted = copy;
    wanted.level = live_.level;
    wanted.flags = live_.flags;
    const ringcheck::UserRecord before = written_;
    // The module's verdict on the call is in: no stop takes it back.
    flagsBeforeRun_.reset();
    Result<void, BoardError> written = write(wanted);
    if (!written) {
        unsaved_ = UnsavedGrant{recordNo_, wanted, before, describeBoardError(written.fault())};
        return written;
    }
    flagsBeforeLaunch_ = live_.flags;
    return written;
}

Result<void, LaunchRefusal> CallerRecord::writeBeforeLaunch(FlagSet mark) {
    RecordCheck markedElsewhere;
    // Only a launch that adds the mark is checked: with mark 4, live flags 4 and written flags 0
    // ask the disk, while written flags 4 skip the check.
    if (FlagSet(live_.flags).holdsAll(mark) && !FlagSet(written_.flags).holdsAll(mark)) {
        markedElsewhere = [mark](const ringcheck::UserRecord& onDisk) -> Status {
            if (!FlagSet(onDisk.flags).holdsAll(mark)) {
                return {};
            }
            return Fault{"the record on disk holds the attempt mark (" + mark.list() +
                         ") that another session set after this one passed the attempt gate"};
        };
    }
    Result<void, BoardError> written = write(liveRecord(), markedElsewhere);
    if (written) {
        return {};
    }
    const bool heldBack = written.fault().problem == BoardProblem::kHeldBack;
    if (heldBack) {
        // The mark on disk is the other session's, which stays until the
        // sysop clears it.
        live_.flags = flagsBeforeLaunch_;
    }
    return LaunchRefusal{written.fault(), heldBack};
}

void CallerRecord::launchRan(bool connected) {
    flagsBeforeRun_.reset();
    if (connected) {
        // Has to come before flagsBeforeLaunch_ moves on: with flags 0 before the launch and 4 set
        // for it, 0 is kept here and 4 becomes the new starting point.
        flagsBeforeRun_ = flagsBeforeLaunch_;
    }
    flagsBeforeLaunch_ = live_.flags;
}

std::optional<std::uint32_t> CallerRecord::takeBackLastRun() {
    if (!flagsBeforeRun_) {
        return std::nullopt;
    }
    live_.flags = *flagsBeforeRun_;
    flagsBeforeLaunch_ = live_.flags;
    flagsBeforeRun_.reset();
    return live_.flags;
}

std::uint32_t CallerRecord::putBackFlags() {
    // A launch after the last run: that run's call is over.
    flagsBeforeRun_.reset();
    live_.flags = flagsBeforeLaunch_;
    return live_.flags;
}

CallerRecord::GrantRetry CallerRecord::retryUnsavedGrant() {
    if (!unsaved_ || grantTold_) {
        return GrantRetry::kNothing;
    }
    if (Result<void, BoardError> written = write(liveRecord()); !written) {
        unsaved_->why = describeBoardError(written.fault());
        // The grant stays in unsaved_, so writeFinal can still store or report it, while further
        // retries give kNothing.
        grantTold_ = true;
        return GrantRetry::kStillUnsaved;
    }
    unsaved_.reset();
    return GrantRetry::kStored;
}

Result<bool, RecordLost> CallerRecord::writeFinal() {
    if (Result<void, BoardError> written = write(liveRecord()); !written) {
        return RecordLost{written.fault(), unsaved_, grantTold_};
    }
    const bool grantStored = unsaved_.has_value();
    unsaved_.reset();
    return grantStored;
}

}  // namespace bbshost
